#include <Terminal.h>

#include "LaunchEnvironment.h"
#include "LaunchSocket.h"

#ifndef CINDRAL_TERMINAL_PATH
#define CINDRAL_TERMINAL_PATH ""
#endif

// Where the adapter is when neither the build nor the executable's place
// says.
static const char* kOriginalTerminal = "/boot/beos/apps/Terminal";

static std::string
built_in_terminal()
{
	if (CINDRAL_TERMINAL_PATH[0] != '\0')
		return CINDRAL_TERMINAL_PATH;
	std::string executable;
	if (LaunchSocket::ExecutablePath(&executable) != B_OK
		|| executable.rfind('/') == std::string::npos)
		return kOriginalTerminal;
	return executable.substr(0, executable.rfind('/') + 1) + "cindral-terminal";
}

BString
terminal_path()
{
	std::string wanted;
	if (LaunchEnvironment::Get("CINDRAL_TERMINAL", &wanted) && !wanted.empty())
		return BString(wanted.c_str());
	// The executable stays where it is while it runs.
	static const std::string sBuiltIn = built_in_terminal();
	return BString(sBuiltIn.c_str());
}
