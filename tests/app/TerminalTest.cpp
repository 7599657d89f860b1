// The system Terminal's path: the build's, else the adapter beside the
// executable, overridden by CINDRAL_TERMINAL as the process or the start
// being served has it.
#include "LaunchEnvironment.h"

#include <Message.h>
#include <Terminal.h>

#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <string>

namespace {

std::string
BuiltIn()
{
	if (std::string(CINDRAL_TERMINAL_PATH) != "")
		return CINDRAL_TERMINAL_PATH;
	char executable[PATH_MAX];
	EXPECT_NE(realpath("/proc/self/exe", executable), nullptr);
	std::string path(executable);
	return path.substr(0, path.rfind('/') + 1) + "cindral-terminal";
}

} // namespace

TEST(TerminalTest, TheAdapterUnlessCindralTerminalSaysOtherwise)
{
	unsetenv("CINDRAL_TERMINAL");
	EXPECT_EQ(std::string(terminal_path().String()), BuiltIn());
	setenv("CINDRAL_TERMINAL", "/opt/my term/run", 1);
	EXPECT_STREQ(terminal_path().String(), "/opt/my term/run");
	// Empty is as unset.
	setenv("CINDRAL_TERMINAL", "", 1);
	EXPECT_EQ(std::string(terminal_path().String()), BuiltIn());
	unsetenv("CINDRAL_TERMINAL");
}

TEST(TerminalTest, TheStartBeingServedHasTheSay)
{
	setenv("CINDRAL_TERMINAL", "/instance/terminal", 1);
	{
		BMessage request;
		request.AddString("env", "CINDRAL_TERMINAL=/start/terminal");
		LaunchEnvironment environment;
		environment.Apply(request);
		EXPECT_STREQ(terminal_path().String(), "/start/terminal");
		// A start without one gets the adapter, not the instance's.
		BMessage without;
		environment.Apply(without);
		EXPECT_EQ(std::string(terminal_path().String()), BuiltIn());
	}
	EXPECT_STREQ(terminal_path().String(), "/instance/terminal");
	unsetenv("CINDRAL_TERMINAL");
}
