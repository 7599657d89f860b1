// The About and help boxes as the user answers them: "Ok" ends the About
// box and nothing follows, "Tovanik" opens the web site once through the
// desktop's URL opener, started directly (a stand-in on PATH records how
// it was called), and the help box shows its text with its one button.
#include "CindralApp.h"
#include "Constants.h"

#include <Alert.h>
#include <Button.h>
#include <Window.h>

#include "Eventually.h"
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
	return run.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

class BoxesTest : public ::testing::Test {
protected:
	TempFolder fFolder;
	std::string fRecord = fFolder.Sub("opened");
	std::string fOldPath = getenv("PATH") != NULL ? getenv("PATH") : "/usr/bin:/bin";
	CindralApp fApp;
	std::future<void> fRun;

	void
	SetUp() override
	{
		// Records each start: its parent, its arguments.
		fFolder.WriteFile("bin/xdg-open",
			"#!/bin/sh\n"
			"{ echo \"parent=$PPID\"; echo \"argc=$#\";"
			" for a in \"$@\"; do echo \"arg=$a\"; done; } >> \"$CINDRAL_OPENED\"\n",
			0755);
		setenv("PATH", (fFolder.Sub("bin") + ":" + fOldPath).c_str(), 1);
		setenv("CINDRAL_OPENED", fRecord.c_str(), 1);
		// The boxes answer through the application's own loop.
		fRun = std::async(std::launch::async, [&] { fApp.Run(); });
	}
	void
	TearDown() override
	{
		fApp.PostMessage(B_QUIT_REQUESTED);
		EXPECT_TRUE(Done(fRun)) << "the application did not quit";
		setenv("PATH", fOldPath.c_str(), 1);
	}
	// The alert other than `besides` once it is on the display.
	BAlert*
	NextAlert(BAlert* besides = NULL)
	{
		BAlert* found = NULL;
		Eventually([&] {
			for (int32 w = 0; w < fApp.CountWindows() && found == NULL; w++) {
				BAlert* alert = dynamic_cast<BAlert*>(fApp.WindowAt(w));
				if (alert != NULL && alert != besides)
					found = alert;
			}
			return found != NULL;
		});
		return found != NULL ? WaitForAlert(found) : NULL;
	}
	int32
	CountAlerts()
	{
		int32 alerts = 0;
		for (int32 i = 0; i < fApp.CountWindows(); i++)
			alerts += dynamic_cast<BAlert*>(fApp.WindowAt(i)) != NULL ? 1 : 0;
		return alerts;
	}
	// Once the answered box is gone, everything it sent the application
	// comes before a request posted now: the help box showing is the proof
	// that the answer was handled.
	void
	WaitUntilAnswerHandled()
	{
		ASSERT_TRUE(Eventually([&] { return CountAlerts() == 0; }));
		fApp.PostMessage(MSG_HELP);
		BAlert* help = NextAlert();
		ASSERT_NE(help, nullptr);
		PressAlertButton(help, 0);
	}
	// What the stand-in recorded, once it has had time to run.
	std::string
	Opened(bool expectSome)
	{
		if (expectSome)
			Eventually([&] { return !ReadWholeFile(fRecord).empty(); });
		// Long enough for a second start to show.
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		return ReadWholeFile(fRecord);
	}
};

} // namespace

TEST_F(BoxesTest, OkAndEscapeEndTheAboutBoxAndNothingFollows)
{
	for (bool escape : {false, true}) {
		SCOPED_TRACE(escape ? "Escape" : "Ok");
		fApp.PostMessage(B_ABOUT_REQUESTED);
		BAlert* alert = NextAlert();
		ASSERT_NE(alert, nullptr);
		alert->Lock();
		EXPECT_STREQ(alert->Title(), "Cindral");
		EXPECT_EQ(alert->Type(), B_INFO_ALERT);
		EXPECT_EQ(std::string(alert->Text()).rfind("Cindral 1.2\n", 0), 0u);
		ASSERT_EQ(alert->CountButtons(), 2);
		EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Tovanik");
		EXPECT_STREQ(alert->ButtonAt(1)->Label(), "OK");
		EXPECT_EQ(alert->DefaultButton(), alert->ButtonAt(1));
		alert->Unlock();

		if (escape) {
			WindowHarness harness(alert);
			FinalKey(harness, B_ESCAPE);
		} else {
			PressAlertButton(alert, 1);
		}
		ASSERT_NO_FATAL_FAILURE(WaitUntilAnswerHandled());
		EXPECT_EQ(Opened(false), "");
	}
}

// The box answers through the application's loop, which stays free
// meanwhile: a second About… brings the open box back instead of another.
TEST_F(BoxesTest, TovanikOpensTheWebSiteOnceWithoutAShell)
{
	fApp.PostMessage(B_ABOUT_REQUESTED);
	BAlert* alert = NextAlert();
	ASSERT_NE(alert, nullptr);
	fApp.PostMessage(B_ABOUT_REQUESTED);
	// Handled in order: once the help box shows, the second About… was
	// handled before it.
	fApp.PostMessage(MSG_HELP);
	BAlert* help = NextAlert(alert);
	ASSERT_NE(help, nullptr);
	help->Lock();
	EXPECT_EQ(help->Type(), B_IDEA_ALERT) << "a second About box";
	help->Unlock();
	EXPECT_EQ(CountAlerts(), 2);
	PressAlertButton(help, 0);
	PressAlertButton(alert, 0);
	EXPECT_EQ(Opened(true),
		"parent=" + std::to_string(getpid()) + "\nargc=1\narg=" + CINDRAL_WEBSITE + "\n");
}

TEST_F(BoxesTest, HelpShowsItsTextWithOneButton)
{
	fApp.PostMessage(MSG_HELP);
	BAlert* alert = NextAlert();
	ASSERT_NE(alert, nullptr);
	alert->Lock();
	EXPECT_STREQ(alert->Title(), "Cindral");
	EXPECT_STREQ(alert->Text(), kHelpText);
	EXPECT_EQ(alert->Type(), B_IDEA_ALERT);
	ASSERT_EQ(alert->CountButtons(), 1);
	EXPECT_STREQ(alert->ButtonAt(0)->Label(), "OK");
	alert->Unlock();
	PressAlertButton(alert, 0);
	ASSERT_NO_FATAL_FAILURE(WaitUntilAnswerHandled());
	EXPECT_EQ(Opened(false), "");
}
