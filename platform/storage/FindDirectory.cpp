#include <FindDirectory.h>

#include <Path.h>

#include "Posix.h"

namespace {

std::string TempDirectory()
{
	std::string temp = Posix::Environment("TMPDIR");
	return temp.empty() ? "/tmp" : temp;
}

std::string SettingsDirectory()
{
	// A relative XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
	std::string config = Posix::Environment("XDG_CONFIG_HOME");
	if (!config.empty() && config[0] == '/')
		return config;
	std::string home = Posix::HomeDirectory();
	return home.empty() ? "" : home + "/.config";
}

}

status_t find_directory(directory_which which, BPath* path, bool createIt, BVolume*)
{
	if (path == NULL)
		return B_BAD_VALUE;
	std::string directory;
	switch (which) {
		case B_SYSTEM_TEMP_DIRECTORY:
		case B_COMMON_TEMP_DIRECTORY:
			directory = TempDirectory();
			break;
		case B_USER_DIRECTORY:
			directory = Posix::HomeDirectory();
			break;
		case B_USER_SETTINGS_DIRECTORY:
			directory = SettingsDirectory();
			break;
		default:
			return B_BAD_VALUE;
	}
	if (directory.empty())
		return B_ENTRY_NOT_FOUND;
	status_t status = path->SetTo(directory.c_str());
	if (status == B_OK && createIt)
		status = Posix::MakeDirectories(path->Path(), 0700);
	return status;
}
