// Check boxes as a user meets them: a click flips the value once and sends
// one message to the target; setting the value from code sends nothing; a
// disabled box ignores clicks and Space and draws its label greyed.
#include <CheckBox.h>
#include <Window.h>

#include "RecordingWindow.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

namespace {

const uint32 kToggle = 0x746F676C; // 'togl'

// A view that keeps the messages sent to it, to check delivery to a target
// that is not the window.
class TargetView : public BView {
public:
	TargetView(BRect frame)
		: BView(frame, "target", B_FOLLOW_NONE, 0)
	{
	}
	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kToggle) {
			count++;
			void* source = NULL;
			message->FindPointer("source", &source);
			lastSource = source;
			return;
		}
		BView::MessageReceived(message);
	}
	int count = 0;
	void* lastSource = NULL;
};

struct Sample {
	RecordingWindow* window = new RecordingWindow;
	BCheckBox* box =
		new BCheckBox(BRect(10, 10, 150, 30), "keep_open", "Keep open", new BMessage(kToggle));
	TargetView* target = new TargetView(BRect(200, 10, 210, 20));
	WindowHarness harness {window};

	Sample()
	{
		window->AddChild(box);
		window->AddChild(target);
	}
	~Sample() { harness.Quit(); }
	int32
	Value()
	{
		window->Lock();
		int32 value = box->Value();
		window->Unlock();
		return value;
	}
};

// The darkest pixel of a rectangle, as a grey level: where a label's text is.
int
Darkest(const WindowHarness& harness, int left, int top, int right, int bottom)
{
	int darkest = 255;
	for (int y = top; y <= bottom; y++) {
		for (int x = left; x <= right; x++) {
			rgb_color c = harness.Pixel(x, y);
			darkest = std::min(darkest, (c.red + c.green + c.blue) / 3);
		}
	}
	return darkest;
}

} // namespace

TEST(CheckBoxTest, ClickFlipsOnceAndSendsOneMessageToTheWindow)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(40, 20));
	s.harness.Sync();
	EXPECT_EQ(s.Value(), B_CONTROL_ON);
	std::vector<BMessage> sent = s.window->Received(kToggle);
	ASSERT_EQ(sent.size(), 1u);
	void* source = NULL;
	EXPECT_EQ(sent[0].FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, s.box);
	EXPECT_TRUE(sent[0].HasData("when", B_INT64_TYPE));

	s.harness.Click(BPoint(40, 20));
	s.harness.Sync();
	EXPECT_EQ(s.Value(), B_CONTROL_OFF);
	EXPECT_EQ(s.window->Count(kToggle), 2u);
}

TEST(CheckBoxTest, PressInsideReleaseOutsideChangesNothing)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.MouseDown(BPoint(40, 20));
	s.harness.MoveMouse(BPoint(180, 60));
	s.harness.MouseUp(BPoint(180, 60));
	s.harness.Sync();
	EXPECT_EQ(s.Value(), B_CONTROL_OFF);
	EXPECT_EQ(s.window->Count(kToggle), 0u);
}

TEST(CheckBoxTest, MessageGoesToTheTargetHandler)
{
	Sample s;
	s.box->SetTarget(s.target);
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(40, 20));
	s.harness.Sync();
	EXPECT_EQ(s.target->count, 1);
	EXPECT_EQ(s.target->lastSource, s.box);
	EXPECT_EQ(s.window->Count(kToggle), 0u);
}

TEST(CheckBoxTest, SetValueFromCodeSendsNothing)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.window->Lock();
	s.box->SetValue(B_CONTROL_ON);
	s.box->SetValue(B_CONTROL_OFF);
	s.box->SetValue(B_CONTROL_ON);
	s.window->Unlock();
	s.harness.Sync();
	EXPECT_EQ(s.Value(), B_CONTROL_ON);
	EXPECT_EQ(s.window->Count(kToggle), 0u);
}

TEST(CheckBoxTest, SpaceTogglesTheFocusedBox)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.PressKey(B_TAB);
	s.harness.PressKey(' ');
	s.harness.Sync();
	EXPECT_EQ(s.Value(), B_CONTROL_ON);
	EXPECT_EQ(s.window->Count(kToggle), 1u);
}

TEST(CheckBoxTest, DisabledBoxIgnoresInputAndDrawsGreyed)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	// The label's text starts past the box and the gap.
	int enabledInk = Darkest(s.harness, 30, 12, 100, 28);

	s.window->Lock();
	s.box->SetEnabled(false);
	s.window->Unlock();
	s.harness.Click(BPoint(40, 20));
	s.harness.PressKey(B_TAB);
	s.harness.PressKey(' ');
	s.harness.Sync();
	EXPECT_EQ(s.Value(), B_CONTROL_OFF);
	EXPECT_EQ(s.window->Count(kToggle), 0u);

	int disabledInk = Darkest(s.harness, 30, 12, 100, 28);
	EXPECT_LT(enabledInk, 40);
	EXPECT_GT(disabledInk, 80) << "a disabled label is drawn greyed";
	EXPECT_LT(disabledInk, 200) << "but still drawn";

	s.window->Lock();
	s.box->SetEnabled(true);
	s.window->Unlock();
	s.harness.Click(BPoint(40, 20));
	s.harness.Sync();
	EXPECT_EQ(s.Value(), B_CONTROL_ON);
}
