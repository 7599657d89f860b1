// The app kit's only door to the operating system for single launch: the
// private folder, the lock file, the Unix socket and its peer's user id.
// Every call that can set errno goes through here, so that an errno
// becomes a status code in one place. Every descriptor is close-on-exec:
// the terminals an instance starts must not keep its lock or socket alive.
#ifndef LAUNCH_SOCKET_H
#define LAUNCH_SOCKET_H

#include <SupportDefs.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace LaunchSocket {

// The canonical path of the running executable.
status_t ExecutablePath(std::string* path);
status_t CurrentDirectory(std::string* path);
std::string Environment(const char* name);
// Whether `name` is set, and to what.
bool GetEnvironment(const char* name, std::string* value);
// This process's whole environment, NAME=value each.
std::vector<std::string> EnvironmentItems();
uid_t User();

// A folder only its owner can enter: it must be a real directory (not a
// link), owned by the calling user, with no rights for group or others.
// With `create` it is made (0700) when missing.
status_t CheckPrivateFolder(const std::string& path, bool create);

// Whether a process could open `path`: it is shorter than the system's
// limit and its folder exists.
bool CanReach(const std::string& path);
// Whether an entry (a link too) of that name is there.
bool Exists(const std::string& path);

// The longest path a socket can be reached by: the address holds 107
// bytes, and a longer path is reached through a descriptor of its folder.
size_t MaxSocketPath();

status_t OpenLockFile(const std::string& path, int* fd);
// B_OK when the lock is now ours, B_BUSY when another process holds it.
status_t TryLock(int fd);

// Binds a fresh socket at `path`, replacing what is there: the caller
// holds the lock, so anything there is left from an instance that died.
status_t Listen(const std::string& path, int* fd);
status_t Unlink(const std::string& path);
// Non-blocking; B_BUSY when the listener's backlog is full.
status_t Connect(const std::string& path, int* fd);
// Non-blocking; B_WOULD_BLOCK when nobody is waiting.
status_t Accept(int listenFd, int* fd);
status_t PeerUser(int fd, uid_t* user);

// Sends one byte without waiting, ignoring a peer that has gone: for
// what is said on the way out of the process.
void SendNow(int fd, char byte);
// Sends all of `size` bytes, waiting at most `timeoutMs` for room.
status_t Send(int fd, const void* data, size_t size, int timeoutMs);
// Reads what is there without waiting: the number of bytes, 0 at the end
// of the stream, or a negative status (B_WOULD_BLOCK when nothing came).
ssize_t Receive(int fd, void* buffer, size_t size);
// Waits at most `timeoutMs` until `fd` can be read.
status_t WaitReadable(int fd, int timeoutMs);

// Waits until one of `fds` can be read (or has hung up); `ready` gets a
// flag for each. A negative timeout waits for ever.
status_t Poll(const std::vector<int>& fds, int timeoutMs, std::vector<bool>* ready);

// A pipe whose write end wakes a Poll on its read end.
status_t MakeWakePipe(int fds[2]);
void Wake(int writeFd);
void DrainWake(int readFd);

// A descriptor held in reserve (of /dev/null), or -1.
int OpenSpare();
// Large allocations get mappings of their own, which free() returns to
// the system at once.
void KeepLargeBuffersApart();

void Close(int fd);
void Sleep(int milliseconds);

}

#endif
