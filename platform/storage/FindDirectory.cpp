#include <FindDirectory.h>

#include <Path.h>

#include "Posix.h"

#include <fcntl.h>

namespace {

// A folder whose path holds one of these is not handed out as the user's
// temporary folder: a command line that names a file in it between double
// quotes, as one that starts a Terminal does, would read them as the
// shell's own.
const char* kShellSpecial = "\"\\$`";

std::string
TempDirectory()
{
	std::string temp = Posix::Environment("TMPDIR");
	return temp.empty() ? "/tmp" : temp;
}

// `path` as a folder of the user's alone: no link, owned by the user,
// closed to the group and to others. The checks are made on the folder
// opened, so a name changed meanwhile cannot slip another folder in; the
// kernel's path of it goes to `opened`.
status_t
CheckPrivate(const std::string& path, std::string* opened)
{
	struct stat st;
	status_t status = Posix::Stat(path.c_str(), &st, false);
	if (status != B_OK)
		return B_ENTRY_NOT_FOUND;
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	int fd;
	status = Posix::Open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0, &fd);
	if (status != B_OK)
		return B_ERROR;
	status = Posix::StatFd(fd, &st);
	if (status != B_OK || !S_ISDIR(st.st_mode))
		status = B_NOT_A_DIRECTORY;
	else if (st.st_uid != Posix::EffectiveUser())
		status = B_NOT_ALLOWED;
	else if ((st.st_mode & 077) != 0)
		status = B_PERMISSION_DENIED;
	else
		status = Posix::PathOfFd(fd, opened);
	Posix::Close(fd);
	return status;
}

// The user's own temporary folder: the runtime folder when it is theirs
// alone (after su it may still be another user's, and is passed over),
// else "cindral-UID" in the temporary folder, made at the first call. In
// the shared temporary folder another user can make that name first:
// then it is refused, never used.
status_t
PrivateTempDirectory(std::string* directory)
{
	std::string runtime = Posix::Environment("XDG_RUNTIME_DIR");
	if (!runtime.empty() && runtime[0] == '/' && CheckPrivate(runtime, directory) == B_OK
		&& directory->find_first_of(kShellSpecial) == std::string::npos)
		return B_OK;
	BPath own(
		TempDirectory().c_str(), ("cindral-" + std::to_string(Posix::EffectiveUser())).c_str());
	if (own.InitCheck() != B_OK) {
		*directory = TempDirectory();
		return own.InitCheck() == B_NAME_TOO_LONG ? B_NAME_TOO_LONG : B_ENTRY_NOT_FOUND;
	}
	*directory = own.Path();
	status_t status = Posix::MakeDirectoryAt(AT_FDCWD, own.Path(), 0700);
	if (status != B_OK && status != B_FILE_EXISTS)
		return status == B_NAME_TOO_LONG ? B_NAME_TOO_LONG : B_ENTRY_NOT_FOUND;
	std::string opened;
	status = CheckPrivate(own.Path(), &opened);
	if (status == B_OK)
		*directory = opened;
	return status;
}

// `base` is the folder that must already be there for the settings folder
// to be made: a missing home is not ours to create.
std::string
SettingsDirectory(std::string* base)
{
	// A relative XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
	std::string config = Posix::Environment("XDG_CONFIG_HOME");
	if (!config.empty() && config[0] == '/')
		return config;
	std::string home = Posix::HomeDirectory();
	*base = home;
	return home.empty() ? "" : home + "/.config";
}

}

status_t
find_directory(directory_which which, BPath* path, bool createIt, BVolume*)
{
	if (path == NULL)
		return B_BAD_VALUE;
	std::string directory;
	std::string base;
	switch (which) {
		case B_SYSTEM_TEMP_DIRECTORY:
			directory = TempDirectory();
			break;
		case B_COMMON_TEMP_DIRECTORY:
		{
			status_t status = PrivateTempDirectory(&directory);
			if (status != B_OK) {
				// The folder refused, for the caller to name.
				path->SetTo(directory.c_str());
				return status;
			}
			break;
		}
		case B_USER_DIRECTORY:
			directory = Posix::HomeDirectory();
			break;
		case B_USER_SETTINGS_DIRECTORY:
			directory = SettingsDirectory(&base);
			break;
		default:
			return B_BAD_VALUE;
	}
	if (directory.empty())
		return B_ENTRY_NOT_FOUND;
	status_t status = path->SetTo(directory.c_str());
	struct stat st;
	if (status == B_OK && createIt && !base.empty() && Posix::Stat(base.c_str(), &st, true) != B_OK)
		status = B_ENTRY_NOT_FOUND;
	if (status == B_OK && createIt)
		status = Posix::MakeDirectories(path->Path(), 0700);
	return status;
}
