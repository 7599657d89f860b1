// The editor as the main window opens it for a dropped file: what it shows
// for the attributes it finds, the switch that writes the preferred
// application at once, Save writing the launch attributes byte for byte,
// its layout before and after widening, and where it draws the file's name
// and icon. Files are real, with real attributes; input goes in through
// the display.
#include "FavoriteWindowHost.h"

#include "Constants.h"
#include "EditView.h"
#include "AlertDriver.h"
#include "RecordingWindow.h"

#include <Beep.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Font.h>
#include <Entry.h>
#include <InterfaceDefs.h>
#include <TextControl.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <cmath>
#include <iostream>
#include <unistd.h>

namespace {

const uint32 kIconType = 0x49434F4E; // 'ICON'

struct Editor {
	BBox* box;
	BTextControl* dir;
	BTextControl* args;
	BButton* cancel;
	BButton* save;
	BCheckBox* keepOpen;
	BCheckBox* openInTerminal;

	explicit Editor(ShownWindow& s)
		: box(s.Find<BBox>("EditView")),
		  dir(s.Find<BTextControl>("Working dir")),
		  args(s.Find<BTextControl>("Arguments")),
		  cancel(s.Find<BButton>("cancelbutton")),
		  save(s.Find<BButton>("savebutton")),
		  keepOpen(s.Find<BCheckBox>("keep_open")),
		  openInTerminal(s.Find<BCheckBox>("Open in Terminal"))
	{
	}
	bool
	Complete() const
	{
		return box && dir && args && cancel && save && keepOpen && openInTerminal;
	}
	std::vector<BControl*>
	Editing() const
	{
		return {dir, args, cancel, save, keepOpen};
	}
	// The five editing controls all enabled (1), all disabled (0), or mixed (-1).
	int
	Enabled() const
	{
		int on = 0;
		for (BControl* control : Editing())
			on += control->IsEnabled() ? 1 : 0;
		return on == 5 ? 1 : on == 0 ? 0 : -1;
	}
};

class EditViewTest : public ::testing::Test {
protected:
	BApplication fApp {kAppSignature};
	FreshSettings fSettings;
	TempFolder fFolder;

	std::string
	File(const std::string& name = "tool.sh")
	{
		return fFolder.WriteFile(name, "#!/bin/sh\necho hello\n", 0755);
	}
	// Drops the file on the window and waits for the editor.
	Editor
	Open(ShownWindow& s, const std::string& path)
	{
		s.Drop({path});
		Editor editor(s);
		EXPECT_TRUE(editor.Complete());
		return editor;
	}
	// Empties a text field as a user does: from inside it, every character
	// before and after the caret.
	void
	Clear(ShownWindow& s, BTextControl* field)
	{
		std::string text;
		s.Locked([&] { text = field->Text(); });
		s.Click(s.Middle(field));
		for (size_t i = 0; i < text.size(); i++) {
			s.harness.PressKey(B_BACKSPACE);
			s.harness.PressKey(B_DELETE);
		}
	}
	void
	TypeInto(ShownWindow& s, BTextControl* field, const std::string& text)
	{
		s.Click(s.Middle(field));
		s.harness.Type(text);
	}
};

const std::string kSignature = std::string(kAppSignature);
const std::string kSignatureWithNul = kSignature + '\0';

} // namespace

TEST_F(EditViewTest, WhatItShowsFollowsTheAttributesItFinds)
{
	struct Attr {
		const char* name;
		uint32 type;
		std::string bytes;
	};
	struct {
		const char* what;
		std::vector<Attr> attributes;
		int32 openInTerminal;
		std::string dir;
		std::string args;
		int32 keepOpen;
	} cases[] = {
		{"nothing", {}, 0, "", "", 1},
		{"ours with its NUL", {{"BEOS:PREF_APP", B_MIME_TYPE, kSignatureWithNul}}, 1, "", "", 1},
		{"ours without NUL", {{"BEOS:PREF_APP", B_MIME_TYPE, kSignature}}, 1, "", "", 1},
		{"ours in other letters",
			{{"BEOS:PREF_APP", B_MIME_TYPE, "application/x-vnd.tovanik-cindral"}}, 0, "", "", 1},
		{"another application", {{"BEOS:PREF_APP", B_MIME_TYPE, "application/x-vnd.Other"}}, 0, "",
			"", 1},
		{"texts",
			{{"Cindral:Dir", B_STRING_TYPE, "/data/my tools"},
				{"Cindral:Args", B_STRING_TYPE, "-v 'a b'"}},
			0, "/data/my tools", "-v 'a b'", 1},
		{"text up to its NUL", {{"Cindral:Args", B_STRING_TYPE, std::string("abc\0def", 7)}}, 0, "",
			"abc", 1},
		{"long text", {{"Cindral:Dir", B_STRING_TYPE, std::string(5000, 'd')}}, 0,
			std::string(4095, 'd'), "", 1},
		{"empty text", {{"Cindral:Args", B_STRING_TYPE, ""}}, 0, "", "", 1},
		{"Close N", {{"Cindral:Close", B_STRING_TYPE, "N"}}, 0, "", "", 0},
		{"Close empty", {{"Cindral:Close", B_STRING_TYPE, ""}}, 0, "", "", 0},
		{"Close of another type", {{"Cindral:Close", B_INT32_TYPE, "\1\0\0\0"}}, 0, "", "", 0},
	};
	ShownWindow s;
	int n = 0;
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		std::string path = File("file" + std::to_string(n++));
		bool stored = true;
		for (const Attr& attr : c.attributes)
			stored = SetRawAttribute(path, attr.name, attr.type, attr.bytes) && stored;
		if (!stored) {
			// ext4 keeps no value larger than a block.
			std::cout << "note: case \"" << c.what
					  << "\" not checked: this file system keeps no value that large\n";
			continue;
		}
		Editor e = Open(s, path);
		if (!e.Complete())
			continue;
		s.Locked([&] {
			EXPECT_EQ(e.openInTerminal->Value(), c.openInTerminal);
			EXPECT_EQ(e.Enabled(), c.openInTerminal) << "the editing controls follow the switch";
			EXPECT_TRUE(e.openInTerminal->IsEnabled());
			EXPECT_EQ(e.dir->Text(), c.dir);
			EXPECT_EQ(e.args->Text(), c.args);
			EXPECT_EQ(e.keepOpen->Value(), c.keepOpen);
		});
	}
}

TEST_F(EditViewTest, TheSwitchWritesAtOnceAndCancelDoesNotUndoIt)
{
	std::string path = File();
	ASSERT_TRUE(SetRawAttribute(path, "BEOS:PREF_APP", B_MIME_TYPE, "application/x-vnd.Other"));
	int32 beeps = beep_count();
	ShownWindow s;
	Editor e = Open(s, path);
	ASSERT_TRUE(e.Complete());

	s.Click(s.Middle(e.openInTerminal));
	EXPECT_EQ(RawAttribute(path, "BEOS:PREF_APP"), Typed(B_MIME_TYPE, kSignatureWithNul));
	s.Locked([&] { EXPECT_EQ(e.Enabled(), 1); });

	// Off again: the application the file had before comes back.
	s.Click(s.Middle(e.openInTerminal));
	EXPECT_EQ(RawAttribute(path, "BEOS:PREF_APP"), Typed(B_MIME_TYPE, "application/x-vnd.Other"));
	s.Locked([&] {
		EXPECT_EQ(e.openInTerminal->Value(), 0);
		EXPECT_EQ(e.Enabled(), 0);
	});

	s.Click(s.Middle(e.openInTerminal));
	TypeInto(s, e.args, "-x");
	s.Click(s.Middle(e.keepOpen));
	s.Click(s.Middle(e.cancel));
	EXPECT_EQ(s.Find("EditView"), nullptr);
	EXPECT_EQ(s.window->Count(MSG_CANCEL), 1u);
	EXPECT_EQ(AttributeNames(path), std::vector<std::string> {"BEOS:PREF_APP"});
	EXPECT_EQ(RawAttribute(path, "BEOS:PREF_APP"), Typed(B_MIME_TYPE, kSignatureWithNul));
	EXPECT_EQ(beep_count(), beeps);
}

TEST_F(EditViewTest, SaveStoresTheTextsAsTypedAndReachesTheWindowAsCancel)
{
	std::string path = File();
	int32 beeps = beep_count();
	ShownWindow s;
	{
		Editor e = Open(s, path);
		ASSERT_TRUE(e.Complete());
		s.Click(s.Middle(e.openInTerminal));
		TypeInto(s, e.dir, "/data/my tools");
		TypeInto(s, e.args, "-v \"$HOME\" 'a b'");
		s.Click(s.Middle(e.keepOpen));
		s.Click(s.Middle(e.save));
	}
	EXPECT_EQ(s.Find("EditView"), nullptr);
	EXPECT_EQ(s.window->Count(MSG_CANCEL), 1u);
	EXPECT_EQ(s.window->Count(MSG_SAVE), 0u);
	EXPECT_EQ(RawAttribute(path, "Cindral:Dir"), Typed(B_STRING_TYPE, "/data/my tools"));
	EXPECT_EQ(RawAttribute(path, "Cindral:Args"), Typed(B_STRING_TYPE, "-v \"$HOME\" 'a b'"));
	EXPECT_EQ(RawAttribute(path, "Cindral:Close"), Typed(B_STRING_TYPE, std::string("Y\0", 2)));

	// Opened again it shows what was stored; emptied, with "Keep open" on
	// and saved with Enter, it leaves no launch attribute behind.
	{
		Editor e = Open(s, path);
		ASSERT_TRUE(e.Complete());
		s.Locked([&] {
			EXPECT_STREQ(e.dir->Text(), "/data/my tools");
			EXPECT_STREQ(e.args->Text(), "-v \"$HOME\" 'a b'");
			EXPECT_EQ(e.keepOpen->Value(), 0);
			EXPECT_EQ(e.openInTerminal->Value(), 1);
		});
		Clear(s, e.dir);
		Clear(s, e.args);
		s.Click(s.Middle(e.keepOpen));
		s.harness.PressKey(B_ENTER);
		s.harness.Sync();
	}
	EXPECT_EQ(s.Find("EditView"), nullptr);
	EXPECT_EQ(s.window->Count(MSG_CANCEL), 2u);
	EXPECT_EQ(s.window->Count(MSG_SAVE), 0u);
	EXPECT_EQ(AttributeNames(path), std::vector<std::string> {"BEOS:PREF_APP"});
	EXPECT_EQ(beep_count(), beeps);
}

// A Save that cannot store the settings keeps them in the open editor and
// says why, naming the file; the file keeps the attributes it had.
TEST_F(EditViewTest, ASaveThatFailsKeepsTheEditorOpenAndSaysWhy)
{
	struct Fault {
		const char* what;
		std::function<bool(const std::string& folder)> make;
		std::function<void(const std::string& folder)> undo;
		const char* reason;
	};
	auto run = [](const std::string& command) {
		int status = -1;
		RunAndCapture(command + " 2>/dev/null", &status);
		return status == 0;
	};
	std::vector<Fault> faults = {
		{"gone", [](const std::string&) { return true; }, [](const std::string&) {},
			"the file is gone"},
	};
	if (geteuid() == 0) {
		faults.push_back({"on a file system without user attributes",
			[&](const std::string& folder) { return run("mount -t ramfs ramfs '" + folder + "'"); },
			[&](const std::string& folder) { run("umount '" + folder + "'"); },
			"the file system does not support them"});
		faults.push_back({"on a read-only file system",
			[&](const std::string& folder) {
				return run("mount --bind '" + folder + "' '" + folder + "'");
			},
			[&](const std::string& folder) { run("umount '" + folder + "'"); },
			"the file system is read-only"});
		// ext4 keeps one file's attributes in one block: 4.2 KB of
		// arguments do not fit there, with the disk nearly empty.
		faults.push_back({"on ext4, beyond one file's room for attributes",
			[&](const std::string& folder) {
				return run("truncate -s 16M '" + folder + ".img' && mkfs.ext4 -q '" + folder
					+ ".img' && mount -o loop '" + folder + ".img' '" + folder + "'");
			},
			[&](const std::string& folder) {
				run("umount '" + folder + "'");
				unlink((folder + ".img").c_str());
			},
			"the file system's room for this file's attributes has run out (shorter texts may "
			"fit)"});
	} else {
		faults.push_back({"read-only", [](const std::string&) { return true; },
			[](const std::string&) {}, "you may not change this file"});
	}
	for (const Fault& fault : faults) {
		SCOPED_TRACE(fault.what);
		std::string folder =
			fFolder.Sub(std::string("place ") + std::to_string(&fault - &faults[0]));
		mkdir(folder.c_str(), 0700);
		if (!fault.make(folder)) {
			ADD_FAILURE() << "could not set up the fault";
			continue;
		}
		std::string path = folder + "/hello.sh";
		ASSERT_TRUE(
			fFolder.WriteFile(path.substr(fFolder.Path().size() + 1), "echo\n", 0755).size() > 0);
		const std::string earlier = Typed(B_MIME_TYPE, kSignatureWithNul);
		bool attributes = SetRawAttribute(path, "BEOS:PREF_APP", B_MIME_TYPE, kSignatureWithNul)
			&& SetRawAttribute(path, "Cindral:Args", B_STRING_TYPE, "-old");
		std::string what = fault.what;
		if (what == "on a read-only file system") {
			ASSERT_TRUE(run("mount -o remount,bind,ro '" + folder + "'"));
		}
		if (what == "read-only") {
			ASSERT_EQ(chmod(path.c_str(), 0444), 0);
		}
		std::vector<std::string> names = AttributeNames(path);

		{
			ShownWindow s;
			Editor e = Open(s, path);
			ASSERT_TRUE(e.Complete());
			if (!attributes) {
				// The switch cannot be set either: it says why, and stays off.
				s.Click(s.Middle(e.openInTerminal));
				BAlert* alert = WaitForAlert();
				ASSERT_NE(alert, nullptr) << "no alert";
				alert->Lock();
				EXPECT_EQ(std::string(alert->Text()),
					std::string("Could not make hello.sh open in Terminal: ") + fault.reason + ".");
				alert->Unlock();
				PressAlertButton(alert, 0);
				s.Locked([&] {
					EXPECT_EQ(e.openInTerminal->Value(), 0);
					EXPECT_FALSE(e.dir->IsEnabled());
				});
				fault.undo(folder);
				continue;
			}
			if (what == "gone") {
				ASSERT_EQ(unlink(path.c_str()), 0);
			}
			TypeInto(s, e.dir, "/new");
			if (what.rfind("on ext4", 0) == 0)
				s.Locked([&] { e.args->SetText(std::string(4200, 'a').c_str()); });
			int32 beeps = beep_count();
			s.Click(s.Middle(e.save));
			EXPECT_EQ(beep_count(), beeps + 1);
			BAlert* alert = WaitForAlert();
			ASSERT_NE(alert, nullptr) << "no alert";
			alert->Lock();
			EXPECT_EQ(std::string(alert->Text()),
				std::string("Could not save the settings of "
							"hello.sh: ")
					+ fault.reason + ".");
			EXPECT_EQ(alert->CountButtons(), 1);
			alert->Unlock();
			PressAlertButton(alert, 0);
			// Still open, with what the user typed.
			EXPECT_NE(s.Find("EditView"), nullptr);
			EXPECT_EQ(s.window->Count(MSG_CANCEL), 0u);
			s.Locked([&] { EXPECT_STREQ(e.dir->Text(), "/new"); });
		}
		if (what != "gone") {
			EXPECT_EQ(AttributeNames(path), names);
			if (attributes) {
				EXPECT_EQ(RawAttribute(path, "Cindral:Args"), Typed(B_STRING_TYPE, "-old"));
			}
		}
		chmod(path.c_str(), 0644);
		fault.undo(folder);
	}
}

// The switch beeps, both ways, when the file takes no attribute.
// A switch the file cannot take says why in a box, as a failed Save does,
// and goes back to what the file holds: on a read-only file system, and
// for a file that has gone.
TEST_F(EditViewTest, ASwitchThatFailsSaysWhyAndShowsWhatTheFileHolds)
{
	auto run = [](const std::string& command) {
		int status = -1;
		RunAndCapture(command + " 2>/dev/null", &status);
		return status == 0;
	};
	std::string path = File("other.sh");
	ShownWindow s;
	Editor other = Open(s, path);
	ASSERT_TRUE(other.Complete());
	auto click = [&](const std::string& reason, int32 holds) {
		int32 beeps = beep_count();
		s.Click(s.Middle(other.openInTerminal));
		EXPECT_EQ(beep_count(), beeps + 1);
		BAlert* alert = WaitForAlert();
		ASSERT_NE(alert, nullptr) << "no alert";
		alert->Lock();
		EXPECT_EQ(std::string(alert->Text()), "Could not " + reason + ".");
		alert->Unlock();
		PressAlertButton(alert, 0);
		s.Locked([&] {
			EXPECT_EQ(other.openInTerminal->Value(), holds);
			EXPECT_EQ(other.dir->IsEnabled(), holds != 0);
		});
	};
	if (geteuid() == 0) {
		std::string folder = fFolder.Path();
		ASSERT_TRUE(run("mount --bind '" + folder + "' '" + folder + "' && mount -o "
			"remount,bind,ro '" + folder + "' '" + folder + "'"));
		click("make other.sh open in Terminal: the file system is read-only", 0);
		EXPECT_FALSE(RawAttribute(path, "BEOS:PREF_APP").has_value());
		ASSERT_TRUE(run("umount '" + folder + "'"));
		s.Click(s.Middle(other.openInTerminal));
		ASSERT_TRUE(RawAttribute(path, "BEOS:PREF_APP").has_value());
		ASSERT_TRUE(run("mount --bind '" + folder + "' '" + folder + "' && mount -o "
			"remount,bind,ro '" + folder + "' '" + folder + "'"));
		click("stop making other.sh open in Terminal: the file system is read-only", 1);
		ASSERT_TRUE(run("umount '" + folder + "'"));
		s.Click(s.Middle(other.openInTerminal));
	}
	ASSERT_EQ(unlink(path.c_str()), 0);
	click("make other.sh open in Terminal: the file is gone", 0);
}

TEST_F(EditViewTest, LayoutAfterOpeningAndAfterWidening)
{
	ShownWindow s;
	Editor e = Open(s, File());
	ASSERT_TRUE(e.Complete());
	BRect openInTerminalFrame;
	s.Locked([&] {
		EXPECT_EQ(e.box->Frame(), BRect(5, 5, 330, 155));
		EXPECT_EQ(e.box->ResizingMode(), (uint32)B_FOLLOW_ALL_SIDES);
		EXPECT_EQ(e.dir->Frame(), BRect(5, 60, 318, 80));
		EXPECT_EQ(e.args->Frame(), BRect(5, 85, 318, 105));
		EXPECT_EQ(e.cancel->Frame(), BRect(93, 115, 205, 140));
		EXPECT_EQ(e.save->Frame(), BRect(210, 115, 318, 140));
		EXPECT_EQ(e.keepOpen->Frame(), BRect(5, 115, 92, 140));
		float d0 = e.box->StringWidth("Working dir");
		EXPECT_EQ(e.dir->Divider(), d0 - 5);
		EXPECT_EQ(e.args->Divider(), d0 - 5);
		EXPECT_STREQ(e.dir->Label(), "Working dir");
		EXPECT_STREQ(e.args->Label(), "Arguments");
		EXPECT_STREQ(e.cancel->Label(), "Cancel");
		EXPECT_STREQ(e.save->Label(), "Save");
		EXPECT_STREQ(e.keepOpen->Label(), "Keep open");
		EXPECT_STREQ(e.openInTerminal->Label(), "Open in Terminal");
		EXPECT_EQ(s.window->DefaultButton(), e.save);

		// The label check box sits in the top border, as tall as an M
		// plus 10 and at least as wide as its label plus 10.
		EXPECT_EQ(e.box->LabelView(), e.openInTerminal);
		openInTerminalFrame = e.openInTerminal->Frame();
		EXPECT_EQ(openInTerminalFrame.top, 0);
		EXPECT_EQ(openInTerminalFrame.Height(), e.box->StringWidth("M") + 10);
		EXPECT_GE(openInTerminalFrame.Width(), e.box->StringWidth("Open in Terminal") + 10);
	});

	// No control covers another, so each shows whole: Cancel's left edge
	// is its border, not the panel behind "Keep open".
	s.Locked([&] {
		for (int32 i = 0; i < e.box->CountChildren(); i++) {
			for (int32 j = i + 1; j < e.box->CountChildren(); j++) {
				BView* one = e.box->ChildAt(i);
				BView* other = e.box->ChildAt(j);
				EXPECT_FALSE(one->Frame().Intersects(other->Frame()))
					<< one->Name() << " covers " << other->Name();
			}
		}
	});
	BRect cancel = s.InWindow(e.cancel);
	rgb_color panel = make_color(216, 216, 216);
	EXPECT_NE(s.harness.Pixel((int32)cancel.left, (int32)(cancel.top + cancel.bottom) / 2), panel);

	// 163 wider: the fields stretch, the buttons move with the right edge,
	// "Keep open" and the label stay.
	s.harness.ResizeByUser(s.harness.FrameWidth() + 163, s.harness.FrameHeight());
	s.Locked([&] {
		EXPECT_EQ(e.box->Frame(), BRect(5, 5, 330 + 163, 155));
		EXPECT_EQ(e.dir->Frame(), BRect(5, 60, 318 + 163, 80));
		EXPECT_EQ(e.args->Frame(), BRect(5, 85, 318 + 163, 105));
		EXPECT_EQ(e.cancel->Frame(), BRect(93 + 163, 115, 205 + 163, 140));
		EXPECT_EQ(e.save->Frame(), BRect(210 + 163, 115, 318 + 163, 140));
		EXPECT_EQ(e.keepOpen->Frame(), BRect(5, 115, 92, 140));
		EXPECT_EQ(e.openInTerminal->Frame(), openInTerminalFrame);
	});
}

namespace {

bool
IsInk(rgb_color c)
{
	return c.red < 128 && c.green < 128 && c.blue < 128;
}

// The box around the dark pixels in a part of the window; empty when none.
BRect
InkIn(const WindowHarness& harness, BRect area)
{
	BRect ink(0, 0, -1, -1);
	bool found = false;
	for (int32 y = (int32)area.top; y <= (int32)area.bottom; y++) {
		for (int32 x = (int32)area.left; x <= (int32)area.right; x++) {
			if (!IsInk(harness.Pixel(x, y)))
				continue;
			if (!found)
				ink = BRect(x, y, x, y);
			ink.left = std::min(ink.left, (float)x);
			ink.right = std::max(ink.right, (float)x);
			ink.top = std::min(ink.top, (float)y);
			ink.bottom = std::max(ink.bottom, (float)y);
			found = true;
		}
	}
	return ink;
}

rgb_color
CmapColour(uint8 index)
{
	switch (index) {
		case 42:
			return make_color(255, 0, 0);
		case 52:
			return make_color(0, 255, 0);
		default:
			return make_color(0, 0, 255); // 32
	}
}

uint8
IconPattern(int32 x, int32 y)
{
	const uint8 indices[] = {42, 52, 32, 255};
	return indices[(x / 2 + y) % 4];
}

// Where the name's baseline starts and how wide it is, in the editor.
struct NamePlace {
	float x;
	float y;
	float width;
};

NamePlace
NameAt(ShownWindow& s, BView* editor, const char* name)
{
	NamePlace place {};
	s.Locked([&] {
		float d = editor->StringWidth("Working dir");
		float w = editor->StringWidth("W");
		float n = editor->StringWidth(name);
		float width = editor->Bounds().Width();
		place = {d + (width - d) * 0.5f - n * 0.5f - 7, 40 + w * 0.5f, n};
	});
	return place;
}

// The name's ink starts at the pen and ends a text width further, and
// sits on the baseline.
void
ExpectNameAt(ShownWindow& s, BView* editor, const char* name)
{
	BRect box = s.InWindow(editor);
	NamePlace place = NameAt(s, editor, name);
	float d = 0;
	s.Locked([&] { d = editor->StringWidth("Working dir"); });
	float baseline = box.top + place.y;
	BRect ink =
		InkIn(s.harness, BRect(box.left + d + 2, baseline - 16, box.right - 3, baseline + 4));
	ASSERT_TRUE(ink.IsValid()) << "no name drawn";
	// Letters keep a little room on either side of their ink.
	float start = box.left + place.x;
	float end = start + place.width;
	EXPECT_GE(ink.left, start - 1);
	EXPECT_LE(ink.left, start + 2);
	EXPECT_GE(ink.right, end - 4);
	EXPECT_LE(ink.right, end + 1);
	EXPECT_NEAR(ink.bottom, baseline - 1, 1) << "a name without descenders ends on the baseline";
	EXPECT_GT(ink.Height(), 6);
}

} // namespace

TEST_F(EditViewTest, TheNameAndIconAreDrawnWhereTheFormulasPutThem)
{
	std::string path = File("tool.sh");
	std::string icon(1024, '\0');
	for (int32 y = 0; y < 32; y++) {
		for (int32 x = 0; x < 32; x++)
			icon[(size_t)(y * 32 + x)] = (char)IconPattern(x, y);
	}
	ASSERT_TRUE(SetRawAttribute(path, "BEOS:L:STD_ICON", kIconType, icon));

	ShownWindow s;
	Editor e = Open(s, path);
	ASSERT_TRUE(e.Complete());
	BRect box = s.InWindow(e.box);
	float d = 0;
	rgb_color background;
	s.Locked([&] {
		d = e.box->StringWidth("Working dir");
		background = e.box->Parent()->ViewColor();
	});
	ASSERT_EQ(d, std::floor(d)) << "the sample needs a whole icon position";
	ASSERT_EQ(std::fmod(d, 2), 0);
	// Into (d / 2 - 15, 25, d / 2 + 16, 56), unscaled; index 255 shows the
	// background.
	int32 left = (int32)(box.left + d / 2 - 15);
	int32 top = (int32)box.top + 25;
	for (int32 y = 0; y < 32; y++) {
		for (int32 x = 0; x < 32; x++) {
			uint8 index = IconPattern(x, y);
			rgb_color expected = index == 255 ? background : CmapColour(index);
			ASSERT_EQ(s.harness.Pixel(left + x, top + y), expected) << x << ", " << y;
		}
	}
	for (int32 y = top - 1; y <= top + 32; y++) {
		EXPECT_EQ(s.harness.Pixel(left - 1, y), background);
		EXPECT_EQ(s.harness.Pixel(left + 32, y), background);
	}
	ExpectNameAt(s, e.box, "tool.sh");

	// Widened, the name is centred again; the icon stays.
	s.harness.ResizeByUser(s.harness.FrameWidth() + 163, s.harness.FrameHeight());
	ExpectNameAt(s, e.box, "tool.sh");
	EXPECT_EQ(s.harness.Pixel(left, top), CmapColour(IconPattern(0, 0)));
}

// A name too long for the editor is shortened in its middle to the room
// right of the icon column, at the width the window has.
TEST_F(EditViewTest, ALongNameIsShortenedInTheMiddle)
{
	// No descenders, so that the ink ends on the baseline.
	const std::string name = "rebuild-all-modules-at-once-then-create-the-archive-matrix-test.sh";
	std::string path = File(name);
	ShownWindow s;
	Editor e = Open(s, path);
	ASSERT_TRUE(e.Complete());
	for (int widen : {0, 100}) {
		SCOPED_TRACE(widen);
		if (widen > 0)
			s.harness.ResizeByUser(s.harness.FrameWidth() + widen, s.harness.FrameHeight());
		float d = 0, full = 0, room = 0;
		BString shown(name.c_str());
		s.Locked([&] {
			d = e.box->StringWidth("Working dir");
			full = e.box->StringWidth(name.c_str());
			room = e.box->Bounds().Width() - d - 22;
			BFont font;
			e.box->GetFont(&font);
			font.TruncateString(&shown, B_TRUNCATE_MIDDLE, room);
		});
		ASSERT_GT(full, room) << "the name must not fit";
		std::string text = shown.String();
		ASSERT_NE(text.find("\xE2\x80\xA6"), std::string::npos);
		EXPECT_EQ(text.substr(0, 5), name.substr(0, 5));
		EXPECT_EQ(text.substr(text.size() - 5), name.substr(name.size() - 5));
		// Drawn where the formulas put that text, clear of the icon column
		// and of the box's right edge.
		ExpectNameAt(s, e.box, text.c_str());
		BRect box = s.InWindow(e.box);
		NamePlace place = NameAt(s, e.box, text.c_str());
		// Right of the icon, which stands in the label column.
		BRect ink = InkIn(s.harness,
			BRect(box.left + d / 2 + 17, box.top + place.y - 16, box.right - 2,
				box.top + place.y + 4));
		EXPECT_GE(ink.left, box.left + d + 2);
		EXPECT_LE(ink.right, box.right - 4);
	}
}

// A file that is gone by the time the editor opens it: no icon, the name
// all the same, the defaults, and a beep for every write that fails.
TEST(EditViewWithoutFileTest, ShowsNoIconAndSaysWhyTheSwitchFails)
{
	BApplication app(kAppSignature);
	TempFolder folder;
	std::string path = folder.WriteFile("gone.sh", "#!/bin/sh\n", 0755);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
	ASSERT_EQ(unlink(path.c_str()), 0);

	RecordingWindow* window = new RecordingWindow(BRect(300, 200, 636, 383), "Cindral");
	BBox* background = new BBox(BRect(1, 21, 336, 181), "view", B_FOLLOW_ALL_SIDES, B_NAVIGABLE);
	EditView* editor = new EditView(ref);
	window->AddChild(background);
	background->AddChild(editor);
	editor->ResizeTo(325, 150);
	WindowHarness harness(window);
	ASSERT_TRUE(harness.Show());

	window->Lock();
	float d = editor->StringWidth("Working dir");
	rgb_color panel = background->ViewColor();
	BCheckBox* openInTerminal = dynamic_cast<BCheckBox*>(window->FindView("Open in Terminal"));
	BButton* save = dynamic_cast<BButton*>(window->FindView("savebutton"));
	BPoint origin = editor->ConvertToScreen(BPoint(0, 0)) - window->Frame().LeftTop();
	BPoint switchAt = openInTerminal->ConvertToScreen(BPoint(8, 8)) - window->Frame().LeftTop();
	BPoint saveAt = save->ConvertToScreen(BPoint(50, 12)) - window->Frame().LeftTop();
	EXPECT_EQ(openInTerminal->Value(), 0);
	EXPECT_FALSE(save->IsEnabled());
	window->Unlock();

	for (int32 y = 25; y <= 56; y++) {
		for (int32 x = (int32)(d / 2 - 15); x <= (int32)(d / 2 + 16); x++)
			ASSERT_EQ(harness.Pixel(origin.x + x, origin.y + y), panel) << x << ", " << y;
	}
	BRect ink =
		InkIn(harness, BRect(origin.x + d + 2, origin.y + 25, origin.x + 320, origin.y + 50));
	EXPECT_TRUE(ink.IsValid()) << "the name is drawn";

	// The switch cannot be written: it says so and stays off, and with it
	// the controls, so nothing can be typed that could not be saved.
	int32 beeps = beep_count();
	harness.Click(switchAt);
	harness.Sync();
	EXPECT_EQ(beep_count(), beeps + 1);
	BAlert* alert = WaitForAlert();
	ASSERT_NE(alert, nullptr);
	PressAlertButton(alert, 0);
	window->Lock();
	EXPECT_EQ(openInTerminal->Value(), 0);
	EXPECT_FALSE(save->IsEnabled());
	window->Unlock();
	harness.Click(saveAt);
	harness.Sync();
	EXPECT_EQ(beep_count(), beeps + 1);
	EXPECT_EQ(window->Count(MSG_CANCEL), 0u);
	EXPECT_EQ(window->Count(MSG_SAVE), 0u);
	harness.Quit();
}
