// Alerts as a program runs them: Go() blocks the calling thread until a
// button is pressed, returns that button's index, and the alert is gone.
// The test presses buttons as a user does: it finds the alert among the
// application's windows and clicks through the headless display.
#include <Alert.h>
#include <Application.h>
#include <Button.h>

#include "AlertDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

struct AlertRun {
	std::future<int32> result;

	explicit AlertRun(BAlert* alert)
		: result(std::async(std::launch::async, [alert] { return alert->Go(); }))
	{
	}
	bool
	Finished()
	{
		return result.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
	}
};

class AlertTest : public ::testing::Test {
protected:
	BApplication fApp {"application/x-vnd.cindral-alert-test"};
};

} // namespace

TEST_F(AlertTest, GoReturnsTheIndexOfTheClickedButton)
{
	for (int32 pressed = 0; pressed < 3; pressed++) {
		BAlert* alert = new BAlert("Cindral", "Three buttons", "One", "Two", "Three");
		AlertRun run(alert);
		ASSERT_EQ(WaitForAlert(alert), alert);
		EXPECT_EQ(alert->CountButtons(), 3);
		WindowHarness harness(alert);
		FinalClick(harness, ButtonMiddle(alert, pressed));
		ASSERT_TRUE(run.Finished());
		EXPECT_EQ(run.result.get(), pressed);
		for (int i = 0; i < 6000 && be_app->CountWindows() > 0; i++)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		EXPECT_EQ(be_app->CountWindows(), 0) << "the alert deleted itself";
	}
}

TEST_F(AlertTest, ButtonsStandLeftToRightAndTheLastIsDefault)
{
	BAlert* alert = new BAlert("Cindral", "About", "Tovanik", "Ok");
	AlertRun run(alert);
	ASSERT_EQ(WaitForAlert(alert), alert);
	BPoint first = ButtonMiddle(alert, 0);
	BPoint second = ButtonMiddle(alert, 1);
	EXPECT_LT(first.x, second.x);
	EXPECT_EQ(first.y, second.y);
	alert->Lock();
	bool lastIsDefault = alert->DefaultButton() == alert->ButtonAt(1);
	float widthOfOk = alert->ButtonAt(1)->Bounds().Width();
	float widthOfFirst = alert->ButtonAt(0)->Bounds().Width();
	alert->Unlock();
	EXPECT_TRUE(lastIsDefault);
	EXPECT_GE(widthOfFirst, 74) << "usual width for a short label";
	EXPECT_GT(widthOfOk, widthOfFirst) << "the default button's ring";

	WindowHarness harness(alert);
	FinalKey(harness, B_ENTER);
	ASSERT_TRUE(run.Finished());
	EXPECT_EQ(run.result.get(), 1);
}

TEST_F(AlertTest, EnterAfterTabPressesTheButtonTabReached)
{
	BAlert* alert = new BAlert("Cindral", "About", "Tovanik", "Ok");
	AlertRun run(alert);
	ASSERT_EQ(WaitForAlert(alert), alert);
	WindowHarness harness(alert);
	// The focus goes to the first button, and Enter presses it, as it
	// would in any other program's box.
	harness.PressKey(B_TAB);
	FinalKey(harness, B_ENTER);
	ASSERT_TRUE(run.Finished());
	EXPECT_EQ(run.result.get(), 0);
}

TEST_F(AlertTest, EscapeAnswersOnlyWhereItIsSafe)
{
	// One button: Escape presses it.
	BAlert* help = new BAlert("Cindral", "You can use Cindral in 3 ways:\n1. Drop scripts", "I see",
		NULL, NULL, B_WIDTH_AS_USUAL, B_IDEA_ALERT);
	AlertRun helpRun(help);
	ASSERT_EQ(WaitForAlert(help), help);
	WindowHarness helpHarness(help);
	helpHarness.SavePng(std::string(CINDRAL_BUILD_DIR) + "/tests/interface/AlertTest-help.png");
	FinalKey(helpHarness, B_ESCAPE);
	ASSERT_TRUE(helpRun.Finished());
	EXPECT_EQ(helpRun.result.get(), 0);

	// Several buttons: Escape would have to guess, so it does nothing
	// unless the program named a button for it.
	BAlert* about = new BAlert("Cindral", "About", "Tovanik", "Ok");
	AlertRun aboutRun(about);
	ASSERT_EQ(WaitForAlert(about), about);
	WindowHarness aboutHarness(about);
	aboutHarness.PressKey(B_ESCAPE);
	aboutHarness.Sync();
	EXPECT_EQ(
		aboutRun.result.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
	about->Lock();
	about->SetShortcut(1, B_ESCAPE);
	about->Unlock();
	FinalKey(aboutHarness, B_ESCAPE);
	ASSERT_TRUE(aboutRun.Finished());
	EXPECT_EQ(aboutRun.result.get(), 1);
}

TEST_F(AlertTest, LongTextWrapsAndTheWindowGrowsToHoldIt)
{
	BAlert* shortAlert = new BAlert("Cindral", "Short", "Ok");
	BAlert* longAlert = new BAlert("Cindral",
		"You can specify preferences (working directory, arguments and keep-open) on a "
		"per-file basis, by dropping your script/app in Cindral's window. It has an editor "
		"built into it.",
		"Ok");
	float shortHeight = shortAlert->Bounds().Height();
	float longHeight = longAlert->Bounds().Height();
	EXPECT_EQ(longAlert->Bounds().Width(), shortAlert->Bounds().Width());
	EXPECT_GT(longHeight, shortHeight + 30);
	// Never shown: the alerts go without Go().
	shortAlert->Lock();
	shortAlert->Quit();
	longAlert->Lock();
	longAlert->Quit();
}

// An alert is a dialog of the application's first shown window: centred on
// it, closed by its close box as by the button Escape presses (and not at
// all without one), and gone with that window.
TEST_F(AlertTest, ADialogOfTheWindowItStandsOver)
{
	BWindow* window = new BWindow(BRect(200, 150, 699, 549), "Main", B_TITLED_WINDOW, 0);
	WindowHarness main(window);
	ASSERT_TRUE(main.Show());

	BAlert* help = new BAlert("Cindral", "One button", "I see");
	AlertRun helpRun(help);
	ASSERT_EQ(WaitForAlert(help), help);
	help->Lock();
	BRect box = help->Frame();
	help->Unlock();
	EXPECT_NEAR((box.left + box.right) / 2, (200 + 699) / 2.0, 1);
	EXPECT_NEAR((box.top + box.bottom) / 2, (150 + 549) / 2.0, 1);
	WindowHarness helpHarness(help);
	helpHarness.Close();
	ASSERT_TRUE(helpRun.Finished());
	EXPECT_EQ(helpRun.result.get(), 0);

	// Two buttons and none for Escape: the close box does nothing, but the
	// alert goes when its window does, no button pressed.
	BAlert* ask = new BAlert("Cindral", "Two buttons", "Delete", "Keep");
	AlertRun askRun(ask);
	ASSERT_EQ(WaitForAlert(ask), ask);
	WindowHarness askHarness(ask);
	askHarness.Close();
	askHarness.Sync();
	EXPECT_EQ(askRun.result.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
	main.Quit();
	ASSERT_TRUE(askRun.Finished());
	EXPECT_EQ(askRun.result.get(), -1);
	for (int i = 0; i < 500 && be_app->CountWindows() > 0; i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_EQ(be_app->CountWindows(), 0) << "the alert outlived its window";
}
