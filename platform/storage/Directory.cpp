/*
 * Opens folders and works on what is in them through the open descriptor, so that lookups and
 * creations keep to the same folder even after it is renamed. The SetTo() variants end in _Open()
 * or, when they fail earlier, in _Adopt() with the error, and the other methods test that status
 * first. The path in fPath is only what the folder was opened as; whoever needs a path asks
 * _CurrentPath(), which checks it against the descriptor.
 */
#include <Directory.h>

#include <Entry.h>
#include <File.h>
#include <Path.h>

#include "EntryLocation.h"
#include "Posix.h"
#include "RefRegistry.h"

#include <fcntl.h>

namespace {

// The folders an application makes hold its user's own settings and
// scripts: nobody else is to read or add to them.
const uint32 kDirectoryPermissions = 0700;
const uint32 kDefaultFilePermissions = 0666;

// Inode numbers are unique only within one device, so both must match.
bool
SameNode(const struct stat& a, const struct stat& b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}

BDirectory::BDirectory()
{
}

BDirectory::BDirectory(const entry_ref* ref)
{
	SetTo(ref);
}

BDirectory::BDirectory(const char* path)
{
	SetTo(path);
}

BDirectory::BDirectory(const BDirectory* dir, const char* path)
{
	SetTo(dir, path);
}

BDirectory::~BDirectory()
{
}

status_t
BDirectory::SetTo(const entry_ref* ref)
{
	EntryLocation location;
	status_t status = location.SetToRef(ref);
	int directoryFd = -1;
	// The registry opens the folder that holds the ref's name, and _Open() then takes the name
	// relative to that descriptor, which is needed no longer than that.
	if (status == B_OK)
		status = RefRegistry::Default().OpenDirectoryOf(ref, &directoryFd);
	if (status != B_OK)
		return _Adopt(-1, status);
	// Set before _Open(), which clears it again when the open fails.
	fPath = location.Path();
	status = _Open(directoryFd, ref->name);
	Posix::Close(directoryFd);
	return status;
}

status_t
BDirectory::SetTo(const char* path)
{
	BPath absolute(path);
	if (absolute.InitCheck() != B_OK)
		return _Adopt(-1, absolute.InitCheck());
	fPath = absolute.Path();
	return _Open(AT_FDCWD, fPath.c_str());
}

status_t
BDirectory::SetTo(const BDirectory* dir, const char* path)
{
	// An absolute path needs no base, so `dir` may be NULL or unset here.
	if (path != NULL && path[0] == '/')
		return SetTo(path);
	std::string base;
	status_t status =
		dir != NULL && dir->InitCheck() == B_OK ? dir->_CurrentPath(&base) : B_BAD_VALUE;
	// An empty path is refused, unlike in BEntry::SetTo(), where it stands for the folder itself.
	if (status == B_OK && (path == NULL || path[0] == '\0'))
		status = B_BAD_VALUE;
	if (status != B_OK)
		return _Adopt(-1, status);
	std::string given = EntryLocation::Join(base, path);
	status = _Open(dir->_Fd(), path);
	fPath = given;
	return status;
}

status_t
BDirectory::_Open(int directoryFd, const char* path)
{
	int fd = -1;
	status_t status = Posix::OpenAt(directoryFd, path, O_RDONLY | O_DIRECTORY, 0, &fd);
	// A folder one may enter but not list still takes *at calls.
	if (status == B_PERMISSION_DENIED)
		status = Posix::OpenAt(directoryFd, path, O_PATH | O_DIRECTORY, 0, &fd);
	status = _Adopt(fd, status);
	if (status != B_OK)
		fPath.clear();
	return status;
}

// Finds a path that leads to the open folder now. If the folder was opened as /a/b, moved away and
// replaced by another, /a/b has a different inode and is rejected. With no candidate left, as for
// a deleted folder, the answer is B_ENTRY_NOT_FOUND.
status_t
BDirectory::_CurrentPath(std::string* path) const
{
	if (InitCheck() != B_OK)
		return InitCheck();
	struct stat self;
	status_t status = Posix::StatFd(_Fd(), &self);
	if (status != B_OK)
		return status;
	// The kernel follows the folder when it moves; the path it was opened
	// at is the fallback where /proc is missing.
	std::string candidates[2];
	// The result can be ignored: a candidate left empty or leading elsewhere fails the test in the
	// loop.
	Posix::PathOfFd(_Fd(), &candidates[0]);
	candidates[1] = fPath;
	for (const std::string& candidate : candidates) {
		struct stat st;
		if (!candidate.empty() && Posix::Stat(candidate.c_str(), &st, true) == B_OK
			&& SameNode(st, self)) {
			*path = candidate;
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}

status_t
BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	std::string path;
	status_t status = _CurrentPath(&path);
	if (status != B_OK) {
		entry->Unset();
		return status;
	}
	return entry->SetTo(path.c_str());
}

bool
BDirectory::Contains(const char* path, int32 nodeFlags) const
{
	if (InitCheck() != B_OK || path == NULL || path[0] == '\0')
		return false;
	std::string relative = path;
	if (path[0] == '/') {
		std::string here;
		if (_CurrentPath(&here) != B_OK)
			return false;
		std::string prefix = EntryLocation::Join(here, "");
		// The comparison is one of text, and the path must go on past the prefix, so a folder does
		// not contain itself.
		if (relative.size() <= prefix.size() || relative.compare(0, prefix.size(), prefix) != 0)
			return false;
		relative.erase(0, prefix.size());
	}
	struct stat st;
	if (Posix::StatAt(_Fd(), relative.c_str(), &st, false) != B_OK)
		return false;
	// The last link is not followed, so a link counts as a link whatever it points to. Anything
	// else that is not a folder, a FIFO included, counts as a file.
	int32 flavor = S_ISLNK(st.st_mode) ? B_SYMLINK_NODE
		: S_ISDIR(st.st_mode)          ? B_DIRECTORY_NODE
									   : B_FILE_NODE;
	return (nodeFlags & flavor) != 0;
}

status_t
BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
	return CreateFile(path, file, failIfExists, kDefaultFilePermissions);
}

status_t
BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists, uint32 permissions)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	BFile scratch;
	// Without a `file` from the caller the scratch object does the opening, and it goes out of
	// scope on return.
	BFile* target = file != NULL ? file : &scratch;
	// When an existing file is acceptable it is emptied, not opened with its old contents.
	uint32 openMode =
		B_READ_WRITE | B_CREATE_FILE | (failIfExists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
	return target->_Open(_Fd(), path, openMode, permissions);
}

status_t
BDirectory::CreateDirectory(const char* path, BDirectory* dir)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	status_t status = Posix::MakeDirectoryAt(_Fd(), path, kDirectoryPermissions);
	if (status != B_OK || dir == NULL)
		return status;
	// An error from here means that the folder was made but could not be opened.
	return dir->SetTo(this, path);
}
