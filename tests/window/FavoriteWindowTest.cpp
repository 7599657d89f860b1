// The main window as a user meets it: where it opens, its menu, drops of
// files, links and other data on it, the editor coming and going, and the
// limits of its size. Everything goes in through the display's input path.
#include "FavoriteWindowHost.h"

#include "Constants.h"
#include "IconMenu.h"

#include <Beep.h>
#include <Box.h>
#include <CheckBox.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <TextControl.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

const BRect kBuiltFrame(300, 200, 636, 360);

bool
WaitFor(const std::function<bool()>& condition)
{
	for (int i = 0; i < 6000; i++) {
		if (condition())
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return condition();
}

class FavoriteWindowTest : public ::testing::Test {
protected:
	BApplication fApp {kAppSignature};
	FreshSettings fSettings;
	TempFolder fFolder;

	std::string
	Script(const std::string& name)
	{
		return fFolder.WriteFile(name, "#!/bin/sh\necho hello\n", 0755);
	}
};

// The drop box is back in the background box, laid out in its bounds
// less a margin of 5 all round, and no editor is left.
void
ExpectDropBoxBack(ShownWindow& s)
{
	BView* view = s.Find("view");
	BView* dropBox = s.Find("Dropbox");
	ASSERT_NE(dropBox, nullptr);
	EXPECT_EQ(s.Find("EditView"), nullptr);
	s.Locked([&] {
		BRect bounds = view->Bounds();
		EXPECT_EQ(dropBox->Parent(), view);
		EXPECT_EQ(dropBox->Frame(), BRect(5, 5, 5 + bounds.Width() - 10, 5 + bounds.Height() - 10));
	});
}

// The editor's "Open in Terminal" switched on for whatever file it shows.
void
SwitchOn(ShownWindow& s)
{
	s.Click("Open in Terminal");
}

} // namespace

TEST_F(FavoriteWindowTest, OpensAtItsFrameWithItsMenuAndTheDropBox)
{
	ShownWindow s;
	BMenuBar* bar = s.Find<BMenuBar>("menubar");
	BView* view = s.Find("view");
	BBox* dropBox = s.Find<BBox>("Dropbox");
	ASSERT_NE(bar, nullptr);
	ASSERT_NE(view, nullptr);
	ASSERT_NE(dropBox, nullptr);
	s.Locked([&] {
		float width = 0;
		float h = 0;
		bar->GetPreferredSize(&width, &h);
		EXPECT_GT(h, 0);
		EXPECT_EQ(s.window->Frame(), BRect(300, 200, 636, 200 + 160 + h + 2));
		EXPECT_STREQ(s.window->Title(), "Cindral");
		EXPECT_EQ(s.window->Type(), B_TITLED_WINDOW);
		EXPECT_EQ(s.window->Flags(), (uint32)B_NOT_V_RESIZABLE);
		float minWidth, maxWidth, minHeight, maxHeight;
		s.window->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
		EXPECT_EQ(minWidth, 336);
		EXPECT_EQ(maxWidth, 800);
		EXPECT_EQ(minHeight, 100);
		EXPECT_EQ(maxHeight, 15000);

		EXPECT_EQ(view->Frame(), BRect(1, h + 2, 336, h + 162));
		EXPECT_EQ(view->Bounds(), BRect(0, 0, 335, 160));
		EXPECT_EQ(view->ResizingMode(), (uint32)B_FOLLOW_ALL_SIDES);
		EXPECT_EQ(dropBox->Parent(), view);
		EXPECT_EQ(dropBox->Frame(), BRect(5, 5, 330, 155));
		EXPECT_STREQ(dropBox->Label(), "Drop App or Script here");
		EXPECT_EQ(bar->Parent(), nullptr) << "the bar is a top view of the window";
		EXPECT_EQ(bar->Frame().LeftTop(), BPoint(0, 0));
	});
	EXPECT_EQ(s.harness.FrameWidth(), 337);
	EXPECT_EQ(s.harness.FrameHeight(), (int32)s.window->Bounds().Height() + 1);
}

TEST_F(FavoriteWindowTest, TheMenuBehindTheIconHoldsAboutHelpOpenAndQuit)
{
	ShownWindow s;
	BMenuBar* bar = s.Find<BMenuBar>("menubar");
	ASSERT_NE(bar, nullptr);
	s.Locked([&] {
		ASSERT_EQ(bar->CountItems(), 1);
		IconMenu* iconItem = dynamic_cast<IconMenu*>(bar->ItemAt(0));
		ASSERT_NE(iconItem, nullptr);
		// This test program carries no icon: the item shows its menu's name.
		EXPECT_STREQ(iconItem->Label(), "App");
		BMenu* menu = iconItem->Submenu();
		ASSERT_NE(menu, nullptr);
		EXPECT_EQ(menu->Layout(), B_ITEMS_IN_COLUMN);
		ASSERT_EQ(menu->CountItems(), 5);

		struct {
			const char* label;
			uint32 what;
			char shortcut;
		} expected[] = {
			{"About\xE2\x80\xA6", B_ABOUT_REQUESTED, 0},
			{"Help\xE2\x80\xA6", MSG_HELP, 0},
			{NULL, 0, 0},
			{"Open\xE2\x80\xA6", MSG_OPEN, 'O'},
			{"Quit", B_QUIT_REQUESTED, 'Q'},
		};
		for (int32 i = 0; i < 5; i++) {
			BMenuItem* item = menu->ItemAt(i);
			if (expected[i].label == NULL) {
				EXPECT_NE(dynamic_cast<BSeparatorItem*>(item), nullptr);
				continue;
			}
			EXPECT_STREQ(item->Label(), expected[i].label);
			ASSERT_NE(item->Message(), nullptr);
			EXPECT_EQ(item->Message()->what, expected[i].what);
			uint32 modifiers = 0;
			EXPECT_EQ(item->Shortcut(&modifiers), expected[i].shortcut);
			if (expected[i].shortcut != 0) {
				EXPECT_NE(modifiers & B_COMMAND_KEY, 0u) << "the Command key always counts";
			}
		}
	});
}

namespace {

class RecordingApp : public BApplication {
public:
	RecordingApp()
		: BApplication(kAppSignature)
	{
	}

	void
	AboutRequested() override
	{
		about++;
	}
	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == MSG_HELP)
			help++;
		else
			BApplication::MessageReceived(message);
	}
	bool
	QuitRequested() override
	{
		quits++;
		return BApplication::QuitRequested();
	}

	std::atomic<int> about {0};
	std::atomic<int> help {0};
	std::atomic<int> quits {0};
};

// The middle of an item of the window's open menu, or of the bar itself.
BPoint
ItemMiddle(ShownWindow& s, BMenuItem* item)
{
	BPoint where;
	s.Locked([&] {
		BRect frame = item->Frame();
		where = item->Menu()->ConvertToScreen(
					BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2))
			- s.window->Frame().LeftTop();
	});
	return where;
}

} // namespace

TEST(FavoriteWindowMenuTest, AboutAndHelpReachTheApplicationAndQuitClosesAndSaves)
{
	FreshSettings settings;
	RecordingApp app;
	std::thread loop([&] { app.Run(); });
	{
		ShownWindow s;
		BMenuBar* bar = s.Find<BMenuBar>("menubar");
		BMenuItem* barItem = NULL;
		BMenu* menu = NULL;
		s.Locked([&] {
			barItem = bar->ItemAt(0);
			menu = barItem->Submenu();
		});

		s.Click(ItemMiddle(s, barItem));
		s.Click(ItemMiddle(s, menu->ItemAt(0)));
		EXPECT_TRUE(WaitFor([&] { return app.about == 1; }));
		s.Click(ItemMiddle(s, barItem));
		s.Click(ItemMiddle(s, menu->ItemAt(1)));
		EXPECT_TRUE(WaitFor([&] { return app.help == 1; }));
		EXPECT_EQ(s.window->Count(B_ABOUT_REQUESTED), 1u);
		EXPECT_EQ(s.window->Count(MSG_HELP), 1u);
		EXPECT_EQ(app.about, 1);

		// Ctrl+Q with every menu closed: the window saves its frame, asks
		// the application to quit and goes.
		EXPECT_FALSE(std::ifstream(settings.SettingsFile()).good());
		s.harness.PressKey('q', B_COMMAND_KEY | B_CONTROL_KEY);
		s.Closed();
	}
	loop.join();
	EXPECT_GE(app.quits, 1);
	EXPECT_EQ(app.CountWindows(), 0);
	EXPECT_EQ(ReadWholeFile(settings.SettingsFile()).size(), 49u);
}

// F10 opens the icon menu with About selected, as it opens the menu bar
// of GTK and Qt programs; the arrows, Return and Escape do the rest.
TEST(FavoriteWindowMenuTest, F10OpensTheMenuAndItsItemsWorkFromTheKeyboard)
{
	FreshSettings settings;
	RecordingApp app;
	std::thread loop([&] { app.Run(); });
	{
		ShownWindow s;
		BMenuBar* bar = s.Find<BMenuBar>("menubar");
		auto isOpen = [&] {
			bool open = false;
			s.Locked([&] { open = bar->IsMenuOpen(); });
			return open;
		};
		s.harness.PressKey(B_FUNCTION_KEY, 0, B_F10_KEY);
		EXPECT_TRUE(isOpen());
		s.harness.PressKey(B_FUNCTION_KEY, 0, B_F10_KEY);
		EXPECT_FALSE(isOpen()) << "F10 closes the menu it opened";
		// Another function key is not the menu key.
		s.harness.PressKey(B_FUNCTION_KEY, 0, B_F9_KEY);
		EXPECT_FALSE(isOpen());

		s.harness.PressKey(B_FUNCTION_KEY, 0, B_F10_KEY);
		s.harness.PressKey(B_ENTER);
		EXPECT_TRUE(WaitFor([&] { return app.about == 1; }));
		EXPECT_FALSE(isOpen());

		s.harness.PressKey(B_FUNCTION_KEY, 0, B_F10_KEY);
		s.harness.PressKey(B_DOWN_ARROW);
		s.harness.PressKey(B_ENTER);
		EXPECT_TRUE(WaitFor([&] { return app.help == 1; }));

		s.harness.PressKey(B_FUNCTION_KEY, 0, B_F10_KEY);
		s.harness.PressKey(B_ESCAPE);
		EXPECT_FALSE(isOpen());
		EXPECT_EQ(app.about, 1);
		s.harness.PressKey('q', B_COMMAND_KEY | B_CONTROL_KEY);
		s.Closed();
	}
	loop.join();
}

TEST_F(FavoriteWindowTest, DropOfSeveralFilesOpensTheFirstOnly)
{
	std::string first = Script("first.sh");
	std::string second = Script("second.sh");
	ShownWindow s;
	s.Drop({first, second});
	BView* editor = s.Find("EditView");
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(s.Find("Dropbox"), nullptr) << "the drop box is out of the window";
	s.Locked([&] {
		EXPECT_EQ(editor->Parent(), s.window->FindView("view"));
		EXPECT_EQ(editor->Frame(), BRect(5, 5, 330, 155));
	});

	// Which file the editor has shows in what its switch writes.
	SwitchOn(s);
	EXPECT_TRUE(RawAttribute(first, "BEOS:PREF_APP").has_value());
	EXPECT_FALSE(RawAttribute(second, "BEOS:PREF_APP").has_value());
}

TEST_F(FavoriteWindowTest, DropOfALinkOpensItsTarget)
{
	std::string target = Script("real-name.sh");
	std::string link = fFolder.Sub("other");
	ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
	ShownWindow s;
	s.Drop({target});
	std::vector<uint32> direct = s.Shot();
	s.Drop({link});
	ASSERT_NE(s.Find("EditView"), nullptr);
	// The editor shows the target's name and icon: the same picture as for
	// the target dropped itself.
	EXPECT_TRUE(direct == s.Shot());

	SwitchOn(s);
	EXPECT_EQ(RawAttribute(target, "BEOS:PREF_APP"),
		Typed(B_MIME_TYPE, std::string(kAppSignature) + '\0'));
}

TEST_F(FavoriteWindowTest, DropOfABrokenLinkBeepsAndBringsTheDropBoxBack)
{
	std::string file = Script("tool.sh");
	std::string broken = fFolder.Sub("broken");
	ASSERT_EQ(symlink(fFolder.Sub("gone").c_str(), broken.c_str()), 0);
	ShownWindow s;

	int32 beeps = beep_count();
	s.Drop({broken});
	EXPECT_EQ(beep_count(), beeps + 1);
	ExpectDropBoxBack(s);

	// Over an open editor too, which goes without saving.
	s.Drop({file});
	SwitchOn(s);
	s.Click(s.Middle("Arguments"));
	s.harness.Type("-v");
	s.Drop({broken});
	EXPECT_EQ(beep_count(), beeps + 2);
	ExpectDropBoxBack(s);
	EXPECT_FALSE(RawAttribute(file, "Cindral:Args").has_value());
}

TEST_F(FavoriteWindowTest, DropWithoutRefsChangesNothing)
{
	std::string file = Script("tool.sh");
	ShownWindow s;
	int32 beeps = beep_count();
	// Nothing that names a file: no paths, or a path no entry can stand for.
	s.Drop({});
	s.Drop({fFolder.Sub("no-such-folder/tool.sh")});
	ExpectDropBoxBack(s);

	s.Drop({file});
	BView* editor = s.Find("EditView");
	s.Drop({});
	EXPECT_EQ(s.Find("EditView"), editor);
	EXPECT_EQ(beep_count(), beeps);
	EXPECT_EQ(s.window->Count(B_SIMPLE_DATA), 4u);
}

TEST_F(FavoriteWindowTest, DropOnAnOpenEditorReplacesItWithoutSaving)
{
	std::string first = Script("first.sh");
	std::string second = Script("second.sh");
	ShownWindow s;
	s.Drop({first});
	SwitchOn(s);
	s.Click(s.Middle("Arguments"));
	s.harness.Type("--fast");
	s.Click("keep_open");

	s.Drop({second});
	ASSERT_NE(s.Find("EditView"), nullptr);
	EXPECT_EQ(s.Find("Dropbox"), nullptr);
	BCheckBox* openInTerminal = s.Find<BCheckBox>("Open in Terminal");
	BTextControl* args = s.Find<BTextControl>("Arguments");
	ASSERT_NE(openInTerminal, nullptr);
	s.Locked([&] {
		EXPECT_EQ(openInTerminal->Value(), 0) << "the second file's own state";
		EXPECT_STREQ(args->Text(), "");
		EXPECT_EQ(s.window->FindView("view")->CountChildren(), 1);
	});
	// The first file keeps only what was written at once.
	EXPECT_FALSE(RawAttribute(first, "Cindral:Args").has_value());
	EXPECT_FALSE(RawAttribute(first, "Cindral:Close").has_value());
	EXPECT_TRUE(RawAttribute(first, "BEOS:PREF_APP").has_value());
}

TEST_F(FavoriteWindowTest, CancelAndSaveBringTheDropBoxBack)
{
	for (const char* button : {"cancelbutton", "savebutton"}) {
		SCOPED_TRACE(button);
		std::string file = Script(std::string(button) + ".sh");
		ShownWindow s;
		s.Drop({file});
		SwitchOn(s);
		s.Click(button);
		ExpectDropBoxBack(s);
		EXPECT_EQ(s.window->Count(MSG_CANCEL), 1u);
		EXPECT_EQ(s.window->Count(MSG_SAVE), 0u);

		// Widened while the editor is shown: the drop box comes back at the
		// new width.
		s.Drop({file});
		ASSERT_TRUE(s.Find<BControl>(button)->IsEnabled());
		s.harness.ResizeByUser(500, s.harness.FrameHeight());
		s.Click(button);
		ExpectDropBoxBack(s);
		s.Locked([&] { EXPECT_EQ(s.window->FindView("Dropbox")->Frame().right, 493); });
	}
}

TEST_F(FavoriteWindowTest, OnlyTheWidthChangesAndOnlyBetween336And800)
{
	ShownWindow s;
	BRect built = s.window->Frame();
	// The user's sizes in pixels; the limits are on right - left.
	struct {
		int32 width;
		int32 height;
		float right;
	} cases[] = {
		{600, 300, 300 + 599},
		{2000, 50, 300 + 800},
		{100, 1000, 300 + 336},
	};
	for (auto& c : cases) {
		s.harness.ResizeByUser(c.width, c.height);
		BRect frame = s.window->Frame();
		EXPECT_EQ(frame.left, built.left);
		EXPECT_EQ(frame.right, c.right) << c.width;
		EXPECT_EQ(frame.top, built.top);
		EXPECT_EQ(frame.bottom, built.bottom) << "the height is fixed";
		EXPECT_EQ(s.harness.FrameWidth(), (int32)frame.Width() + 1);
	}
}

TEST_F(FavoriteWindowTest, TheCloseBoxSavesTheFrameAndDropsUnsavedEdits)
{
	std::string file = Script("tool.sh");
	{
		ShownWindow s;
		s.Drop({file});
		SwitchOn(s);
		s.Click(s.Middle("Arguments"));
		s.harness.Type("-v");
		s.harness.Close();
		s.Closed();
	}
	ASSERT_TRUE(WaitFor([&] { return fApp.CountWindows() == 0; }));
	EXPECT_EQ(ReadWholeFile(fSettings.SettingsFile()).size(), 49u);
	EXPECT_FALSE(RawAttribute(file, "Cindral:Args").has_value());
	EXPECT_TRUE(RawAttribute(file, "BEOS:PREF_APP").has_value());
}

// Tab goes round the controls a user sees, and nothing else: "Open in
// Terminal" alone while it is off, the editor's controls once it is on.
TEST_F(FavoriteWindowTest, TabGoesFromControlToControlThatShows)
{
	ShownWindow s;
	s.Drop({Script("tool.sh")});
	ASSERT_NE(s.Find("EditView"), nullptr);
	auto tabs = [&](int count) {
		std::vector<std::string> names;
		for (int i = 0; i < count; i++) {
			s.harness.PressKey(B_TAB);
			s.harness.Sync();
			std::string name;
			s.Locked([&] {
				BView* focus = s.window->CurrentFocus();
				name = focus != NULL ? focus->Name() : "<none>";
			});
			names.push_back(name);
		}
		return names;
	};
	EXPECT_EQ(tabs(3), std::vector<std::string>(3, "Open in Terminal"));

	SwitchOn(s);
	const std::vector<std::string> cycle = {
		"Working dir", "Arguments", "cancelbutton", "savebutton", "keep_open", "Open in Terminal"};
	std::vector<std::string> names = tabs(13);
	size_t start = std::find(cycle.begin(), cycle.end(), names[0]) - cycle.begin();
	ASSERT_LT(start, cycle.size()) << names[0];
	for (size_t i = 0; i < names.size(); i++)
		EXPECT_EQ(names[i], cycle[(start + i) % cycle.size()]) << i;
}

namespace {

std::string
FocusName(ShownWindow& s)
{
	std::string name;
	s.Locked([&] {
		BView* focus = s.window->CurrentFocus();
		name = focus != NULL ? focus->Name() : "<none>";
	});
	return name;
}

} // namespace

// Opened on a file that runs here, the editor has the caret in Working
// dir, so the first keys go there; Escape is Cancel. On a file that does
// not, the switch has the focus and Escape leaves the editor as it is.
TEST_F(FavoriteWindowTest, TheEditorOpensWithTheCaretInWorkingDirAndEscapeCancels)
{
	std::string file = Script("tool.sh");
	ShownWindow s;
	s.Drop({file});
	EXPECT_EQ(FocusName(s), "Open in Terminal");
	s.harness.PressKey(B_ESCAPE);
	ASSERT_NE(s.Find("EditView"), nullptr) << "Cancel is off until the switch is on";
	s.harness.PressKey(B_SPACE);
	s.harness.PressKey(B_ESCAPE);
	ExpectDropBoxBack(s);
	EXPECT_TRUE(RawAttribute(file, "BEOS:PREF_APP").has_value());

	s.Drop({file});
	EXPECT_EQ(FocusName(s), "Working dir");
	s.harness.Type("/srv/work");
	s.harness.PressKey(B_ENTER);
	ExpectDropBoxBack(s);
	EXPECT_EQ(RawAttribute(file, "Cindral:Dir"), Typed(B_STRING_TYPE, std::string("/srv/work")));

	// Escape from a field, and from a button, drops what was typed.
	for (int tabs : {0, 2}) {
		s.Drop({file});
		s.harness.Type("/elsewhere");
		for (int i = 0; i < tabs; i++)
			s.harness.PressKey(B_TAB);
		EXPECT_EQ(FocusName(s), tabs == 0 ? "Working dir" : "cancelbutton");
		s.harness.PressKey(B_ESCAPE);
		ExpectDropBoxBack(s);
		EXPECT_EQ(
			RawAttribute(file, "Cindral:Dir"), Typed(B_STRING_TYPE, std::string("/srv/work")));
	}
}

namespace {

void
CopyFiles(const std::vector<std::string>& paths)
{
	cindral::HeadlessBackend::Instance()->SetClipboardFiles(paths);
}

} // namespace

// Ctrl+V of files a file manager copied does what a drop of them does,
// with the same rules for several files, links, folders and files that
// are not there: the same editor, the same picture, the same beeps.
TEST_F(FavoriteWindowTest, PastingCopiedFilesIsADropOfThem)
{
	std::string first = Script("first.sh");
	std::string second = Script("second.sh");
	std::string link = fFolder.Sub("link");
	ASSERT_EQ(symlink(first.c_str(), link.c_str()), 0);
	std::string broken = fFolder.Sub("broken");
	ASSERT_EQ(symlink(fFolder.Sub("gone").c_str(), broken.c_str()), 0);
	std::vector<std::vector<std::string>> cases = {
		{first},
		{second, first},
		{link},
		{fFolder.Sub("")},
		{broken},
		{fFolder.Sub("missing.sh")},
		{fFolder.Sub("no-such-folder/tool.sh")},
	};
	for (const auto& paths : cases) {
		SCOPED_TRACE(paths[0]);
		std::vector<uint32> dropped;
		int32 dropBeeps = 0;
		{
			ShownWindow s;
			int32 beeps = beep_count();
			s.Drop(paths);
			dropBeeps = beep_count() - beeps;
			dropped = s.Shot();
		}
		ShownWindow s;
		int32 beeps = beep_count();
		CopyFiles(paths);
		s.harness.PressKey('v', B_COMMAND_KEY | B_CONTROL_KEY);
		s.harness.Sync();
		EXPECT_EQ(beep_count() - beeps, dropBeeps);
		EXPECT_TRUE(dropped == s.Shot());
		EXPECT_EQ(s.window->Count(B_SIMPLE_DATA), 1u);
	}
	CopyFiles({});
}

// In the editor a paste of files replaces the file shown, while the focus
// is on no text field; in a field Ctrl+V pastes the clipboard's text.
TEST_F(FavoriteWindowTest, PastingInTheEditorGoesToTheFieldThatHasTheCaret)
{
	std::string first = Script("first.sh");
	std::string second = Script("second.sh");
	ShownWindow s;
	s.Drop({first});
	SwitchOn(s);
	s.Click("cancelbutton");
	s.Drop({first});
	ASSERT_EQ(FocusName(s), "Working dir");
	CopyFiles({second});
	cindral::HeadlessBackend::Instance()->SetClipboardText("/srv");
	s.harness.PressKey('v', B_COMMAND_KEY | B_CONTROL_KEY);
	s.harness.Sync();
	BTextControl* dir = s.Find<BTextControl>("Working dir");
	ASSERT_NE(dir, nullptr);
	s.Locked([&] { EXPECT_STREQ(dir->Text(), "/srv"); });
	EXPECT_EQ(s.window->Count(B_SIMPLE_DATA), 2u) << "the two drops, no paste";

	// On a button, the paste opens the copied file.
	s.harness.PressKey(B_TAB);
	s.harness.PressKey(B_TAB);
	ASSERT_EQ(FocusName(s), "cancelbutton");
	std::vector<uint32> before = s.Shot();
	s.harness.PressKey('v', B_COMMAND_KEY | B_CONTROL_KEY);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(B_SIMPLE_DATA), 3u);
	EXPECT_EQ(FocusName(s), "Open in Terminal") << "second.sh does not run here yet";
	EXPECT_FALSE(before == s.Shot());
	CopyFiles({});
}

// Where no file chooser answers, Ctrl+O says so in a box, and the window
// stays as it was.
TEST_F(FavoriteWindowTest, OpenWithoutAFileChooserSaysSo)
{
	const char* old = getenv("DBUS_SESSION_BUS_ADDRESS");
	std::string kept = old != nullptr ? old : "";
	setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fFolder.Sub("no-bus")).c_str(), 1);
	{
		ShownWindow s;
		s.harness.PressKey('o', B_COMMAND_KEY | B_CONTROL_KEY);
		EXPECT_TRUE(WaitFor([&] { return fApp.CountWindows() == 2; })) << "no box";
		EXPECT_EQ(s.window->Count(MSG_OPEN), 1u);
		EXPECT_EQ(s.window->Count(B_CANCEL), 1u);
		EXPECT_NE(s.Find("Dropbox"), nullptr);
		for (int32 i = 0; i < fApp.CountWindows(); i++) {
			BWindow* box = fApp.WindowAt(i);
			if (box != s.window) {
				box->Lock();
				box->Quit();
			}
		}
	}
	setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
}

// While a file is dragged over the drop box from another program, the box
// shows that it will take it: a frame inside it in the keyboard
// navigation colour, gone again when the drag leaves or drops.
TEST_F(FavoriteWindowTest, TheDropBoxShowsThatItTakesADragOverIt)
{
	std::string file = Script("tool.sh");
	ShownWindow s;
	std::vector<uint32> plain = s.Shot();
	BRect box = s.InWindow(s.Find("Dropbox"));
	rgb_color mark = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
	// The frame's left edge, halfway down the box.
	BPoint edge(box.left + 4, (box.top + box.bottom) / 2);
	EXPECT_NE(s.harness.Pixel(edge.x, edge.y), mark);

	s.harness.DragOver(BPoint(60, 80));
	EXPECT_EQ(s.harness.Pixel(edge.x, edge.y), mark);
	EXPECT_EQ(s.harness.Pixel(edge.x + 1, edge.y), mark);
	s.harness.DragOver(BPoint(100, 90));
	EXPECT_EQ(s.harness.Pixel(edge.x, edge.y), mark);
	// Over the menu bar the box is not where the pointer is.
	s.harness.DragOver(BPoint(100, 5));
	EXPECT_TRUE(plain == s.Shot());
	s.harness.DragOver(BPoint(60, 80));
	s.harness.DragGone();
	EXPECT_TRUE(plain == s.Shot()) << "the mark stays after the drag left";

	s.harness.DragOver(BPoint(60, 80));
	s.Drop({file});
	ASSERT_NE(s.Find("EditView"), nullptr);
	SwitchOn(s);
	s.Click("cancelbutton");
	ExpectDropBoxBack(s);
	EXPECT_TRUE(plain == s.Shot()) << "the mark stays after the drop";
}
