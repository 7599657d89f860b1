// Buttons: a click is a press and a release inside; the default button
// answers Enter wherever the focus is; a disabled button does nothing.
#include <Button.h>
#include <CheckBox.h>
#include <TextControl.h>
#include <Window.h>

#include "RecordingWindow.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Sends mouse and key events to a window with a text field and two buttons, and judges the buttons
// by the messages that reach the window. Each test builds its own Sample and shows it before any
// input. Where messages are counted, Sync() comes between the input and the count. State of the
// views is read or changed through Locked().
const uint32 kCancel = 0x63616E63; // 'canc'
const uint32 kSave = 0x73726571;   // 'sreq'

// Members are initialised in the order they are declared, so window has to stay ahead of harness,
// which is built from it. Sample deletes none of the views: they are added to the window, and the
// destructor leaves the window's end to the harness.
struct Sample {
	RecordingWindow* window = new RecordingWindow;
	BTextControl* field = new BTextControl(BRect(10, 10, 300, 30), "dir", "Working dir", "", NULL);
	BButton* cancel =
		new BButton(BRect(93, 115, 205, 140), "cancelbutton", "Cancel", new BMessage(kCancel));
	BButton* save =
		new BButton(BRect(210, 115, 318, 140), "savebutton", "Save", new BMessage(kSave));
	WindowHarness harness {window};

	Sample()
	{
		// Made default before it is in a window, as dialogs are built.
		save->MakeDefault(true);
		// The order of these calls is the Tab order the tests below expect: field, Cancel, Save.
		window->AddChild(field);
		window->AddChild(cancel);
		window->AddChild(save);
	}
	~Sample() { harness.Quit(); }
	// Holds the window's lock while the action runs, since the shown window has a thread of its
	// own. Results come out through variables the action captures by reference.
	void
	Locked(const std::function<void()>& action)
	{
		window->Lock();
		action();
		window->Unlock();
	}
};

} // namespace

TEST(ButtonTest, ClickIsPressAndReleaseInside)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(150, 127));
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kCancel), 1u);

	// Released outside: nothing; dragged out and back in: a click after all.
	s.harness.MouseDown(BPoint(150, 127));
	// This point is above both buttons, which start at y = 115, and below the field, which ends at
	// 30.
	s.harness.MoveMouse(BPoint(150, 60));
	s.harness.MouseUp(BPoint(150, 60));
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kCancel), 1u);
	s.harness.MouseDown(BPoint(150, 127));
	s.harness.MoveMouse(BPoint(150, 60));
	s.harness.MoveMouse(BPoint(160, 130));
	s.harness.MouseUp(BPoint(160, 130));
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kCancel), 2u);
	EXPECT_EQ(s.window->Count(kSave), 0u);
}

TEST(ButtonTest, EnterPressesTheDefaultButtonWhileTypingInAField)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	bool isDefault = false;
	s.Locked([&] {
		isDefault =
			s.window->DefaultButton() == s.save && s.save->IsDefault() && !s.cancel->IsDefault();
	});
	EXPECT_TRUE(isDefault);

	// Puts the focus in the field, so that Enter is pressed there and not on a button.
	s.harness.Click(BPoint(200, 20));
	s.harness.Type("/tmp");
	s.harness.PressKey(B_ENTER);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kSave), 1u);
	EXPECT_EQ(s.window->Count(kCancel), 0u);

	// Another button made default takes Enter over.
	s.Locked([&] { s.cancel->MakeDefault(true); });
	s.harness.PressKey(B_ENTER);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kCancel), 1u);
	EXPECT_EQ(s.window->Count(kSave), 1u);
	s.Locked([&] { isDefault = s.save->IsDefault(); });
	EXPECT_FALSE(isDefault);
}

// Enter goes to the default button from a field, but a button that has the
// focus (Tab reached it) is the one Enter presses, as on every desktop.
TEST(ButtonTest, EnterPressesTheFocusedButtonElseTheDefault)
{
	struct {
		const char* focus;
		uint32 pressed;
	} cases[] = {
		{"dir", kSave},
		{"cancelbutton", kCancel},
		{"savebutton", kSave},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.focus);
		Sample s;
		ASSERT_TRUE(s.harness.Show());
		s.Locked([&] { s.window->FindView(c.focus)->MakeFocus(true); });
		s.harness.PressKey(B_ENTER);
		s.harness.Sync();
		EXPECT_EQ(s.window->Count(c.pressed), 1u);
		EXPECT_EQ(s.window->Count(kSave) + s.window->Count(kCancel), 1u);
	}
}

// The other buttons of the mouse press nothing: a right click on Save,
// looking for a menu, must not save, nor one on Keep open flip it.
TEST(ButtonTest, OnlyThePrimaryButtonPresses)
{
	for (uint32 buttons : {B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON}) {
		SCOPED_TRACE(testing::Message() << "buttons " << buttons);
		Sample s;
		BCheckBox* box = new BCheckBox(BRect(10, 115, 88, 140), "keep_open", "Keep open", NULL);
		s.Locked([&] { s.window->AddChild(box); });
		ASSERT_TRUE(s.harness.Show());
		for (BPoint where : {BPoint(260, 127), BPoint(20, 127)}) {
			s.harness.MouseDown(where, buttons);
			s.harness.MouseUp(where);
		}
		s.harness.Sync();
		EXPECT_EQ(s.window->Count(kSave), 0u);
		int32 value = -1;
		s.Locked([&] { value = box->Value(); });
		EXPECT_EQ(value, 0);
		// The primary button still presses both.
		s.harness.Click(BPoint(260, 127));
		s.harness.Click(BPoint(20, 127));
		s.harness.Sync();
		EXPECT_EQ(s.window->Count(kSave), 1u);
		s.Locked([&] { value = box->Value(); });
		EXPECT_EQ(value, 1);
	}
}

TEST(ButtonTest, DisabledButtonIgnoresClickAndEnter)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.Locked([&] {
		s.save->SetEnabled(false);
		s.cancel->SetEnabled(false);
	});
	s.harness.Click(BPoint(150, 127));
	s.harness.Click(BPoint(260, 127));
	s.harness.PressKey(B_ENTER);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kSave), 0u);
	EXPECT_EQ(s.window->Count(kCancel), 0u);
}

TEST(ButtonTest, ADisabledButtonLeavesTheTabOrderUntilEnabledAgain)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	auto focus = [&] {
		BView* focused = NULL;
		s.Locked([&] { focused = s.window->CurrentFocus(); });
		return focused;
	};
	// Each list ends with the field again to show that Tab wraps round. With Cancel disabled, the
	// third Tab is already back at the field.
	struct {
		bool cancelEnabled;
		std::vector<BView*> order;
	} cases[] = {
		{false, {s.field, s.save, s.field}},
		{true, {s.field, s.cancel, s.save, s.field}},
	};
	for (const auto& c : cases) {
		s.Locked([&] {
			s.cancel->SetEnabled(c.cancelEnabled);
			// Each case has to start without a focus. The first one ends on the field, and from
			// there the next Tab would go to Cancel instead of the field.
			if (s.window->CurrentFocus() != NULL)
				s.window->CurrentFocus()->MakeFocus(false);
		});
		for (size_t i = 0; i < c.order.size(); i++) {
			s.harness.PressKey(B_TAB);
			EXPECT_EQ(focus(), c.order[i])
				<< "Tab " << i + 1 << ", Cancel " << (c.cancelEnabled ? "enabled" : "disabled");
		}
	}
}

TEST(ButtonTest, SpaceOnTheFocusedButtonClicksIt)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	// Field, then Cancel in Tab order.
	s.harness.PressKey(B_TAB);
	s.harness.PressKey(B_TAB);
	// Space goes to the focused button, Cancel, although Save is the default and would take Enter.
	s.harness.PressKey(' ');
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kCancel), 1u);
}
