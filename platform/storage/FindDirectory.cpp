#include <FindDirectory.h>

#include <Path.h>

#include "Posix.h"

namespace {

std::string
TempDirectory()
{
	std::string temp = Posix::Environment("TMPDIR");
	return temp.empty() ? "/tmp" : temp;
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
		case B_COMMON_TEMP_DIRECTORY:
			directory = TempDirectory();
			break;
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
