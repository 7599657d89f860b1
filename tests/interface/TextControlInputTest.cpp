// What a user does to a text field beyond typing, on the headless display
// through the same input path as the real one: words by keys and double
// clicks, the line by triple click, undo and redo, the primary selection
// offered and pasted with the middle button, the right-click menu, and
// scrolling to the caret.
#include <Button.h>
#include <Menu.h>
#include <MenuItem.h>
#include <TextControl.h>
#include <Window.h>

#include "HeadlessBackend.h"
#include "RecordingWindow.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const uint32 kMsgSave = 0x73617665; // 'save'
const uint32 kMsgDir = 0x64697263;  // 'dirc'
const uint32 kCtrl = B_COMMAND_KEY | B_CONTROL_KEY;
const float kDirY = 70;
const float kArgsY = 95;

cindral::HeadlessBackend*
display()
{
	return cindral::HeadlessBackend::Instance();
}

struct Sample {
	RecordingWindow* window = new RecordingWindow;
	BTextControl* dir = new BTextControl(
		BRect(5, 60, 318, 80), "Working dir", "Working dir", "", new BMessage(kMsgDir));
	BTextControl* args =
		new BTextControl(BRect(5, 85, 318, 105), "Arguments", "Arguments", "", NULL);
	BButton* save = new BButton(BRect(210, 115, 318, 140), "save", "Save", new BMessage(kMsgSave));
	WindowHarness harness {window};

	Sample()
	{
		dir->SetDivider(75);
		args->SetDivider(75);
		window->AddChild(dir);
		window->AddChild(args);
		window->AddChild(save);
		save->MakeDefault(true);
		display()->SetClipboardText("");
		display()->SetPrimarySelectionText("");
	}
	~Sample() { harness.Quit(); }

	template<typename T>
	T
	Locked(const std::function<T()>& read)
	{
		window->Lock();
		T value = read();
		window->Unlock();
		return value;
	}
	std::string
	Text(BTextControl* control)
	{
		return Locked<std::string>([&] { return std::string(control->Text()); });
	}
	std::string
	Selection(BTextControl* control)
	{
		return Locked<std::string>([&] {
			int32 start = 0;
			int32 end = 0;
			control->GetSelection(&start, &end);
			return std::string(control->Text()).substr(start, end - start);
		});
	}
	int32
	Caret(BTextControl* control)
	{
		return Locked<int32>([&] {
			int32 start = 0;
			int32 end = 0;
			control->GetSelection(&start, &end);
			return start == end ? start : -1;
		});
	}
	BView*
	Focus()
	{
		return Locked<BView*>([&] { return window->CurrentFocus(); });
	}
	// The x in the window just after `prefix` of the Working dir text,
	// when it is not scrolled.
	float
	After(const char* prefix)
	{
		return 5 + 75 + 3 + Locked<float>([&] { return dir->StringWidth(prefix); });
	}
	// Sets the text, focuses the field and puts the selection there.
	void
	Start(BTextControl* control, const char* text, int32 start, int32 end)
	{
		Locked<bool>([&] {
			control->SetText(text);
			control->MakeFocus(true);
			control->Select(start, end);
			return true;
		});
		harness.Sync();
	}
	// The centre of the open menu's item, in window coordinates; (-1, -1)
	// when no menu is open or it has no such item.
	BPoint
	Item(const char* label)
	{
		return Locked<BPoint>([&] {
			BView* tracker = window->ChildAt(window->CountChildren() - 1);
			BMenu* menu = tracker != NULL && tracker->CountChildren() > 0
				? dynamic_cast<BMenu*>(tracker->ChildAt(0))
				: NULL;
			BMenuItem* item = menu != NULL ? menu->FindItem(label) : NULL;
			if (item == NULL)
				return BPoint(-1, -1);
			BRect frame = item->Frame();
			return menu->Frame().LeftTop()
				+ BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
		});
	}
	// The open menu's left top in window coordinates; (-1, -1) when none.
	BPoint
	MenuLeftTop()
	{
		return Locked<BPoint>([&] {
			BView* tracker = window->ChildAt(window->CountChildren() - 1);
			BView* menu = tracker != NULL && tracker->CountChildren() > 0
				? dynamic_cast<BMenu*>(tracker->ChildAt(0))
				: NULL;
			return menu != NULL ? menu->Frame().LeftTop() : BPoint(-1, -1);
		});
	}
	bool
	MenuOpen()
	{
		return Item("Select All").x >= 0;
	}
	void
	RightClick(BPoint where)
	{
		harness.MoveMouse(where);
		harness.MouseDown(where, B_SECONDARY_MOUSE_BUTTON);
		harness.MouseUp(where);
	}
	void
	Choose(const char* label)
	{
		BPoint where = Item(label);
		ASSERT_GE(where.x, 0) << "no item " << label;
		harness.Click(where);
		ChosenArrives();
	}
	// The item's message is posted while the release is handled, so it
	// may come after the harness's own wait for that release.
	void
	ChosenArrives()
	{
		harness.Sync();
	}
};

struct Key {
	char key;
	uint32 modifiers;
};

} // namespace

TEST(TextControlInputTest, WordKeysMoveSelectAndDelete)
{
	const char* path = "cd /boot/home/my_dir now";
	struct Case {
		const char* name;
		int32 start;
		int32 end;
		std::vector<Key> keys;
		const char* text;
		const char* selected; // NULL: no selection, the caret at `caret`
		int32 caret;
	} cases[] = {
		{"Ctrl+Left to the word's start", 24, 24, {{B_LEFT_ARROW, kCtrl}}, path, NULL, 21},
		{"Ctrl+Left twice", 24, 24, {{B_LEFT_ARROW, kCtrl}, {B_LEFT_ARROW, kCtrl}}, path, NULL, 14},
		{"Ctrl+Right to the word's end", 0, 0, {{B_RIGHT_ARROW, kCtrl}}, path, NULL, 2},
		{"Ctrl+Right over space and slash", 2, 2, {{B_RIGHT_ARROW, kCtrl}}, path, NULL, 8},
		{"Ctrl+Shift+Left selects", 24, 24, {{B_LEFT_ARROW, kCtrl | B_SHIFT_KEY}}, path, "now", 0},
		{"Ctrl+Shift+Right twice", 0, 0,
			{{B_RIGHT_ARROW, kCtrl | B_SHIFT_KEY}, {B_RIGHT_ARROW, kCtrl | B_SHIFT_KEY}}, path,
			"cd /boot", 0},
		{"Ctrl+Backspace", 24, 24, {{B_BACKSPACE, kCtrl}}, "cd /boot/home/my_dir ", NULL, 21},
		{"Ctrl+Backspace after a slash", 14, 14, {{B_BACKSPACE, kCtrl}}, "cd /boot/my_dir now",
			NULL, 9},
		{"Ctrl+Delete", 2, 2, {{B_DELETE, kCtrl}}, "cd/home/my_dir now", NULL, 2},
		{"Ctrl+Delete removes only the selection", 9, 13, {{B_DELETE, kCtrl}},
			"cd /boot//my_dir now", NULL, 9},
		{"Ctrl+Home is Home, not Select All", 5, 5, {{B_HOME, kCtrl}}, path, NULL, 0},
		{"Ctrl+End is End", 5, 5, {{B_END, kCtrl}}, path, NULL, 24},
		{"plain Left still goes by one character", 24, 24, {{B_LEFT_ARROW, 0}}, path, NULL, 23},
	};
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	for (const Case& c : cases) {
		s.Start(s.dir, path, c.start, c.end);
		for (const Key& key : c.keys)
			s.harness.PressKey(key.key, key.modifiers);
		EXPECT_EQ(s.Text(s.dir), c.text) << c.name;
		if (c.selected != NULL)
			EXPECT_EQ(s.Selection(s.dir), c.selected) << c.name;
		else
			EXPECT_EQ(s.Caret(s.dir), c.caret) << c.name;
	}
}

TEST(TextControlInputTest, UndoAndRedoWalkThroughTheEdits)
{
	Sample s;
	s.dir->SetText("base");
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(300, kDirY));
	s.harness.PressKey('z', kCtrl);
	EXPECT_EQ(s.Text(s.dir), "base") << "the text set by the program is no edit";

	// Typing runs into one step, and so do Backspaces.
	s.harness.Type("abc");
	s.harness.PressKey(B_BACKSPACE);
	s.harness.PressKey(B_BACKSPACE);
	EXPECT_EQ(s.Text(s.dir), "basea");
	std::vector<std::string> undone;
	for (int i = 0; i < 3; i++) {
		s.harness.PressKey('z', kCtrl);
		undone.push_back(s.Text(s.dir));
	}
	EXPECT_EQ(undone, (std::vector<std::string> {"baseabc", "base", "base"}));
	std::vector<std::string> redone;
	for (int i = 0; i < 3; i++) {
		s.harness.PressKey('z', kCtrl | B_SHIFT_KEY);
		redone.push_back(s.Text(s.dir));
	}
	EXPECT_EQ(redone, (std::vector<std::string> {"baseabc", "basea", "basea"}));

	// A new edit after an undo leaves nothing to redo.
	s.harness.PressKey('z', kCtrl);
	s.harness.Type("X");
	s.harness.PressKey('Z', kCtrl | B_SHIFT_KEY);
	EXPECT_EQ(s.Text(s.dir), "baseabcX");

	// Typing after the caret moved is a step of its own.
	s.harness.PressKey(B_LEFT_ARROW);
	s.harness.Type("12");
	EXPECT_EQ(s.Text(s.dir), "baseabc12X");
	s.harness.PressKey('z', kCtrl);
	EXPECT_EQ(s.Text(s.dir), "baseabcX");
	EXPECT_EQ(s.Caret(s.dir), 7) << "the caret goes back to where the step began";

	// Undoing a cut brings the text back selected; the clipboard keeps it.
	s.Locked<bool>([&] {
		s.dir->Select(4, 7);
		return true;
	});
	s.harness.PressKey('x', kCtrl);
	EXPECT_EQ(s.Text(s.dir), "baseX");
	s.harness.PressKey('z', kCtrl);
	EXPECT_EQ(s.Text(s.dir), "baseabcX");
	EXPECT_EQ(s.Selection(s.dir), "abc");
	EXPECT_EQ(display()->ClipboardText(), "abc");

	// Each field has its own history.
	s.harness.Click(BPoint(300, kArgsY));
	s.harness.Type("other");
	s.harness.PressKey('z', kCtrl);
	EXPECT_EQ(s.Text(s.args), "");
	EXPECT_EQ(s.Text(s.dir), "baseabcX");
}

TEST(TextControlInputTest, DoubleClickSelectsAWordAndTripleClickTheLine)
{
	Sample s;
	s.dir->SetText("/boot/home  x.y");
	ASSERT_TRUE(s.harness.Show());
	struct Case {
		const char* name;
		float x;
		int32 clicks;
		const char* selected;
	} cases[] = {
		{"a word", s.After("/boot/h") + 1, 2, "home"},
		{"the right half of a word's last letter", s.After("/boot/hom") + 5, 2, "home"},
		{"the first letter", s.After("/") + 1, 2, "boot"},
		{"a run of spaces", s.After("/boot/home") + 2, 2, "  "},
		{"punctuation alone", s.After("/boot/home  x") + 1, 2, "."},
		{"past the end: the last word", 300, 2, "y"},
		{"three clicks: the line", s.After("/boot/h") + 1, 3, "/boot/home  x.y"},
		{"four clicks stay the line", s.After("/boot/h") + 1, 4, "/boot/home  x.y"},
	};
	for (const Case& c : cases) {
		s.harness.Click(BPoint(c.x, kDirY), c.clicks);
		EXPECT_EQ(s.Selection(s.dir), c.selected) << c.name;
	}

	// A double click's drag goes on by whole words, either way.
	float home = s.After("/boot/h") + 1;
	s.harness.MoveMouse(BPoint(home, kDirY));
	s.harness.MouseDown(BPoint(home, kDirY), B_PRIMARY_MOUSE_BUTTON, 2);
	s.harness.MoveMouse(BPoint(s.After("/boot/home  x.") + 1, kDirY));
	EXPECT_EQ(s.Selection(s.dir), "home  x.y");
	s.harness.MoveMouse(BPoint(s.After("/b") + 1, kDirY));
	s.harness.MouseUp(BPoint(s.After("/b") + 1, kDirY));
	EXPECT_EQ(s.Selection(s.dir), "boot/home");
	s.harness.Type("X");
	EXPECT_EQ(s.Text(s.dir), "/X  x.y") << "typing replaces the selected words";
}

TEST(TextControlInputTest, SelectionsOfTheUserAreOfferedAsThePrimarySelection)
{
	Sample s;
	s.dir->SetText("hello world");
	s.args->SetText("tabbed into");
	ASSERT_TRUE(s.harness.Show());

	// Clicking in, a caret only: nothing offered.
	s.harness.Click(BPoint(300, kDirY));
	EXPECT_EQ(display()->PrimarySelectionText(), "");

	struct Case {
		const char* name;
		std::function<void()> select;
		const char* offered;
	} cases[] = {
		{"a drag",
			[&] {
				s.harness.MouseDown(BPoint(s.After("hello "), kDirY));
				s.harness.MoveMouse(BPoint(310, kDirY));
				s.harness.MouseUp(BPoint(310, kDirY));
			},
			"world"},
		{"a double click", [&] { s.harness.Click(BPoint(s.After("h"), kDirY), 2); }, "hello"},
		{"a triple click", [&] { s.harness.Click(BPoint(s.After("h"), kDirY), 3); }, "hello world"},
		{"Shift+Home",
			[&] {
				s.harness.Click(BPoint(s.After("hel"), kDirY));
				s.harness.PressKey(B_HOME, B_SHIFT_KEY);
			},
			"hel"},
		{"Ctrl+Shift+Left",
			[&] {
				s.harness.PressKey(B_END);
				s.harness.PressKey(B_LEFT_ARROW, kCtrl);
				s.harness.PressKey(B_LEFT_ARROW, kCtrl | B_SHIFT_KEY);
			},
			"hello "},
		{"Ctrl+A", [&] { s.harness.PressKey('a', kCtrl); }, "hello world"},
	};
	for (const Case& c : cases) {
		display()->SetPrimarySelectionText("");
		c.select();
		EXPECT_EQ(display()->PrimarySelectionText(), c.offered) << c.name;
	}

	// Arriving by Tab selects the next field's text, but that is not the
	// user's selection: what was offered stays.
	display()->SetPrimarySelectionText("kept");
	s.harness.PressKey(B_TAB);
	EXPECT_EQ(s.Selection(s.args), "tabbed into");
	EXPECT_EQ(display()->PrimarySelectionText(), "kept");
}

TEST(TextControlInputTest, MiddleClickPastesThePrimarySelectionWhereItLands)
{
	Sample s;
	s.dir->SetText("ab cd");
	s.args->SetText("args");
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(300, kArgsY));

	// From another program, with a line break; into the other field, which
	// takes the focus; the clipboard is not involved.
	display()->SetPrimarySelectionText("X\nY");
	display()->SetClipboardText("clip");
	BPoint where(s.After("ab"), kDirY);
	s.harness.MoveMouse(where);
	s.harness.MouseDown(where, B_TERTIARY_MOUSE_BUTTON);
	s.harness.MouseUp(where);
	EXPECT_EQ(s.Text(s.dir), "abX Y cd");
	EXPECT_EQ(s.Focus(), s.dir);
	EXPECT_EQ(s.Caret(s.dir), 5) << "the caret after the pasted text";
	EXPECT_EQ(s.Text(s.args), "args");
	s.harness.PressKey('z', kCtrl);
	EXPECT_EQ(s.Text(s.dir), "ab cd") << "the paste is one step to undo";

	// From the field itself: a double-clicked word, pasted at the end.
	s.harness.Click(BPoint(s.After("a"), kDirY), 2);
	s.harness.MoveMouse(BPoint(300, kDirY));
	s.harness.MouseDown(BPoint(300, kDirY), B_TERTIARY_MOUSE_BUTTON);
	s.harness.MouseUp(BPoint(300, kDirY));
	EXPECT_EQ(s.Text(s.dir), "ab cdab");

	// A disabled field takes nothing.
	s.Locked<bool>([&] {
		s.args->SetEnabled(false);
		return true;
	});
	s.harness.MouseDown(BPoint(300, kArgsY), B_TERTIARY_MOUSE_BUTTON);
	s.harness.MouseUp(BPoint(300, kArgsY));
	EXPECT_EQ(s.Text(s.args), "args");
}

TEST(TextControlInputTest, RightClickMenuEditsTheField)
{
	struct Case {
		const char* item;
		int32 start;
		int32 end;
		const char* text;
		const char* clipboard;
		const char* selected;
	} cases[] = {
		{"Cut", 2, 7, "/b/home", "/boot", ""},
		{"Copy", 2, 7, "/b/boot/home", "/boot", "/boot"},
		{"Paste", 2, 7, "/bclip/home", "clip", ""},
		{"Delete", 2, 7, "/b/home", "clip", ""},
		{"Select All", 3, 3, "/b/boot/home", "clip", "/b/boot/home"},
	};
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	for (const Case& c : cases) {
		display()->SetClipboardText("clip");
		s.Start(s.dir, "/b/boot/home", c.start, c.end);
		s.RightClick(BPoint(200, kDirY));
		ASSERT_TRUE(s.MenuOpen()) << c.item;
		s.Choose(c.item);
		EXPECT_FALSE(s.MenuOpen()) << c.item;
		EXPECT_EQ(s.Focus(), s.dir) << c.item;
		EXPECT_EQ(s.Text(s.dir), c.text) << c.item;
		EXPECT_EQ(display()->ClipboardText(), c.clipboard) << c.item;
		EXPECT_EQ(s.Selection(s.dir), c.selected) << c.item;
	}

	// Undo takes back the last edit, its selection too.
	s.Start(s.dir, "undo me", 0, 4);
	s.RightClick(BPoint(200, kDirY));
	s.Choose("Delete");
	EXPECT_EQ(s.Text(s.dir), " me");
	s.RightClick(BPoint(200, kDirY));
	s.Choose("Undo");
	EXPECT_EQ(s.Text(s.dir), "undo me");
	EXPECT_EQ(s.Selection(s.dir), "undo");
}

TEST(TextControlInputTest, RightClickMenuOffersOnlyWhatApplies)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	// No selection, an empty clipboard, no history: only Select All does
	// anything. A click on a disabled item leaves the menu open.
	s.Start(s.dir, "text", 2, 2);
	s.RightClick(BPoint(200, kDirY));
	for (const char* item : {"Undo", "Cut", "Copy", "Paste", "Delete"}) {
		s.Choose(item);
		EXPECT_TRUE(s.MenuOpen()) << item << " is enabled";
	}
	EXPECT_EQ(s.Text(s.dir), "text");
	// Escape closes it; the field has the focus back, its caret where it
	// was (not all selected, as arriving by Tab would).
	s.harness.PressKey(B_ESCAPE);
	EXPECT_FALSE(s.MenuOpen());
	EXPECT_EQ(s.Focus(), s.dir);
	EXPECT_EQ(s.Caret(s.dir), 2);

	// An empty field has nothing to select; a clipboard holding only
	// control characters, nothing to paste.
	display()->SetClipboardText("\x07");
	s.Start(s.dir, "", 0, 0);
	s.RightClick(BPoint(200, kDirY));
	for (const char* item : {"Paste", "Select All"}) {
		s.Choose(item);
		EXPECT_TRUE(s.MenuOpen()) << item << " is enabled";
	}
	s.harness.PressKey(B_ESCAPE);

	// A click outside the menu closes it and keeps the selection.
	s.Start(s.dir, "keep this", 0, 4);
	s.RightClick(BPoint(200, kDirY));
	ASSERT_TRUE(s.MenuOpen());
	s.harness.Click(BPoint(20, 20));
	EXPECT_FALSE(s.MenuOpen());
	EXPECT_EQ(s.Selection(s.dir), "keep");
	EXPECT_EQ(s.window->Count(kMsgSave), 0u);
}

TEST(TextControlInputTest, RightClickMenuByKeysAndByDragging)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	// Down goes to the first enabled item (Cut, with Undo disabled); Enter
	// chooses it, and does not reach the default button.
	s.Start(s.dir, "one two", 4, 7);
	s.RightClick(BPoint(200, kDirY));
	s.harness.PressKey(B_DOWN_ARROW);
	s.harness.PressKey(B_ENTER);
	s.ChosenArrives();
	EXPECT_FALSE(s.MenuOpen());
	EXPECT_EQ(s.Text(s.dir), "one ");
	EXPECT_EQ(display()->ClipboardText(), "two");
	EXPECT_EQ(s.window->Count(kMsgSave), 0u) << "Enter went past the menu";

	// Press, drag to an item, release there: chosen.
	s.Start(s.dir, "one two", 0, 3);
	BPoint press(200, kDirY);
	s.harness.MoveMouse(press);
	s.harness.MouseDown(press, B_SECONDARY_MOUSE_BUTTON);
	BPoint copy = s.Item("Copy");
	ASSERT_GE(copy.x, 0);
	s.harness.MoveMouse(copy);
	s.harness.MouseUp(copy);
	s.ChosenArrives();
	EXPECT_FALSE(s.MenuOpen());
	EXPECT_EQ(display()->ClipboardText(), "one");
	EXPECT_EQ(s.Selection(s.dir), "one");

	// The window goes away with the menu open: nothing is left behind.
	s.RightClick(press);
	EXPECT_TRUE(s.MenuOpen());
}

TEST(TextControlInputTest, ShiftF10AndTheMenuKeyOpenTheMenuBelowTheCaret)
{
	struct Case {
		const char* name;
		uint32 modifiers;
		uint32 key;
		bool opens;
	} cases[] = {
		{"Shift+F10", B_SHIFT_KEY, B_F10_KEY, true},
		{"Menu", 0, cindral::DisplayEvent::kMenuKey, true},
		{"Shift+Menu", B_SHIFT_KEY, cindral::DisplayEvent::kMenuKey, true},
		{"Ctrl+Shift+F10", kCtrl | B_SHIFT_KEY, B_F10_KEY, false},
		{"Shift+F9", B_SHIFT_KEY, B_F9_KEY, false},
	};
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	for (const Case& c : cases) {
		s.Start(s.dir, "one two", 4, 7);
		s.harness.PressKey(B_FUNCTION_KEY, c.modifiers, c.key);
		ASSERT_EQ(s.MenuOpen(), c.opens) << c.name;
		if (!c.opens) {
			EXPECT_EQ(s.Text(s.dir), "one two") << c.name;
			continue;
		}
		// At the caret (the selection's end), below the text as far as
		// the window has room.
		BPoint leftTop = s.MenuLeftTop();
		EXPECT_NEAR(leftTop.x, s.After("one two"), 1.5) << c.name;
		EXPECT_GE(leftTop.y, 0) << c.name;
		EXPECT_LT(leftTop.y, kDirY + 14) << c.name;
		// It has the keys: Down goes to Cut, Enter chooses it.
		s.harness.PressKey(B_DOWN_ARROW);
		s.harness.PressKey(B_ENTER);
		s.ChosenArrives();
		EXPECT_FALSE(s.MenuOpen()) << c.name;
		EXPECT_EQ(s.Text(s.dir), "one ") << c.name;
		EXPECT_EQ(s.Focus(), s.dir) << c.name;
		EXPECT_EQ(s.window->Count(kMsgSave), 0u) << c.name;
	}
	// Escape closes it and leaves the field as it was.
	s.Start(s.dir, "keep", 0, 0);
	s.harness.PressKey(B_FUNCTION_KEY, 0, cindral::DisplayEvent::kMenuKey);
	ASSERT_TRUE(s.MenuOpen());
	s.harness.PressKey(B_ESCAPE);
	EXPECT_FALSE(s.MenuOpen());
	EXPECT_EQ(s.Focus(), s.dir);
	EXPECT_EQ(s.Text(s.dir), "keep");
}

TEST(TextControlInputTest, TheMenuClosesWhenTheWindowLosesTheFocus)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.SetActive(true);
	s.Start(s.dir, "abc def", 0, 4);
	s.RightClick(BPoint(200, kDirY));
	ASSERT_TRUE(s.MenuOpen());
	s.harness.SetActive(false);
	EXPECT_FALSE(s.MenuOpen());
	EXPECT_EQ(s.Text(s.dir), "abc def");
}

TEST(TextControlInputTest, AfterTheMenuTheFieldGoesOnAsBefore)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.Start(s.dir, "abc def", 0, 4);
	s.RightClick(BPoint(200, kDirY));
	s.Choose("Delete");
	EXPECT_EQ(s.window->Count(kMsgDir), 0u) << "the menu is no commit";
	// Leaving the field commits the edit made through the menu; coming
	// back by Tab selects all, as always.
	s.harness.PressKey(B_TAB);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kMsgDir), 1u);
	s.harness.PressKey(B_TAB, B_SHIFT_KEY);
	EXPECT_EQ(s.Focus(), s.dir);
	EXPECT_EQ(s.Selection(s.dir), "def");
}

TEST(TextControlInputTest, LongTextScrollsToKeepTheCaretInView)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(BPoint(300, kDirY));
	std::string longText;
	for (int i = 0; i < 12; i++)
		longText += "word" + std::to_string(i) + " ";
	s.harness.Type(longText);
	ASSERT_GT(s.After(longText.c_str()), 318) << "the text must be wider than the field";

	// The end is in view: a click at the field's right end lands there.
	s.harness.Click(BPoint(316, kDirY));
	s.harness.Type("!");
	EXPECT_EQ(s.Text(s.dir), longText + "!");

	// Home scrolls back: the same click now lands inside the text.
	s.harness.PressKey(B_HOME);
	s.harness.Click(BPoint(316, kDirY));
	int32 caret = s.Caret(s.dir);
	EXPECT_GT(caret, 5);
	EXPECT_LT(caret, (int32)longText.size() - 10);
	// And the start is in view: a click at the left end is before "word0".
	s.harness.Click(BPoint(s.After(""), kDirY));
	EXPECT_EQ(s.Caret(s.dir), 0);
}

// A right click gives an unfocused field the focus as a click there does:
// the caret where the pointer is, nothing selected, so Paste from the
// menu inserts rather than replacing the whole text. On a focused field it
// leaves the selection alone.
TEST(TextControlInputTest, ARightClickOnAnotherFieldPutsTheCaretThere)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.Start(s.dir, "one two", 0, 3);
	s.Locked<int>([&] {
		s.args->SetText("abc");
		return 0;
	});
	display()->SetClipboardText("X");
	// Past the end of the text: the caret goes to its end.
	s.RightClick(BPoint(250, kArgsY));
	ASSERT_TRUE(s.MenuOpen());
	EXPECT_EQ(s.Selection(s.args), "");
	s.Choose("Paste");
	EXPECT_EQ(s.Text(s.args), "abcX");
	EXPECT_EQ(s.Text(s.dir), "one two");

	s.Start(s.dir, "one two", 4, 7);
	s.RightClick(BPoint(250, kDirY));
	EXPECT_EQ(s.Selection(s.dir), "two");
	s.Choose("Paste");
	EXPECT_EQ(s.Text(s.dir), "one X");
}
