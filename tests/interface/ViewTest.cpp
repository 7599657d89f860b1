// The view tree: frames and bounds, resizing modes, attachment hooks, and
// messages passed up the parent chain to the window.
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks that geometry, hooks and messages travel through a tree of views in the right direction
// and order. Resizes and attachment start at the top and reach the descendants; recording views
// append each hook call to one shared list, so the tests compare the order of calls too. A test
// that reads the list clears it after building its tree, just before the step it checks. Messages
// go the other way, from an inner view through its parents to a window that may delete views they
// passed.
std::vector<std::string> sEvents;

class RecordingView : public BView {
public:
	RecordingView(BRect frame, const char* name, uint32 mode, uint32 flags = 0)
		: BView(frame, name, mode, flags)
	{
	}

	void
	AttachedToWindow() override
	{
		sEvents.push_back(std::string("attached ") + Name());
	}
	void
	AllAttached() override
	{
		sEvents.push_back(std::string("all ") + Name());
	}
	void
	FrameResized(float w, float h) override
	{
		// The hook is given right minus left and bottom minus top, one less than the count of
		// pixels.
		sEvents.push_back(std::string("resized ") + Name() + " " + std::to_string((int)w) + "x"
			+ std::to_string((int)h));
	}
};

} // namespace

TEST(ViewTest, FramesAndBoundsAreInclusive)
{
	BView view(BRect(5, 10, 330, 155), "v", B_FOLLOW_NONE, 0);
	EXPECT_EQ(view.Frame(), BRect(5, 10, 330, 155));
	EXPECT_EQ(view.Bounds(), BRect(0, 0, 325, 145));
	view.MoveTo(7, 8);
	// Sets the extent, not the pixel count: the right edge becomes 7 + 100 and the bottom 8 + 50.
	view.ResizeTo(100, 50);
	EXPECT_EQ(view.Frame(), BRect(7, 8, 107, 58));
	EXPECT_EQ(view.ConvertToParent(BPoint(1, 2)), BPoint(8, 10));
}

// Each edge follows the parent's edge its nibble names, when the parent
// grows by 40 x 20.
TEST(ViewTest, ResizingModesFollowTheParent)
{
	struct Case {
		uint32 mode;
		// Following the right edge alone moves both sides by 40, 10 to 50 and 50 to 90; following
		// left and right moves only the right side. Centring moves the view by half the growth, 20
		// across and 10 down.
		BRect expected;
	} cases[] = {
		{B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 50, 30)},
		{B_FOLLOW_NONE, BRect(10, 10, 50, 30)},
		{B_FOLLOW_ALL_SIDES, BRect(10, 10, 90, 50)},
		{B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(50, 10, 90, 30)},
		{B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 90, 30)},
		{B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(10, 30, 50, 50)},
		{B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(10, 10, 50, 50)},
		{B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(30, 20, 70, 40)},
	};
	for (const Case& c : cases) {
		// A new parent for each case, so growth does not add up. It deletes its child when it goes
		// out of scope, which is why the child is on the heap.
		BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
		BView* child = new BView(BRect(10, 10, 50, 30), "child", c.mode, 0);
		parent.AddChild(child);
		parent.ResizeBy(40, 20);
		EXPECT_EQ(child->Frame(), c.expected) << std::hex << "mode 0x" << c.mode;
	}
}

TEST(ViewTest, WindowResizeReachesGrandchildrenWithFrameEventsOnly)
{
	sEvents.clear();
	BWindow* window = new BWindow(BRect(100, 100, 436, 260), "resize", B_TITLED_WINDOW, 0);
	RecordingView* box =
		new RecordingView(BRect(1, 22, 336, 160), "box", B_FOLLOW_ALL_SIDES, B_FRAME_EVENTS);
	// Has no B_FRAME_EVENTS: it must be resized and pass the change on to inner without being told
	// itself.
	RecordingView* quiet = new RecordingView(BRect(5, 5, 330, 130), "quiet", B_FOLLOW_ALL_SIDES);
	RecordingView* inner = new RecordingView(
		BRect(5, 5, 100, 20), "inner", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_FRAME_EVENTS);
	quiet->AddChild(inner);
	box->AddChild(quiet);
	window->AddChild(box);
	sEvents.clear();

	window->Lock();
	window->ResizeBy(64, 0);
	window->Unlock();
	EXPECT_EQ(box->Frame(), BRect(1, 22, 400, 160));
	EXPECT_EQ(quiet->Frame(), BRect(5, 5, 394, 130));
	// Only the right edge follows, 100 + 64; the top-following height stays. The recorded size is
	// therefore 164 - 5 by 20 - 5, and inner reports before box, the child ahead of its ancestor.
	EXPECT_EQ(inner->Frame(), BRect(5, 5, 164, 20));
	// Only views with B_FRAME_EVENTS hear of it.
	EXPECT_EQ(sEvents, (std::vector<std::string> {"resized inner 159x15", "resized box 399x138"}));
	window->Lock();
	// Quit must be called with the window locked. It deletes the window and the views in it, so
	// nothing may touch them or unlock afterwards.
	window->Quit();
}

TEST(ViewTest, AllAttachedComesAfterEveryChildIsAttached)
{
	BWindow* window = new BWindow(BRect(0, 0, 200, 100), "attach", B_TITLED_WINDOW, 0);
	RecordingView* parent = new RecordingView(BRect(0, 0, 100, 100), "parent", 0);
	parent->AddChild(new RecordingView(BRect(0, 0, 10, 10), "first", 0));
	parent->AddChild(new RecordingView(BRect(0, 0, 10, 10), "second", 0));
	sEvents.clear();
	window->AddChild(parent);
	// AttachedToWindow runs from the parent down, AllAttached from the children up, so a parent's
	// AllAttached can rely on its whole subtree.
	EXPECT_EQ(sEvents,
		(std::vector<std::string> {"attached parent", "attached first", "attached second",
			"all first", "all second", "all parent"}));
	EXPECT_EQ(parent->Window(), window);
	// A view added straight to the window reports no parent.
	EXPECT_EQ(parent->Parent(), nullptr);
	EXPECT_EQ(parent->ChildAt(1)->Parent(), parent);
	EXPECT_EQ(window->FindView("second"), parent->ChildAt(1));

	BView* second = parent->ChildAt(1);
	EXPECT_TRUE(second->RemoveSelf());
	EXPECT_EQ(second->Window(), nullptr);
	EXPECT_EQ(second->Looper(), nullptr);
	EXPECT_EQ(parent->CountChildren(), 1);
	// Once removed, the view belongs to the caller; the window's Quit no longer deletes it.
	delete second;
	window->Lock();
	window->Quit();
}

namespace {

const uint32 kMsgDone = 0x646F6E65;  // 'done'
const uint32 kMsgOther = 0x6F746872; // 'othr'

// Like the editor: hands what it does not take to its parent, and touches
// nothing of itself afterwards.
class EditorLikeView : public BView {
public:
	EditorLikeView(bool* destroyed)
		: BView(BRect(5, 5, 100, 100), "editor", B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
		  fDestroyed(destroyed)
	{
	}
	~EditorLikeView() override { *fDestroyed = true; }

	void
	MessageReceived(BMessage* message) override
	{
		// Must stay the last statement: the window may have deleted this view by the time the call
		// returns.
		BView::MessageReceived(message);
	}

private:
	bool* fDestroyed;
};

class ChainWindow : public BWindow {
public:
	ChainWindow()
		: BWindow(BRect(50, 50, 250, 200), "chain", B_TITLED_WINDOW, 0)
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		received.push_back(message->what);
		if (message->what == kMsgDone && editor != NULL) {
			// Runs while the MessageReceived calls of the views below are still on the stack. The
			// view is detached first, so background keeps no pointer to it, and deleting it takes
			// its child control along.
			editor->RemoveSelf();
			delete editor;
			// A later kMsgDone then goes to BWindow instead of deleting the view twice.
			editor = NULL;
			return;
		}
		BWindow::MessageReceived(message);
	}

	BView* editor = NULL;
	std::vector<uint32> received;
};

} // namespace

TEST(ViewTest, UnhandledMessagesClimbToTheWindowWhichMayDeleteTheSender)
{
	bool destroyed = false;
	ChainWindow* window = new ChainWindow;
	BView* background = new BView(BRect(0, 0, 200, 150), "background", B_FOLLOW_ALL_SIDES, 0);
	EditorLikeView* editor = new EditorLikeView(&destroyed);
	BView* control = new BView(BRect(5, 5, 50, 25), "control", B_FOLLOW_NONE, B_NAVIGABLE);
	editor->AddChild(control);
	background->AddChild(editor);
	window->AddChild(background);
	window->editor = editor;

	WindowHarness harness(window);
	ASSERT_TRUE(harness.Show());
	// Posted to the innermost view, as a control's target would be.
	window->PostMessage(kMsgOther, control);
	// Has to come second: handling it destroys control, the target of both messages.
	window->PostMessage(kMsgDone, control);
	ASSERT_TRUE(harness.Sync());

	EXPECT_TRUE(destroyed);
	window->Lock();
	EXPECT_EQ(window->received, (std::vector<uint32> {kMsgOther, kMsgDone}));
	EXPECT_EQ(window->FindView("editor"), nullptr);
	EXPECT_EQ(background->CountChildren(), 0);
	window->Unlock();
	harness.Quit();
}
