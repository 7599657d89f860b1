/*
 * Opens regular files and reads, writes, seeks and resizes them through one descriptor. The
 * SetTo() variants, like BDirectory::CreateFile(), come down to _Open(), which turns the open mode
 * into flags, checks what was opened and passes descriptor and status to _Adopt(). The later calls
 * test InitCheck() first and return its error in place of a count or an offset, so callers must
 * check results before using them as sizes. The mode in fMode is kept only for a successful open.
 */
#include <File.h>

#include <Directory.h>
#include <Path.h>

#include "Posix.h"
#include "RefRegistry.h"

#include <fcntl.h>

namespace {

// The mode of a new file before the umask, as for any program's files.
const uint32 kDefaultPermissions = 0666;

// Turns a B_* open mode into open() flags. B_FAIL_IF_EXISTS creates the file even without
// B_CREATE_FILE. On failure *flags is not set and must not be used.
status_t
OpenFlags(uint32 openMode, int* flags)
{
	// The low two bits are one number for the kind of access, not two separate flags; the value
	// that stands for none of the three is refused.
	switch (openMode & 0x3) {
		case B_READ_ONLY:
			*flags = O_RDONLY;
			break;
		case B_WRITE_ONLY:
			*flags = O_WRONLY;
			break;
		case B_READ_WRITE:
			*flags = O_RDWR;
			break;
		default:
			return B_BAD_VALUE;
	}
	// An exclusive create must not be turned aside by a link planted at
	// the name; O_EXCL already refuses one, O_NOFOLLOW says so twice.
	if (openMode & B_FAIL_IF_EXISTS)
		*flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
	else if (openMode & B_CREATE_FILE)
		*flags |= O_CREAT;
	if (openMode & B_ERASE_FILE)
		*flags |= O_TRUNC;
	// O_APPEND puts each Write() at the end of the file as it is then, wherever an earlier Seek()
	// left the position.
	if (openMode & B_OPEN_AT_END)
		*flags |= O_APPEND;
	// A file never waits while it is opened: a FIFO (or a link to one)
	// would otherwise hold the caller until someone opens the other end.
	*flags |= O_NOCTTY | O_NONBLOCK;
	return B_OK;
}

}

BFile::BFile()
	: fMode(0)
{
}

BFile::BFile(const entry_ref* ref, uint32 openMode)
	: fMode(0)
{
	SetTo(ref, openMode);
}

BFile::BFile(const char* path, uint32 openMode)
	: fMode(0)
{
	SetTo(path, openMode);
}

BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
	: fMode(0)
{
	SetTo(dir, path, openMode);
}

BFile::~BFile()
{
}

status_t
BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	int directoryFd;
	status_t status = RefRegistry::Default().OpenDirectoryOf(ref, &directoryFd);
	if (status != B_OK) {
		Unset();
		return _Adopt(-1, status);
	}
	status = _Open(directoryFd, ref->name, openMode, kDefaultPermissions);
	// The directory's descriptor serves only to find the name and is closed whether or not the
	// open succeeded.
	Posix::Close(directoryFd);
	return status;
}

status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	return _Open(AT_FDCWD, path, openMode, kDefaultPermissions);
}

status_t
BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
	// The folder is not consulted for an absolute path, so `dir` may be NULL or unset.
	if (path != NULL && path[0] == '/')
		return _Open(AT_FDCWD, path, openMode, kDefaultPermissions);
	if (dir == NULL || dir->InitCheck() != B_OK) {
		Unset();
		return _Adopt(-1, B_BAD_VALUE);
	}
	return _Open(dir->_Fd(), path, openMode, kDefaultPermissions);
}

void
BFile::Unset()
{
	BNode::Unset();
	fMode = 0;
}

// The one place where a file is opened. The path is relative to `directoryFd` unless it is
// absolute, and a NULL or empty one is B_BAD_VALUE before anything is opened.
status_t
BFile::_Open(int directoryFd, const char* path, uint32 openMode, uint32 permissions)
{
	// Cleared first, so that a failed open does not leave the mode of the file held before.
	fMode = 0;
	int flags;
	status_t status = path == NULL || path[0] == '\0' ? B_BAD_VALUE : OpenFlags(openMode, &flags);
	int fd = -1;
	if (status == B_OK)
		status = Posix::OpenAt(directoryFd, path, flags, permissions, &fd);
	struct stat st;
	// The type is read from the open descriptor, not from the path, so the file checked is the
	// very one that was opened, even if the name changes hands meanwhile.
	if (status == B_OK && (status = Posix::StatFd(fd, &st)) == B_OK) {
		// A file is a regular file; what reads or writes like one only
		// through a peer (a FIFO, a socket, a device) is not taken.
		if (S_ISDIR(st.st_mode))
			status = B_IS_A_DIRECTORY;
		else if (!S_ISREG(st.st_mode))
			status = B_BAD_TYPE;
		else
			status = Posix::SetBlocking(fd);
	}
	// A file refused for its type still has an open descriptor at this point; it goes to _Adopt()
	// together with the error.
	status = _Adopt(fd, status);
	if (status == B_OK)
		fMode = openMode;
	return status;
}

bool
BFile::IsReadable() const
{
	// InitCheck() has to come first: an unset file has mode 0, which is also B_READ_ONLY. The two
	// bits are compared as a whole because B_READ_WRITE is a value of its own, not the other two
	// combined.
	return InitCheck() == B_OK && ((fMode & 0x3) == B_READ_ONLY || (fMode & 0x3) == B_READ_WRITE);
}

bool
BFile::IsWritable() const
{
	return InitCheck() == B_OK && ((fMode & 0x3) == B_WRITE_ONLY || (fMode & 0x3) == B_READ_WRITE);
}

ssize_t
BFile::Read(void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	// NULL is accepted when there is nothing to transfer.
	if (buffer == NULL && size > 0)
		return B_BAD_VALUE;
	return Posix::Read(_Fd(), buffer, size);
}

ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (buffer == NULL && size > 0)
		return B_BAD_VALUE;
	return Posix::Write(_Fd(), buffer, size);
}

ssize_t
BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if ((buffer == NULL && size > 0) || position < 0)
		return B_BAD_VALUE;
	return Posix::ReadAt(_Fd(), position, buffer, size);
}

ssize_t
BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if ((buffer == NULL && size > 0) || position < 0)
		return B_BAD_VALUE;
	return Posix::WriteAt(_Fd(), position, buffer, size);
}

off_t
BFile::Seek(off_t position, uint32 seekMode)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	// Only the mode is checked here; a negative `position` is meaningful with SEEK_CUR and
	// SEEK_END.
	if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
		return B_BAD_VALUE;
	return Posix::Seek(_Fd(), position, (int)seekMode);
}

off_t
BFile::Position() const
{
	if (InitCheck() != B_OK)
		return InitCheck();
	// A step of zero from the current position reports the offset without moving it.
	return Posix::Seek(_Fd(), 0, SEEK_CUR);
}

status_t
BFile::SetSize(off_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (size < 0)
		return B_BAD_VALUE;
	return Posix::Truncate(_Fd(), size);
}

status_t
BFile::GetSize(off_t* size) const
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (size == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = Posix::StatFd(_Fd(), &st);
	// On failure *size keeps what the caller had in it.
	if (status == B_OK)
		*size = st.st_size;
	return status;
}
