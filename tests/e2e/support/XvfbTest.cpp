// The private X server the end-to-end tests share: it starts on a display of
// its own, with a window manager when asked, finds windows by name, takes
// screenshots, and is gone once the object is.
#include "ChildProcess.h"
#include "TempFolder.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>

#include <memory>

namespace {

TEST(XvfbTest, TwoServersFindNameAndPictureAWindowThenStop)
{
	std::string missing = Xvfb::MissingTools(true) + " " + MissingPrograms({"xterm", "identify"});
	if (missing != " ")
		GTEST_SKIP() << "missing: " << missing;
	TempFolder folder;
	pid_t server = -1;
	{
		Xvfb plain;
		Xvfb managed(true);
		ASSERT_TRUE(plain.InitCheck()) << plain.Error();
		ASSERT_TRUE(managed.InitCheck()) << managed.Error();
		EXPECT_NE(plain.Display(), managed.Display());
		server = managed.ServerPid();

		// A name with quotes and a backslash comes back as it is.
		const std::string name = "probe \"q\" \\ window";
		Environment environment;
		environment.set["DISPLAY"] = managed.Display();
		ChildProcess terminal;
		ASSERT_TRUE(terminal.Start({"xterm", "-T", name, "-e", "sleep", "60"}, environment))
			<< terminal.Error();
		std::string window = managed.FindWindow("^probe \"q\"");
		ASSERT_FALSE(window.empty());
		EXPECT_EQ(name, managed.WindowName(window));
		EXPECT_TRUE(plain.FindWindow("^probe", 200).empty());

		std::string picture = folder.Sub("screen.png");
		ASSERT_TRUE(managed.Screenshot(picture));
		EXPECT_EQ("1280 1024", ChildProcess::Output({"identify", "-format", "%w %h", picture}));

		terminal.Stop();
		EXPECT_TRUE(managed.WaitForNoWindow("^probe"));
	}
	// Its display number is free again, and a server of another test may
	// take it at once: what must be gone is the process.
	ASSERT_GT(server, 0);
	EXPECT_EQ(kill(server, 0), -1) << "the server " << server << " still runs";
	EXPECT_EQ(errno, ESRCH);
}

}
