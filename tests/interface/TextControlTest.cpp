// The text field as a user types into it: UTF-8 input, caret keys,
// selection by Shift and by dragging, the clipboard, Tab between fields,
// the divider, and nothing drawn past the field's edges.
#include <TextControl.h>
#include <Window.h>

#include "HeadlessBackend.h"
#include "RecordingWindow.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const uint32 kDirChanged = 0x64697263; // 'dirc'

struct Sample {
	RecordingWindow* window = new RecordingWindow;
	BTextControl* dir = new BTextControl(
		BRect(5, 60, 318, 80), "Working dir", "Working dir", "", new BMessage(kDirChanged));
	BTextControl* args =
		new BTextControl(BRect(5, 85, 318, 105), "Arguments", "Arguments", "", NULL);
	WindowHarness harness {window};

	Sample()
	{
		dir->SetDivider(75);
		args->SetDivider(75);
		window->AddChild(dir);
		window->AddChild(args);
	}
	~Sample() { harness.Quit(); }

	std::string
	Text(BTextControl* control)
	{
		window->Lock();
		std::string text = control->Text();
		window->Unlock();
		return text;
	}
	std::string
	Selection(BTextControl* control)
	{
		window->Lock();
		int32 start = 0;
		int32 end = 0;
		control->GetSelection(&start, &end);
		std::string text = std::string(control->Text()).substr(start, end - start);
		window->Unlock();
		return text;
	}
	void
	Locked(const std::function<void()>& action)
	{
		window->Lock();
		action();
		window->Unlock();
	}
	BTextControl*
	Focus()
	{
		window->Lock();
		BView* focus = window->CurrentFocus();
		window->Unlock();
		return dynamic_cast<BTextControl*>(focus);
	}
	// The x where the text starts, in window coordinates.
	float
	TextLeft()
	{
		return 5 + 75 + 3;
	}
	float
	Width(const char* text)
	{
		window->Lock();
		float width = dir->StringWidth(text);
		window->Unlock();
		return width;
	}
};

} // namespace

TEST(TextControlTest, TypingAndCaretKeysByCharacter)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(200, 70));
	s.harness.Type("caf\xC3\xA9 \xE2\x82\xAC");
	EXPECT_EQ(s.Text(s.dir), "caf\xC3\xA9 \xE2\x82\xAC");

	s.harness.PressKey(B_BACKSPACE);
	s.harness.PressKey(B_LEFT_ARROW);
	s.harness.PressKey(B_LEFT_ARROW);
	s.harness.Type("x");
	EXPECT_EQ(s.Text(s.dir), "cafx\xC3\xA9 ");
	s.harness.PressKey(B_DELETE);
	EXPECT_EQ(s.Text(s.dir), "cafx ");
	s.harness.PressKey(B_HOME);
	s.harness.Type("[");
	s.harness.PressKey(B_END);
	s.harness.Type("]");
	EXPECT_EQ(s.Text(s.dir), "[cafx ]");
	EXPECT_EQ(s.Text(s.args), "") << "the other field got nothing";
}

TEST(TextControlTest, ShiftArrowsAndDraggingSelect)
{
	Sample s;
	s.dir->SetText("hello world");
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(300, 70));
	s.harness.PressKey(B_HOME);
	for (int i = 0; i < 5; i++)
		s.harness.PressKey(B_RIGHT_ARROW, B_SHIFT_KEY);
	EXPECT_EQ(s.Selection(s.dir), "hello");
	s.harness.Type("bye");
	EXPECT_EQ(s.Text(s.dir), "bye world");

	// Drag from the start of "world" to past the end.
	float start = s.TextLeft() + s.Width("bye ");
	s.harness.MouseDown(BPoint(start, 70));
	s.harness.MoveMouse(BPoint(start + 20, 70));
	s.harness.MoveMouse(BPoint(310, 70));
	s.harness.MouseUp(BPoint(310, 70));
	EXPECT_EQ(s.Selection(s.dir), "world");

	// A click places the caret between the letters it falls between.
	s.harness.Click(BPoint(s.TextLeft() + s.Width("by") + 1, 70));
	s.harness.Type("-");
	EXPECT_EQ(s.Text(s.dir), "by-e world");
}

TEST(TextControlTest, ClipboardCopyCutPasteWithTheCommandKey)
{
	Sample s;
	s.dir->SetText("/boot/home");
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(300, 70));
	s.harness.PressKey('a', B_COMMAND_KEY);
	s.harness.PressKey('c', B_COMMAND_KEY);
	EXPECT_EQ(cindral::HeadlessBackend::Instance()->ClipboardText(), "/boot/home");

	s.harness.Click(BPoint(300, 95));
	s.harness.PressKey('v', B_COMMAND_KEY);
	s.harness.PressKey('v', B_COMMAND_KEY);
	EXPECT_EQ(s.Text(s.args), "/boot/home/boot/home");

	s.harness.PressKey(B_HOME);
	for (int i = 0; i < 5; i++)
		s.harness.PressKey(B_RIGHT_ARROW, B_SHIFT_KEY);
	s.harness.PressKey('x', B_COMMAND_KEY);
	EXPECT_EQ(s.Text(s.args), "/home/boot/home");
	EXPECT_EQ(cindral::HeadlessBackend::Instance()->ClipboardText(), "/boot");

	// What another program put there, line breaks and all, pastes as one line.
	cindral::HeadlessBackend::Instance()->SetClipboardText("a\nb");
	s.harness.PressKey(B_END);
	s.harness.PressKey('v', B_COMMAND_KEY);
	EXPECT_EQ(s.Text(s.args), "/home/boot/homea b");
}

TEST(TextControlTest, TabAndShiftTabMoveBetweenFields)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.PressKey(B_TAB);
	EXPECT_EQ(s.Focus(), s.dir);
	s.harness.PressKey(B_TAB);
	EXPECT_EQ(s.Focus(), s.args);
	s.harness.Type("a1");
	s.harness.PressKey(B_TAB, B_SHIFT_KEY);
	EXPECT_EQ(s.Focus(), s.dir);
	s.harness.Type("d1");
	EXPECT_EQ(s.Text(s.dir), "d1");
	EXPECT_EQ(s.Text(s.args), "a1");

	// A disabled field is passed over.
	s.Locked([&] { s.args->SetEnabled(false); });
	s.harness.PressKey(B_TAB);
	EXPECT_EQ(s.Focus(), s.dir);
}

TEST(TextControlTest, MessageOnlyWhenTheUserCommitsAChange)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.Locked([&] { s.dir->SetText("set by code"); });
	s.harness.Click(BPoint(200, 70));
	s.harness.PressKey(B_TAB);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kDirChanged), 0u) << "no edit, no message";

	s.harness.PressKey(B_TAB, B_SHIFT_KEY);
	s.harness.Type("!");
	s.harness.PressKey(B_TAB);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kDirChanged), 1u);
}

TEST(TextControlTest, DisabledFieldIgnoresTypingAndClicks)
{
	Sample s;
	s.dir->SetText("keep");
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(200, 70));
	s.Locked([&] { s.dir->SetEnabled(false); });
	s.harness.Type("x");
	s.harness.PressKey(B_BACKSPACE);
	s.harness.Click(BPoint(200, 70));
	s.harness.PressKey('v', B_COMMAND_KEY);
	EXPECT_EQ(s.Text(s.dir), "keep");
	EXPECT_EQ(s.Focus(), nullptr);
}

TEST(TextControlTest, FieldStartsAtTheDividerAndTextStaysInside)
{
	Sample s;
	std::string longText(200, 'W');
	s.dir->SetText(longText.c_str());
	ASSERT_TRUE(s.harness.Show());
	// Left of the divider is the label on the window's background; the
	// field's bevel starts at the divider.
	rgb_color background = make_color(216, 216, 216);
	EXPECT_EQ(s.harness.Pixel(5 + 74, 62), background);
	EXPECT_NE(s.harness.Pixel(5 + 75, 62), background);
	EXPECT_EQ(s.Text(s.dir), longText);

	// Far more text than fits: none of it lands outside the control, on
	// the label's side, or over the bevel, however it is scrolled.
	for (int pass = 0; pass < 2; pass++) {
		for (int y = 58; y <= 82; y++) {
			EXPECT_EQ(s.harness.Pixel(319, y), background) << y;
			EXPECT_EQ(s.harness.Pixel(4, y), background) << y;
		}
		for (int x = 0; x < 320; x++)
			EXPECT_EQ(s.harness.Pixel(x, 59), background) << x;
		for (int y = 62; y <= 78; y++) {
			rgb_color c = s.harness.Pixel(5 + 76, y);
			EXPECT_GT(c.red, 40) << "text over the bevel at row " << y;
		}
		s.harness.Click(BPoint(200, 70));
		s.harness.PressKey(B_HOME);
	}
}

// While its window is inactive a focused field shows neither its caret nor
// its focus frame, and shows them again once the window is active.
TEST(TextControlTest, AnInactiveWindowShowsNoCaretAndNoFocus)
{
	Sample s;
	s.dir->SetText("");
	ASSERT_TRUE(s.harness.Show());
	auto shot = [&] {
		s.harness.Sync();
		std::vector<rgb_color> pixels;
		for (int y = 58; y <= 82; y++) {
			for (int x = 0; x < 320; x++)
				pixels.push_back(s.harness.Pixel(x, y));
		}
		return pixels;
	};
	auto same = [](const std::vector<rgb_color>& a, const std::vector<rgb_color>& b) {
		for (size_t i = 0; i < a.size(); i++) {
			if (a[i] != b[i])
				return false;
		}
		return a.size() == b.size();
	};
	std::vector<rgb_color> unfocused = shot();
	s.harness.Click(BPoint(200, 70));
	std::vector<rgb_color> focused = shot();
	ASSERT_FALSE(same(focused, unfocused)) << "focus shows nothing to compare";

	auto activate = [&](bool active) {
		cindral::DisplayEvent event;
		event.kind = cindral::DisplayEvent::kActivated;
		event.active = active;
		s.harness.Display()->Inject(event);
	};
	activate(false);
	EXPECT_TRUE(same(shot(), unfocused)) << "caret or focus frame shown while inactive";
	EXPECT_EQ(s.Focus(), s.dir) << "the focus itself stays";
	activate(true);
	EXPECT_TRUE(same(shot(), focused));
}

// A text longer than its field shows its start, as set and once the field
// has been reached with Tab (which selects it all): the left part of the
// field looks as it does for the text's first word alone.
TEST(TextControlTest, ALongTextShowsItsStart)
{
	const std::string start = "--first-option ";
	std::string text = start;
	for (int i = 0; i < 20; i++)
		text += "--another-option-" + std::to_string(i) + " ";
	Sample s;
	s.dir->SetText(text.c_str());
	s.args->SetText(start.c_str());
	ASSERT_TRUE(s.harness.Show());
	// The left parts of the two fields, which are 25 px apart.
	auto same = [&] {
		s.harness.Sync();
		for (int y = 62; y <= 78; y++) {
			for (int x = 80; x < 150; x++) {
				if (s.harness.Pixel(x, y) != s.harness.Pixel(x, y + 25))
					return false;
			}
		}
		return true;
	};
	EXPECT_TRUE(same()) << "the long text does not show its start";

	// Each field in turn reached by Tab and left again.
	for (BTextControl* field : {s.dir, s.args, s.dir}) {
		while (s.Focus() != field)
			s.harness.PressKey(B_TAB);
		EXPECT_EQ(s.Selection(field), std::string(s.Text(field))) << "Tab selects all";
	}
	s.Locked([&] { s.dir->MakeFocus(false); });
	EXPECT_TRUE(same()) << "Tab scrolled the long text to its end";
}

// The pointer is an I-beam over the text of a field that takes typing,
// and an arrow over its label, elsewhere, and over a disabled field.
TEST(TextControlTest, TheIBeamShowsOverTheText)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	using cindral::DisplayWindow;
	auto cursorAt = [&](BPoint where) {
		s.harness.MoveMouse(where);
		s.harness.Sync();
		return s.harness.Display()->CurrentCursor();
	};
	EXPECT_EQ(cursorAt(BPoint(200, 70)), DisplayWindow::kTextCursor);
	EXPECT_EQ(cursorAt(BPoint(20, 70)), DisplayWindow::kArrowCursor) << "over the label";
	EXPECT_EQ(cursorAt(BPoint(200, 95)), DisplayWindow::kTextCursor);
	EXPECT_EQ(cursorAt(BPoint(200, 130)), DisplayWindow::kArrowCursor) << "off the fields";
	s.Locked([&] { s.dir->SetEnabled(false); });
	EXPECT_EQ(cursorAt(BPoint(200, 70)), DisplayWindow::kArrowCursor) << "disabled";

	// A field taken away under the pointer (an editor closed by a key)
	// takes its I-beam with it, though the pointer has not moved.
	EXPECT_EQ(cursorAt(BPoint(200, 95)), DisplayWindow::kTextCursor);
	s.Locked([&] {
		s.args->RemoveSelf();
		delete s.args;
	});
	s.harness.Sync();
	EXPECT_EQ(s.harness.Display()->CurrentCursor(), DisplayWindow::kArrowCursor);
}
