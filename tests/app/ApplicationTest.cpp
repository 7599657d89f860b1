// The application's launch as a program sees it: arguments first, then
// ready-to-run, then the quit it asks for ends Run().
#include "TempFolder.h"

#include <gtest/gtest.h>

static std::string Probe(const std::string& args)
{
	int status;
	std::string output = RunAndCapture(std::string(CINDRAL_BUILD_DIR)
		+ "/tests/app/LaunchProbe " + args, &status);
	EXPECT_EQ(status, 0);
	return output;
}

TEST(ApplicationTest, LaunchWithoutArguments)
{
	EXPECT_EQ(Probe(""), "ready\nquit\nend\n");
}

TEST(ApplicationTest, LaunchWithArgumentsDeliversThemFirst)
{
	EXPECT_EQ(Probe("a.sh '/x/b c.sh' ''"), "argv 4 [a.sh] [/x/b c.sh] []\nready\nquit\nend\n");
}
