// The application's launch as a program sees it: arguments first, then
// ready-to-run, then the quit it asks for ends Run(). Only a start that
// stays past ReadyToRun listens for later starts.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

static std::string
Probe(const std::string& args, const std::string& environment = "")
{
	TempFolder runtime;
	chmod(runtime.Path().c_str(), 0700);
	int status;
	std::string output = RunAndCapture("XDG_RUNTIME_DIR='" + runtime.Path() + "' " + environment
			+ " " + CINDRAL_BUILD_DIR + "/tests/app/LaunchProbe " + args,
		&status);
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
	// Files it could hand over, yet no instance runs: it runs them itself,
	// and since it quits, it never listens.
	EXPECT_EQ(Probe("/a.sh"), "argv 2 [/a.sh]\nready\nquit\nend\n");
}

TEST(ApplicationTest, OnlyAStartThatStaysListens)
{
	EXPECT_EQ(Probe("", "PROBE_STAY=1"), "ready\nquit, listening\nend\n");
	EXPECT_EQ(Probe("/a.sh", "PROBE_STAY=1"), "argv 2 [/a.sh]\nready\nquit, listening\nend\n");
}
