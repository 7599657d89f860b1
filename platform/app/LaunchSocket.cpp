/*
 * Wraps the POSIX calls for files, Unix sockets, pipes and the environment, turning errno into a
 * status at the point of failure. An instance takes its lock through OpenLockFile and TryLock
 * before Listen, because Listen removes what sits at the path. Connected sockets are non-blocking
 * at both ends: Send does its own waiting for room, while Receive returns at once and leaves the
 * waiting to WaitReadable or Poll. Descriptors handed out belong to the caller, who ends them with
 * Close.
 */
#include "LaunchSocket.h"

#include <Errors.h>

#include "ErrnoStatus.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace LaunchSocket {

namespace {

// Has to run before another call can change errno; Listen therefore takes the status first and
// closes its socket afterwards.
status_t
LastError()
{
	return StatusFromErrno(errno);
}

// A socket's address holds 107 bytes of path, a temporary folder's path
// can be longer. Such a socket is named through a descriptor of its folder
// ("/proc/self/fd/N/leaf"), which the kernel resolves like any path.
struct Address {
	sockaddr_un address;
	// Stays open until the Address goes, since the /proc path in `address` names this very
	// descriptor and bind or connect still has to resolve it. Copying is disabled because two
	// copies would close the same number.
	int folder = -1;

	Address() = default;
	Address(const Address&) = delete;
	Address& operator=(const Address&) = delete;
	~Address()
	{
		if (folder >= 0)
			close(folder);
	}

	status_t
	SetTo(const std::string& path)
	{
		memset(&address, 0, sizeof(address));
		address.sun_family = AF_UNIX;
		std::string name = path;
		// The NUL must fit too: 107 bytes are used as they are, 108 go through the folder.
		if (path.size() >= sizeof(address.sun_path)) {
			size_t slash = path.rfind('/');
			// With no folder, or just the root, the leaf itself is what is too long, and a
			// descriptor would not shorten it.
			if (slash == std::string::npos || slash == 0)
				return B_NAME_TOO_LONG;
			folder = open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
			if (folder < 0)
				return LastError();
			// The rest keeps its slash: descriptor 5 and ".../sock" give "/proc/self/fd/5/sock".
			// With a one-digit descriptor the leaf can have 91 bytes.
			name = "/proc/self/fd/" + std::to_string(folder) + path.substr(slash);
			if (name.size() >= sizeof(address.sun_path))
				return B_NAME_TOO_LONG;
		}
		memcpy(address.sun_path, name.c_str(), name.size() + 1);
		return B_OK;
	}
	sockaddr*
	Get()
	{
		return reinterpret_cast<sockaddr*>(&address);
	}
};

// Monotonic, so setting the system's clock neither stretches nor cuts a timeout.
int64
NowMs()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

}

status_t
ExecutablePath(std::string* path)
{
	char resolved[PATH_MAX];
	if (realpath("/proc/self/exe", resolved) == NULL)
		return LastError();
	*path = resolved;
	return B_OK;
}

status_t
CurrentDirectory(std::string* path)
{
	char buffer[PATH_MAX];
	if (getcwd(buffer, sizeof(buffer)) == NULL)
		return LastError();
	*path = buffer;
	return B_OK;
}

std::string
Environment(const char* name)
{
	const char* value = getenv(name);
	return value != NULL ? value : "";
}

bool
GetEnvironment(const char* name, std::string* value)
{
	const char* found = getenv(name);
	if (found == NULL)
		return false;
	*value = found;
	return true;
}

std::vector<std::string>
EnvironmentItems()
{
	std::vector<std::string> items;
	for (char** item = environ; *item != NULL; item++)
		items.push_back(*item);
	return items;
}

uid_t
User()
{
	return geteuid();
}

status_t
CheckPrivateFolder(const std::string& path, bool create)
{
	// A folder that exists already is no error here, but it has to pass the same checks below as a
	// new one.
	if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
		return LastError();
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return LastError();
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	// Mode 0700 leaves 0 under the mask; 0750 leaves 050 and is refused.
	if (st.st_uid != geteuid() || (st.st_mode & 077) != 0)
		return B_PERMISSION_DENIED;
	return B_OK;
}

bool
CanReach(const std::string& path)
{
	if (path.size() >= PATH_MAX)
		return false;
	size_t slash = path.rfind('/');
	// "a" gives ".", "/a" gives "/", and "/tmp/a" gives "/tmp".
	std::string folder = slash == std::string::npos ? "."
		: slash == 0                                ? "/"
													: path.substr(0, slash);
	struct stat st;
	return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool
Exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

size_t
MaxSocketPath()
{
	return PATH_MAX - 1;
}

status_t
OpenLockFile(const std::string& path, int* fd)
{
	int opened = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (opened < 0)
		return LastError();
	*fd = opened;
	return B_OK;
}

// The lock belongs to the open file, so the kernel drops it when the last descriptor closes, even
// after a crash. A lock file left on disk therefore blocks nobody.
status_t
TryLock(int fd)
{
	while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
		if (errno == EWOULDBLOCK)
			return B_BUSY;
		if (errno != EINTR)
			return LastError();
	}
	return B_OK;
}

status_t
Listen(const std::string& path, int* fd)
{
	Address address;
	status_t status = address.SetTo(path);
	if (status != B_OK)
		return status;
	int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (listener < 0)
		return LastError();
	// The old entry goes first, as bind fails on a name that exists. unlink takes the full path
	// and bind perhaps the one through the folder's descriptor; both lead to the same entry.
	if ((unlink(path.c_str()) != 0 && errno != ENOENT)
		|| bind(listener, address.Get(), sizeof(address.address)) != 0
		|| listen(listener, SOMAXCONN) != 0) {
		status = LastError();
		close(listener);
		return status;
	}
	*fd = listener;
	return B_OK;
}

status_t
Unlink(const std::string& path)
{
	if (unlink(path.c_str()) != 0)
		return LastError();
	return B_OK;
}

status_t
Connect(const std::string& path, int* fd)
{
	Address address;
	status_t status = address.SetTo(path);
	if (status != B_OK)
		return status;
	int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (client < 0)
		return LastError();
	while (connect(client, address.Get(), sizeof(address.address)) != 0) {
		if (errno == EINTR)
			continue;
		// On a non-blocking Unix socket EAGAIN means a full backlog, so it gets a status of its
		// own that a caller can retry on.
		status = errno == EAGAIN ? B_BUSY : LastError();
		close(client);
		return status;
	}
	*fd = client;
	return B_OK;
}

status_t
Accept(int listenFd, int* fd)
{
	for (;;) {
		// Linux does not pass the listener's flags on to an accepted socket, so they are asked for
		// again.
		int accepted = accept4(listenFd, NULL, NULL, SOCK_CLOEXEC | SOCK_NONBLOCK);
		if (accepted >= 0) {
			*fd = accepted;
			return B_OK;
		}
		if (errno != EINTR)
			return LastError();
	}
}

status_t
PeerUser(int fd, uid_t* user)
{
	ucred credentials;
	socklen_t size = sizeof(credentials);
	if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
		return LastError();
	*user = credentials.uid;
	return B_OK;
}

status_t
Send(int fd, const void* data, size_t size, int timeoutMs)
{
	const char* bytes = static_cast<const char*>(data);
	// One deadline covers the whole buffer, however many pieces it goes out in.
	int64 deadline = NowMs() + timeoutMs;
	while (size > 0) {
		// With MSG_NOSIGNAL a peer that has gone yields an error instead of a SIGPIPE that would
		// end the process.
		ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
		if (sent > 0) {
			bytes += sent;
			size -= (size_t)sent;
			continue;
		}
		if (sent < 0 && errno == EINTR)
			continue;
		if (sent < 0 && errno != EAGAIN)
			return LastError();
		// Time is checked only when there is no room, so even a timeout of 0 sends what fits.
		int left = (int)(deadline - NowMs());
		if (left <= 0)
			return B_TIMED_OUT;
		pollfd entry = {fd, POLLOUT, 0};
		if (poll(&entry, 1, left) < 0 && errno != EINTR)
			return LastError();
	}
	return B_OK;
}

void
SendNow(int fd, char byte)
{
	while (send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
	}
}

ssize_t
Receive(int fd, void* buffer, size_t size)
{
	for (;;) {
		ssize_t got = recv(fd, buffer, size, 0);
		if (got >= 0)
			return got;
		if (errno != EINTR)
			return LastError();
	}
}

status_t
WaitReadable(int fd, int timeoutMs)
{
	int64 deadline = NowMs() + timeoutMs;
	for (;;) {
		int left = (int)(deadline - NowMs());
		// A deadline that has passed still gets one poll without waiting, so data already there is
		// reported even with a timeout of 0.
		if (left < 0)
			left = 0;
		pollfd entry = {fd, POLLIN, 0};
		int count = poll(&entry, 1, left);
		if (count > 0)
			return B_OK;
		if (count == 0)
			return B_TIMED_OUT;
		if (errno != EINTR)
			return LastError();
	}
}

status_t
Poll(const std::vector<int>& fds, int timeoutMs, std::vector<bool>* ready)
{
	std::vector<pollfd> entries;
	for (int fd : fds)
		entries.push_back(pollfd {fd, POLLIN, 0});
	int count;
	do
		count = poll(entries.data(), entries.size(), timeoutMs);
	while (count < 0 && errno == EINTR);
	if (count < 0)
		return LastError();
	// Running out of time is B_OK with every flag false, not B_TIMED_OUT as in WaitReadable.
	ready->assign(fds.size(), false);
	for (size_t i = 0; i < entries.size(); i++)
		(*ready)[i] = (entries[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
	return B_OK;
}

status_t
MakeWakePipe(int fds[2])
{
	// Non-blocking at both ends: Wake cannot hang on a full pipe, and DrainWake stops when the
	// pipe is empty.
	if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
		return LastError();
	return B_OK;
}

void
Wake(int writeFd)
{
	char byte = 1;
	// A full pipe already wakes the reader.
	while (write(writeFd, &byte, 1) < 0 && errno == EINTR) {
	}
}

void
DrainWake(int readFd)
{
	char buffer[64];
	while (read(readFd, buffer, sizeof(buffer)) > 0) {
	}
}

int
OpenSpare()
{
	return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void
KeepLargeBuffersApart()
{
	// A fixed threshold: glibc would otherwise raise it to the size of
	// each mapped block freed, and the next large buffers would come from
	// the heap again.
	mallopt(M_MMAP_THRESHOLD, 64 * 1024);
}

void
Close(int fd)
{
	if (fd >= 0)
		close(fd);
}

void
Sleep(int milliseconds)
{
	timespec pause = {milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
	// nanosleep writes the time left back into `pause`, so a signal does not start the wait
	// afresh.
	while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
	}
}

}
