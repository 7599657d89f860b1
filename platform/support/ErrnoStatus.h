// The one translation of errno values into status codes, for every kit
// that calls the operating system, so that the same failure reads the
// same wherever it happens.
#ifndef ERRNO_STATUS_H
#define ERRNO_STATUS_H

#include <SupportDefs.h>

// 0 gives B_OK; an errno without a status of its own travels as
// B_FROM_POSIX_ERROR(error).
status_t StatusFromErrno(int error);

#endif
