/*
 * Maps an errno value to a status code with a single switch. Several errno values can share one
 * status, so the exact cause cannot always be recovered from the result.
 */
#include "ErrnoStatus.h"

#include <Errors.h>

#include <errno.h>

status_t
StatusFromErrno(int error)
{
	switch (error) {
		case 0:
			return B_OK;
		case ENOENT:
		// A missing extended attribute.
		case ENODATA:
			return B_ENTRY_NOT_FOUND;
		case EEXIST:
			return B_FILE_EXISTS;
		// Both kinds of refusal read the same to callers.
		case EACCES:
		case EPERM:
			return B_PERMISSION_DENIED;
		case ENOTDIR:
			return B_NOT_A_DIRECTORY;
		case EISDIR:
			return B_IS_A_DIRECTORY;
		case ENOTEMPTY:
			return B_DIRECTORY_NOT_EMPTY;
		case ENAMETOOLONG:
			return B_NAME_TOO_LONG;
		case ELOOP:
			return B_LINK_LIMIT;
		case ENOSPC:
			return B_DEVICE_FULL;
		case EROFS:
			return B_READ_ONLY_DEVICE;
		case ENOTSUP:
			return B_UNSUPPORTED;
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case ENOMEM:
		case ENOBUFS:
			return B_NO_MEMORY;
		case EINVAL:
			return B_BAD_VALUE;
		case EIO:
			return B_IO_ERROR;
		// Where both names have one value, as on Linux, a second label would be a duplicate case
		// and fail to compile, hence the #if.
		case EAGAIN:
#if EWOULDBLOCK != EAGAIN
		case EWOULDBLOCK:
#endif
			return B_WOULD_BLOCK;
		case EINTR:
			return B_INTERRUPTED;
		case ETIMEDOUT:
			return B_TIMED_OUT;
		// The other end of a socket or pipe is gone or was never there.
		case ECONNREFUSED:
		case ECONNRESET:
		case EPIPE:
		case ENOTCONN:
			return B_BAD_PORT_ID;
		default:
			return B_FROM_POSIX_ERROR(error);
	}
}
