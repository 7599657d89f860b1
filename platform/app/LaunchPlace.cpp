// The socket's name comes from the application's identity: the canonical
// path of the executable for single launch, so that two builds or two
// installations never take each other's files, and the signature for
// exclusive launch, which allows one instance of the signature however it
// was started. The display is part of it too: an instance opens windows and
// terminals on its own display, so a start on another one must not reach
// it. A readable part of the name helps whoever lists the folder.
#include "LaunchPlace.h"

#include "LaunchSocket.h"

#include <AppFileInfo.h>
#include <File.h>
#include <FindDirectory.h>
#include <Path.h>

#include <stdio.h>

namespace {

uint64
HashOf(const std::string& text)
{
	uint64 hash = 0xcbf29ce484222325ULL;
	for (unsigned char c : text) {
		hash ^= c;
		hash *= 0x100000001b3ULL;
	}
	return hash;
}

std::string
ReadablePart(const std::string& identity)
{
	std::string leaf = identity.substr(identity.find_last_of("/:") + 1);
	std::string safe;
	for (char c : leaf) {
		bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
			|| c == '-' || c == '_' || c == '.';
		safe += plain ? c : '_';
		if (safe.size() == 24)
			break;
	}
	return safe.empty() ? "app" : safe;
}

}

LaunchPlace::LaunchPlace()
	: fStatus(B_NO_INIT)
{
}

LaunchPlace::LaunchPlace(
	const std::string& folder, const std::string& identity, const std::string& display)
{
	fStatus = _SetTo(folder, identity, display);
}

status_t
LaunchPlace::_SetTo(
	const std::string& folder, const std::string& identity, const std::string& display)
{
	char hash[17];
	std::string whole = display.empty() ? identity : identity + '\n' + display;
	snprintf(hash, sizeof(hash), "%016llx", (unsigned long long)HashOf(whole));
	std::string base = folder + "/" + ReadablePart(identity) + "-" + hash;
	fSocketPath = base + ".socket";
	fLockPath = base + ".lock";
	if (fSocketPath.size() > LaunchSocket::MaxSocketPath())
		return B_NAME_TOO_LONG;
	return B_OK;
}

status_t
LaunchPlace::_Refuse(const std::string& folder, status_t status)
{
	fStatus = status;
	const char* why = status == B_PERMISSION_DENIED ? "it is someone else's or open to others"
		: status == B_NOT_A_DIRECTORY               ? "it is not a folder"
		: status == B_NAME_TOO_LONG                 ? "its path is longer than the system allows"
		: status == B_ENTRY_NOT_FOUND               ? "it cannot be made"
		: status == B_NO_MORE_FDS                   ? "too many open files"
													: "it cannot be used";
	fProblem = folder + " (" + why + ")";
	return status;
}

bool
LaunchPlace::WantsOneInstance(uint32 flags)
{
	// An argv-only application takes no messages once it runs, so a later
	// start could not hand it anything: every start runs on its own.
	if ((flags & B_ARGV_ONLY) != 0)
		return false;
	uint32 launch = flags & B_LAUNCH_MASK;
	return launch == B_SINGLE_LAUNCH || launch == B_EXCLUSIVE_LAUNCH;
}

status_t
LaunchPlace::ForThisProcess(const char* signature, LaunchPlace* place)
{
	std::string executable;
	status_t status = LaunchSocket::ExecutablePath(&executable);
	if (status != B_OK)
		return status;
	BFile file(executable.c_str(), B_READ_ONLY);
	BAppFileInfo info(&file);
	uint32 flags;
	if (info.InitCheck() != B_OK || info.GetAppFlags(&flags) != B_OK || !WantsOneInstance(flags))
		return B_NAME_NOT_FOUND;
	std::string identity = (flags & B_LAUNCH_MASK) == B_EXCLUSIVE_LAUNCH
		? std::string("signature:") + (signature != NULL ? signature : "")
		: "executable:" + executable;
	// Unset and empty are one: no display of that kind.
	std::string display = "x11:" + LaunchSocket::Environment("DISPLAY")
		+ "\nwayland:" + LaunchSocket::Environment("WAYLAND_DISPLAY");

	// The runtime folder is the user's own by definition, but only when it
	// really is; otherwise a folder of our own in the temp folder.
	std::string runtime = LaunchSocket::Environment("XDG_RUNTIME_DIR");
	if (!runtime.empty() && runtime[0] == '/'
		&& LaunchSocket::CheckPrivateFolder(runtime, false) == B_OK) {
		*place = LaunchPlace(runtime, identity, display);
		if (place->InitCheck() == B_OK)
			return B_OK;
	}
	BPath temp;
	status = find_directory(B_SYSTEM_TEMP_DIRECTORY, &temp);
	if (status != B_OK)
		return place->_Refuse("the temporary folder", status);
	std::string folder = std::string(temp.Path()) + "/cindral-launch-"
		+ std::to_string((unsigned long)LaunchSocket::User());
	status = LaunchSocket::CheckPrivateFolder(folder, true);
	if (status != B_OK)
		return place->_Refuse(folder, status);
	*place = LaunchPlace(folder, identity, display);
	if (place->InitCheck() != B_OK)
		return place->_Refuse(folder, place->InitCheck());
	return B_OK;
}
