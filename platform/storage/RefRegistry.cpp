/*
 * Maps a directory's device and node number to paths it was seen under, newest first, and turns
 * that pair back into a path or an open fd. Remember() must have stored a directory before a
 * lookup can find it. Lookups walk a copy of the list taken under fLock, so the file system calls
 * run without the lock.
 */
#include "RefRegistry.h"

#include "Posix.h"

#include <algorithm>
#include <fcntl.h>
#include <string.h>

namespace {

// A directory rarely has more than one path; a few cover bind mounts and
// the like without letting the list grow.
const size_t kMaxPathsPerDirectory = 4;

bool
IsNode(const struct stat& st, dev_t device, ino_t node)
{
	return S_ISDIR(st.st_mode) && st.st_dev == device && st.st_ino == node;
}

}

RefRegistry&
RefRegistry::Default()
{
	static RefRegistry sRegistry;
	return sRegistry;
}

void
RefRegistry::Remember(dev_t device, ino_t node, const std::string& path)
{
	std::lock_guard<std::mutex> guard(fLock);
	std::vector<std::string>& paths = fPaths[Key(device, node)];
	// Erasing first keeps a path from standing in the list twice. The oldest then drops off the
	// end: with a, b, c, d stored, remembering e leaves e, a, b, c.
	paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
	paths.insert(paths.begin(), path);
	if (paths.size() > kMaxPathsPerDirectory)
		paths.resize(kMaxPathsPerDirectory);
}

status_t
RefRegistry::PathOf(dev_t device, ino_t node, std::string* path)
{
	for (const std::string& candidate : _Candidates(Key(device, node))) {
		struct stat st;
		if (Posix::Stat(candidate.c_str(), &st, true) == B_OK && IsNode(st, device, node)) {
			*path = candidate;
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}

status_t
RefRegistry::OpenDirectory(dev_t device, ino_t node, int* fd)
{
	for (const std::string& candidate : _Candidates(Key(device, node))) {
		int opened;
		if (Posix::Open(candidate.c_str(), O_PATH | O_DIRECTORY, 0, &opened) == B_OK) {
			struct stat st;
			if (Posix::StatFd(opened, &st) == B_OK && IsNode(st, device, node)) {
				*fd = opened;
				return B_OK;
			}
			// This path leads elsewhere now, so its fd is closed before the next is tried; a
			// matching fd passes to the caller.
			Posix::Close(opened);
		}
	}
	return B_ENTRY_NOT_FOUND;
}

status_t
RefRegistry::OpenDirectoryOf(const entry_ref* ref, int* fd)
{
	if (ref == NULL || ref->name == NULL || ref->name[0] == '\0' || strchr(ref->name, '/') != NULL)
		return B_BAD_VALUE;
	return OpenDirectory(ref->device, ref->directory, fd);
}

std::vector<std::string>
RefRegistry::_Candidates(const Key& key)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fPaths.find(key);
	return found != fPaths.end() ? found->second : std::vector<std::string>();
}
