/*
 * Wraps the Linux calls for files, folders, links and extended attributes so that callers see
 * status codes instead of errno. A failed call has its errno translated before another call can
 * overwrite it, and results go out through pointers or, for reads, writes and seeks, share the
 * return value with the status. The plain path forms of open and stat run through their
 * directory-relative forms, and both ways of writing share one loop. Nothing is kept here between
 * calls: descriptors belong to the caller, and file offsets live in the kernel.
 */
#include "Posix.h"

#include "ErrnoStatus.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Posix {

namespace {

status_t
LastError()
{
	return StatusFromErrno(errno);
}

// An fd opened with O_PATH cannot take f*xattr calls; its /proc link
// reaches the same node without resolving any name again.
std::string
ProcPath(int fd)
{
	return "/proc/self/fd/" + std::to_string(fd);
}

}

status_t
Open(const char* path, int flags, uint32 mode, int* fd)
{
	return OpenAt(AT_FDCWD, path, flags, mode, fd);
}

// `mode` matters only when the flags let the call create a file. `*fd` is written on success
// alone, so a caller may preset it to -1 and pass it to Close() whatever happened.
status_t
OpenAt(int directoryFd, const char* path, int flags, uint32 mode, int* fd)
{
	int result;
	// O_CLOEXEC is set in the same call, so another thread that forks and executes in between
	// cannot leak the descriptor to a child. A signal that interrupts the open leads to another
	// try.
	do
		result = openat(directoryFd, path, flags | O_CLOEXEC, (mode_t)mode);
	while (result < 0 && errno == EINTR);
	if (result < 0)
		return LastError();
	*fd = result;
	return B_OK;
}

void
Close(int fd)
{
	if (fd >= 0)
		close(fd);
}

status_t
SetBlocking(int fd)
{
	// The current flags are read first because F_SETFL replaces the whole set; writing without
	// them would also drop O_APPEND, for instance.
	int flags = fcntl(fd, F_GETFL);
	if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
		return LastError();
	return B_OK;
}

status_t
Stat(const char* path, struct stat* st, bool followLink)
{
	return StatAt(AT_FDCWD, path, st, followLink);
}

status_t
StatAt(int directoryFd, const char* path, struct stat* st, bool followLink)
{
	if (fstatat(directoryFd, path, st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
		return LastError();
	return B_OK;
}

status_t
StatFd(int fd, struct stat* st)
{
	if (fstat(fd, st) != 0)
		return LastError();
	return B_OK;
}

status_t
MakeDirectoryAt(int directoryFd, const char* path, uint32 mode)
{
	if (mkdirat(directoryFd, path, (mode_t)mode) != 0)
		return LastError();
	return B_OK;
}

status_t
MakeDirectories(const std::string& path, uint32 mode)
{
	// For "/a/b" the parts are "/a" and then "/a/b": the search starts at 1 to step over a leading
	// slash. The last part is the whole path, taken when no slash is left.
	for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
		std::string part = path.substr(0, slash);
		// EEXIST also comes back when a plain file has the name, so it proves nothing about a
		// folder; the Stat() after the loop decides that.
		if (!part.empty() && mkdir(part.c_str(), (mode_t)mode) != 0 && errno != EEXIST)
			return LastError();
		if (slash == std::string::npos)
			break;
	}
	struct stat st;
	status_t status = Stat(path.c_str(), &st, true);
	if (status != B_OK)
		return status;
	return S_ISDIR(st.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}

status_t
Remove(const char* path, bool isDirectory)
{
	if ((isDirectory ? rmdir(path) : unlink(path)) != 0)
		return LastError();
	return B_OK;
}

status_t
ReadLink(const char* path, std::string* target)
{
	std::vector<char> buffer(PATH_MAX);
	for (;;) {
		ssize_t length = readlink(path, buffer.data(), buffer.size());
		if (length < 0)
			return LastError();
		// readlink cuts a long target without an error and adds no terminator. A result that fills
		// the buffer may therefore be cut, and is read again with twice the room.
		if ((size_t)length < buffer.size()) {
			target->assign(buffer.data(), (size_t)length);
			return B_OK;
		}
		buffer.resize(buffer.size() * 2);
	}
}

status_t
RealPath(const char* path, std::string* resolved)
{
	char* result = realpath(path, NULL);
	if (result == NULL)
		return LastError();
	resolved->assign(result);
	free(result);
	return B_OK;
}

status_t
PathOfFd(int fd, std::string* path)
{
	status_t status = ReadLink(ProcPath(fd).c_str(), path);
	if (status != B_OK)
		return status;
	// The kernel marks a removed node this way; it has no path any more.
	static const std::string kDeleted = " (deleted)";
	// Links of pipes and sockets read like "pipe:[123]", without a leading slash, and have no path
	// to give.
	if (path->empty() || (*path)[0] != '/'
		|| (path->size() > kDeleted.size()
			&& path->compare(path->size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0))
		return B_ENTRY_NOT_FOUND;
	return B_OK;
}

status_t
CurrentDirectory(std::string* path)
{
	std::vector<char> buffer(PATH_MAX);
	// ERANGE means that the path did not fit; other errors end the loop.
	while (getcwd(buffer.data(), buffer.size()) == NULL) {
		if (errno != ERANGE)
			return LastError();
		buffer.resize(buffer.size() * 2);
	}
	path->assign(buffer.data());
	return B_OK;
}

std::string
Environment(const char* name)
{
	const char* value = getenv(name);
	return value != NULL ? value : "";
}

// HOME wins over the user database, and an empty HOME counts as unset. The result is empty when
// neither gives a folder.
std::string
HomeDirectory()
{
	std::string home = Environment("HOME");
	if (!home.empty())
		return home;
	std::vector<char> buffer(16384);
	struct passwd entry;
	struct passwd* found = NULL;
	// getpwuid_r returns 0 with `found` NULL when the user has no entry, so both are checked. The
	// strings of `entry` lie in `buffer`, and the folder is copied out before that goes away.
	if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != NULL
		&& found->pw_dir != NULL)
		return found->pw_dir;
	return "";
}

uid_t
EffectiveUser()
{
	return geteuid();
}

ssize_t
Read(int fd, void* buffer, size_t size)
{
	ssize_t result;
	do
		result = read(fd, buffer, size);
	while (result < 0 && errno == EINTR);
	return result < 0 ? LastError() : result;
}

// A regular file takes less than it was given only when it can take no
// more (a full disk, a file size limit): asking again would fail, or, past
// the size limit, end the process with SIGXFSZ. Pipes and sockets take
// what they can at a time and are asked again.
static bool
IsRegularFile(int fd)
{
	struct stat st;
	return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Writes at `*position` (pwrite), or at the file's offset when it is
// NULL, for as long as the file takes more.
static ssize_t
WriteWhole(int fd, const off_t* position, const void* buffer, size_t size)
{
	// If a pipe takes 4096 of 10000 bytes, `done` is 4096 and the next round offers the remaining
	// 5904 from there. A size of 0 returns 0 without any call.
	size_t done = 0;
	while (done < size) {
		const char* from = (const char*)buffer + done;
		ssize_t result = position != NULL ? pwrite(fd, from, size - done, *position + (off_t)done)
										  : write(fd, from, size - done);
		if (result < 0 && errno == EINTR)
			continue;
		// Bytes already written must be reported, or the caller would send them again; the error
		// is then dropped in favour of the count.
		if (result < 0)
			return done > 0 ? (ssize_t)done : LastError();
		if (result == 0)
			break;
		done += (size_t)result;
		if (done < size && IsRegularFile(fd))
			break;
	}
	return (ssize_t)done;
}

ssize_t
Write(int fd, const void* buffer, size_t size)
{
	return WriteWhole(fd, NULL, buffer, size);
}

ssize_t
ReadAt(int fd, off_t position, void* buffer, size_t size)
{
	ssize_t result;
	do
		result = pread(fd, buffer, size, position);
	while (result < 0 && errno == EINTR);
	return result < 0 ? LastError() : result;
}

ssize_t
WriteAt(int fd, off_t position, const void* buffer, size_t size)
{
	return WriteWhole(fd, &position, buffer, size);
}

off_t
Seek(int fd, off_t position, int whence)
{
	off_t result = lseek(fd, position, whence);
	return result < 0 ? (off_t)LastError() : result;
}

status_t
Truncate(int fd, off_t size)
{
	int result;
	do
		result = ftruncate(fd, size);
	while (result < 0 && errno == EINTR);
	return result < 0 ? LastError() : B_OK;
}

status_t
GetAttr(int fd, const std::string& name, std::vector<char>* value)
{
	std::string proc;
	// Asks through the descriptor first and through its /proc link only on EBADF. A `size` of 0
	// makes the kernel return the value's length without copying anything.
	auto get = [&](void* buffer, size_t size) {
		ssize_t result = fgetxattr(fd, name.c_str(), buffer, size);
		if (result < 0 && errno == EBADF) {
			proc = ProcPath(fd);
			result = getxattr(proc.c_str(), name.c_str(), buffer, size);
		}
		return result;
	};
	// The value can grow between asking its size and reading it.
	for (;;) {
		ssize_t size = get(NULL, 0);
		if (size < 0)
			return LastError();
		value->resize((size_t)size);
		ssize_t got = get(value->data(), value->size());
		if (got >= 0) {
			value->resize((size_t)got);
			return B_OK;
		}
		// ERANGE means that the value outgrew the buffer since its size was asked, so the loop
		// asks again. A value that shrank is handled above by cutting the vector to what was read.
		if (errno != ERANGE)
			return LastError();
	}
}

status_t
SetAttr(int fd, const std::string& name, const void* value, size_t size)
{
	int result = fsetxattr(fd, name.c_str(), value, size, 0);
	if (result < 0 && errno == EBADF)
		result = setxattr(ProcPath(fd).c_str(), name.c_str(), value, size, 0);
	if (result < 0 && (errno == ENOSPC || errno == E2BIG)) {
		// ext4 keeps a file's attributes in one block: a value that does
		// not fit there fails so, however much of the disk is free.
		int error = errno;
		// A 5000-byte value that fails with a gigabyte free gives B_BUFFER_OVERFLOW; with less
		// than the value plus 64 KiB free, the original error stands. It is saved because fstatvfs
		// may change errno.
		struct statvfs disk;
		if (fstatvfs(fd, &disk) == 0
			&& (double)disk.f_bavail * (double)disk.f_frsize > (double)size + 65536.0)
			return B_BUFFER_OVERFLOW;
		errno = error;
	}
	return result < 0 ? LastError() : B_OK;
}

status_t
RemoveAttr(int fd, const std::string& name)
{
	int result = fremovexattr(fd, name.c_str());
	if (result < 0 && errno == EBADF)
		result = removexattr(ProcPath(fd).c_str(), name.c_str());
	return result < 0 ? LastError() : B_OK;
}

}

status_t
Posix::ListDirectory(int directoryFd, std::vector<std::string>* names)
{
	names->clear();
	// fdopendir takes the descriptor over, so hand it a copy of ours.
	int copy = fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
	if (copy < 0)
		return StatusFromErrno(errno);
	DIR* dir = fdopendir(copy);
	if (dir == NULL) {
		int error = errno;
		close(copy);
		return StatusFromErrno(error);
	}
	// The copy shares its offset with the caller's descriptor, so a folder listed before would
	// otherwise start at its end.
	rewinddir(dir);
	// readdir returns NULL both at the end and on failure; only an errno cleared beforehand tells
	// them apart. Names read before a failure stay in the list.
	errno = 0;
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			names->push_back(entry->d_name);
	}
	int error = errno;
	closedir(dir);
	return error != 0 ? StatusFromErrno(error) : B_OK;
}

status_t
Posix::Rename(const char* from, const char* to, bool replace)
{
	// RENAME_NOREPLACE makes the kernel check and rename in one step. A separate check for `to`
	// would leave a gap in which another process could create it.
	int result = replace
		? rename(from, to)
		: (int)syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
	return result == 0 ? B_OK : StatusFromErrno(errno);
}
