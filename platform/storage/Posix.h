// The storage kit's only door to the operating system. Every call that can
// set errno goes through here, so that an errno becomes a status code in
// one place (StatusFromErrno, which every kit shares).
#ifndef STORAGE_POSIX_H
#define STORAGE_POSIX_H

#include <SupportDefs.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace Posix {

status_t Open(const char* path, int flags, uint32 mode, int* fd);
status_t OpenAt(int directoryFd, const char* path, int flags, uint32 mode, int* fd);
void Close(int fd);
// Clears O_NONBLOCK, for a file opened without waiting that is then used
// as any other.
status_t SetBlocking(int fd);

status_t Stat(const char* path, struct stat* st, bool followLink);
status_t StatAt(int directoryFd, const char* path, struct stat* st, bool followLink);
status_t StatFd(int fd, struct stat* st);

status_t MakeDirectoryAt(int directoryFd, const char* path, uint32 mode);
// Makes the folder and any missing folders above it.
status_t MakeDirectories(const std::string& path, uint32 mode);
status_t Remove(const char* path, bool isDirectory);
// Renames `from` to `to`; without `replace` an existing `to` is refused.
status_t Rename(const char* from, const char* to, bool replace);
// The names in an open folder, without "." and "..".
status_t ListDirectory(int directoryFd, std::vector<std::string>* names);

status_t ReadLink(const char* path, std::string* target);
status_t RealPath(const char* path, std::string* resolved);
// The absolute path the kernel knows for an open file or directory.
status_t PathOfFd(int fd, std::string* path);
status_t CurrentDirectory(std::string* path);

// Empty when the variable is unset or empty.
std::string Environment(const char* name);
std::string HomeDirectory();
// The user the process acts as, who owns what it makes.
uid_t EffectiveUser();

ssize_t Read(int fd, void* buffer, size_t size);
ssize_t Write(int fd, const void* buffer, size_t size);
ssize_t ReadAt(int fd, off_t position, void* buffer, size_t size);
ssize_t WriteAt(int fd, off_t position, const void* buffer, size_t size);
off_t Seek(int fd, off_t position, int whence);
status_t Truncate(int fd, off_t size);

// Extended attributes by their full Linux name, on an open fd (also one
// opened with O_PATH).
status_t GetAttr(int fd, const std::string& name, std::vector<char>* value);
status_t SetAttr(int fd, const std::string& name, const void* value, size_t size);
status_t RemoveAttr(int fd, const std::string& name);

}

#endif
