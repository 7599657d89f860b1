// Windows on the headless display: their place, size limits, the close box,
// keyboard focus and shortcuts, and drops.
#include <Application.h>
#include <Entry.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "HeadlessBackend.h"
#include "TempFolder.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Plays the user at a headless display, moving, resizing, closing, typing and dropping files, and
// checks what windows and views make of it. Messages that a view or the window takes are copied
// into one shared list and typed keys into another; a test clears the lists it reads once its
// window is up. Geometry is compared on both sides, in the window's own frame and in the place the
// display holds. Calls made on the window itself from a test are wrapped in its lock.
const uint32 kMsgShortcut = 0x73687274; // 'shrt'

// Holds copies of what the tests compare, as the message itself does not outlive its dispatch.
struct Received {
	std::string view;
	uint32 what;
	bool dropped;
	BPoint dropPoint;
	std::vector<std::string> names;
};

std::vector<Received> sReceived;
std::vector<std::string> sKeys;

void
record(const char* who, BMessage* message)
{
	Received r {who, message->what, message->WasDropped(), message->DropPoint(), {}};
	entry_ref ref;
	// Stops at the first index without a ref, so names keep the order of the drop and stay empty
	// for a message without refs.
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
		r.names.push_back(ref.name);
	sReceived.push_back(r);
}

// Takes drops of refs only when asked to; otherwise hands them on.
class DropView : public BView {
public:
	DropView(BRect frame, const char* name, bool takes, uint32 flags = 0)
		: BView(frame, name, B_FOLLOW_NONE, flags),
		  fTakes(takes)
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == B_SIMPLE_DATA && fTakes) {
			record(Name(), message);
			return;
		}
		// An undeclined drop ends above; from here the message climbs through the parents to the
		// window.
		BView::MessageReceived(message);
	}
	void
	KeyDown(const char* bytes, int32) override
	{
		// A character of several bytes arrives in one call. Tab never shows up among the keys the
		// tests expect, as moving the focus uses it up before the view is asked.
		sKeys.push_back(std::string(Name()) + ":" + bytes);
	}

private:
	bool fTakes;
};

class SampleWindow : public BWindow {
public:
	SampleWindow(uint32 flags = 0)
		: BWindow(BRect(300, 200, 636, 360), "Sample", B_TITLED_WINDOW, flags)
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == B_SIMPLE_DATA || message->what == kMsgShortcut) {
			record("window", message);
			return;
		}
		BWindow::MessageReceived(message);
	}
	bool
	QuitRequested() override
	{
		quitRequests++;
		// Refuses by default, so a click on the close box is counted and the window stays.
		return allowQuit;
	}

	// Raised in the window's thread and read in the test's, hence atomic.
	std::atomic<int> quitRequests {0};
	bool allowQuit = false;
};

} // namespace

TEST(WindowTest, FrameIsTheContentAreaAndSizeLimitsHold)
{
	SampleWindow* window = new SampleWindow(B_NOT_V_RESIZABLE);
	WindowHarness harness(window);
	window->Lock();
	// The flag restrains the user, not the program: the height still goes from 160 to 182.
	window->ResizeBy(0, 22);
	// The present size, 336 by 182, lies within these limits, so setting them changes nothing yet.
	window->SetSizeLimits(336, 800, 100, 15000);
	EXPECT_EQ(window->Frame(), BRect(300, 200, 636, 382));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 336, 182));
	window->Unlock();
	ASSERT_TRUE(harness.Show());

	int32 x, y, width, height;
	harness.Display()->GetPlace(&x, &y, &width, &height);
	EXPECT_EQ(x, 300);
	EXPECT_EQ(y, 200);
	// The display counts pixels, one more than the window's extent: 336 + 1 and 182 + 1.
	EXPECT_EQ(width, 337);
	EXPECT_EQ(height, 183);
	EXPECT_EQ(harness.FrameWidth(), 337);
	EXPECT_EQ(harness.FrameHeight(), 183);

	// The user drags beyond the limits and tries to change the height: the
	// window keeps within 336..800 wide and its own height.
	struct Case {
		// The request is in pixels, the expected width an extent. So 500 pixels give 499, while
		// 1200 is cut to an extent of 800, which is 801 pixels, and 100 is raised to 336, which is
		// 337.
		int32 width, height;
		float expectedWidth;
	} cases[] = {{1200, 400, 800}, {100, 50, 336}, {500, 183, 499}};
	for (const Case& c : cases) {
		harness.ResizeByUser(c.width, c.height);
		window->Lock();
		EXPECT_EQ(window->Bounds(), BRect(0, 0, c.expectedWidth, 182)) << c.width;
		window->Unlock();
		harness.Display()->GetPlace(&x, &y, &width, &height);
		EXPECT_EQ(width, (int32)c.expectedWidth + 1);
		EXPECT_EQ(height, 183);
		EXPECT_EQ(harness.FrameWidth(), (int32)c.expectedWidth + 1);
	}

	window->Lock();
	window->MoveTo(10, 20);
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(10, 20));
	window->Unlock();
	harness.Display()->GetPlace(&x, &y, &width, &height);
	EXPECT_EQ(x, 10);
	EXPECT_EQ(y, 20);
	harness.Quit();
}

TEST(WindowTest, CloseBoxAsksQuitRequested)
{
	SampleWindow* window = new SampleWindow;
	WindowHarness harness(window);
	ASSERT_TRUE(harness.Show());
	harness.Close();
	// The count is read only after the window has had its turn to handle the click.
	ASSERT_TRUE(harness.Sync());
	EXPECT_EQ(window->quitRequests.load(), 1);
	EXPECT_TRUE(harness.Display()->IsVisible());
	harness.Quit();
}

TEST(WindowTest, TabMovesFocusAndShortcutsAndEnterGoToTheirTargets)
{
	SampleWindow* window = new SampleWindow;
	BView* box = new BView(BRect(0, 0, 336, 160), "box", B_FOLLOW_ALL_SIDES, 0);
	box->AddChild(new DropView(BRect(5, 5, 50, 20), "first", false, B_NAVIGABLE));
	// Lacks B_NAVIGABLE, so Tab must pass over it.
	box->AddChild(new DropView(BRect(5, 25, 50, 40), "plain", false, 0));
	box->AddChild(new DropView(BRect(5, 45, 50, 60), "second", false, B_NAVIGABLE));
	window->AddChild(box);
	// Command is implied and needs no modifier here, and the capital S also matches the small s
	// pressed below.
	window->AddShortcut('S', 0, new BMessage(kMsgShortcut));
	WindowHarness harness(window);
	ASSERT_TRUE(harness.Show());
	sKeys.clear();
	sReceived.clear();

	// Nothing has the focus at first, so Tab goes to first, then second, then wraps round to
	// first. Shift and Tab from there wraps backwards to second, which keeps the focus for the
	// shortcut keys.
	harness.PressKey(B_TAB);
	harness.Type("a");
	harness.PressKey(B_TAB);
	harness.Type("\xc3\xa9"); // é, one character
	harness.PressKey(B_TAB);
	harness.Type("b");
	harness.PressKey(B_TAB, B_SHIFT_KEY);
	harness.Type("c");
	EXPECT_EQ(
		sKeys, (std::vector<std::string> {"first:a", "second:\xc3\xa9", "first:b", "second:c"}));

	// Ctrl (the Command key) + s is the window's shortcut; the focus view
	// does not see it, but it sees Command keys that are nobody's shortcut.
	sKeys.clear();
	harness.PressKey('s', B_COMMAND_KEY | B_CONTROL_KEY);
	harness.PressKey('x', B_COMMAND_KEY | B_CONTROL_KEY);
	// Asserted, not just expected, because the next line indexes the list.
	ASSERT_EQ(sReceived.size(), 1u);
	EXPECT_EQ(sReceived[0].what, (uint32)kMsgShortcut);
	EXPECT_EQ(sKeys, (std::vector<std::string> {"second:x"}));
	harness.Quit();
}

TEST(WindowTest, DropsReachTheViewUnderThePointerOrClimbToTheWindow)
{
	TempFolder folder;
	std::string first = folder.WriteFile("first.sh", "#!/bin/sh\n");
	// The space in the name shows that refs carry it whole.
	std::string second = folder.WriteFile("second file", "x");

	SampleWindow* window = new SampleWindow;
	BView* background = new BView(BRect(0, 0, 336, 160), "background", B_FOLLOW_ALL_SIDES, 0);
	background->AddChild(new DropView(BRect(10, 10, 100, 100), "taker", true));
	background->AddChild(new DropView(BRect(200, 10, 300, 100), "passer", false));
	window->AddChild(background);
	WindowHarness harness(window);
	ASSERT_TRUE(harness.Show());
	sReceived.clear();

	harness.Drop({first, second}, BPoint(20, 30));
	// Lands on passer, which declines it; background has no use for it either, so it ends at the
	// window.
	harness.Drop({second}, BPoint(250, 50));
	// Lies below both small views, so background is the view hit and hands it on.
	harness.Drop({first}, BPoint(150, 140));

	ASSERT_EQ(sReceived.size(), 3u);
	EXPECT_EQ(sReceived[0].view, "taker");
	EXPECT_EQ(sReceived[0].what, (uint32)B_SIMPLE_DATA);
	EXPECT_TRUE(sReceived[0].dropped);
	// The point stays as it was dropped, not turned into taker's own coordinates, which would be
	// (10, 20).
	EXPECT_EQ(sReceived[0].dropPoint, BPoint(20, 30));
	EXPECT_EQ(sReceived[0].names, (std::vector<std::string> {"first.sh", "second file"}));
	EXPECT_EQ(sReceived[1].view, "window");
	EXPECT_EQ(sReceived[1].names, (std::vector<std::string> {"second file"}));
	EXPECT_EQ(sReceived[2].view, "window");
	EXPECT_EQ(sReceived[2].names, (std::vector<std::string> {"first.sh"}));
	harness.Quit();
}
