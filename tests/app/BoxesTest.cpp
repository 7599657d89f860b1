// The About and help boxes as the user answers them: "Ok" ends the About
// box and nothing follows, "Tovanik" opens the web site once through the
// desktop's URL opener, started directly (a stand-in on PATH records how
// it was called), and the help box shows its text with its one button.
#include "CindralApp.h"

#include <Alert.h>
#include <Button.h>
#include <Window.h>

#include "TempFolder.h"
#include "AlertDriver.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdlib.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char* kHelpText =
	"You can use Cindral in 3 ways:\n"
	"1. Drop scripts/apps on the icon of Cindral\n"
	"2. Select Cindral in Tracker's Open With...\n"
	"3. Set your individual script/app files to open with Cindral (using the FileType "
	"addon)\n\nYou can specify preferences (working directory, arguments and keep-open) on "
	"a per-file basis, by dropping your script/app in Cindral's window. It has an editor "
	"built into it.";

bool
Done(std::future<void>& run)
{
	return run.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

class BoxesTest : public ::testing::Test {
protected:
	TempFolder fFolder;
	std::string fRecord = fFolder.Sub("opened");
	std::string fOldPath = getenv("PATH") != NULL ? getenv("PATH") : "/usr/bin:/bin";
	CindralApp fApp;

	void SetUp() override
	{
		// Records each start: its parent, its arguments.
		fFolder.WriteFile("bin/xdg-open",
			"#!/bin/sh\n"
			"{ echo \"parent=$PPID\"; echo \"argc=$#\";"
			" for a in \"$@\"; do echo \"arg=$a\"; done; } >> \"$CINDRAL_OPENED\"\n",
			0755);
		setenv("PATH", (fFolder.Sub("bin") + ":" + fOldPath).c_str(), 1);
		setenv("CINDRAL_OPENED", fRecord.c_str(), 1);
	}
	void TearDown() override
	{
		setenv("PATH", fOldPath.c_str(), 1);
		// The main window, built hidden with the application.
		while (fApp.CountWindows() > 0) {
			BWindow* window = fApp.WindowAt(0);
			if (window->Lock())
				window->Quit();
		}
	}
	// What the stand-in recorded, once it has had time to run.
	std::string Opened(bool expectSome)
	{
		for (int i = 0; expectSome && i < 500 && ReadWholeFile(fRecord).empty(); i++)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		// Long enough for a second start to show.
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		return ReadWholeFile(fRecord);
	}
};

} // namespace

TEST_F(BoxesTest, OkEndsTheAboutBoxAndNothingFollows)
{
	std::future<void> run = std::async(std::launch::async, [&] { fApp.AboutRequested(); });
	BAlert* alert = WaitForAlert();
	ASSERT_NE(alert, nullptr);
	alert->Lock();
	EXPECT_STREQ(alert->Title(), "Cindral");
	EXPECT_EQ(alert->Type(), B_INFO_ALERT);
	EXPECT_EQ(std::string(alert->Text()).rfind("Cindral 1.2\n", 0), 0u);
	ASSERT_EQ(alert->CountButtons(), 2);
	EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Tovanik");
	EXPECT_STREQ(alert->ButtonAt(1)->Label(), "Ok");
	EXPECT_EQ(alert->DefaultButton(), alert->ButtonAt(1));
	alert->Unlock();

	PressAlertButton(alert, 1);
	ASSERT_TRUE(Done(run));
	EXPECT_EQ(Opened(false), "");
}

// The box answers through the application's own loop, which stays free
// meanwhile: a second About… brings the open box back instead of another.
TEST_F(BoxesTest, TovanikOpensTheWebSiteOnceWithoutAShell)
{
	std::future<void> run = std::async(std::launch::async, [&] { fApp.Run(); });
	fApp.PostMessage(B_ABOUT_REQUESTED);
	BAlert* alert = WaitForAlert();
	ASSERT_NE(alert, nullptr);
	fApp.PostMessage(B_ABOUT_REQUESTED);
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	int32 alerts = 0;
	for (int32 i = 0; i < fApp.CountWindows(); i++)
		alerts += dynamic_cast<BAlert*>(fApp.WindowAt(i)) != NULL ? 1 : 0;
	EXPECT_EQ(alerts, 1);
	PressAlertButton(alert, 0);
	EXPECT_EQ(Opened(true), "parent=" + std::to_string(getpid()) + "\nargc=1\narg="
		+ CINDRAL_WEBSITE + "\n");
	fApp.PostMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(Done(run));
}

TEST_F(BoxesTest, HelpShowsItsTextWithOneButton)
{
	std::future<void> run = std::async(std::launch::async, [&] { fApp.Help(); });
	BAlert* alert = WaitForAlert();
	ASSERT_NE(alert, nullptr);
	alert->Lock();
	EXPECT_STREQ(alert->Title(), "Cindral");
	EXPECT_STREQ(alert->Text(), kHelpText);
	EXPECT_EQ(alert->Type(), B_IDEA_ALERT);
	ASSERT_EQ(alert->CountButtons(), 1);
	EXPECT_STREQ(alert->ButtonAt(0)->Label(), "I see");
	alert->Unlock();
	PressAlertButton(alert, 0);
	ASSERT_TRUE(Done(run));
	EXPECT_EQ(Opened(false), "");
}
