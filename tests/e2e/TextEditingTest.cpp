// Editing the settings' text fields in the real program's window under
// Xvfb with openbox, with real key presses and clicks from xdotool, the
// primary selection and the clipboard of the X server (xclip on the other
// side), and the result read back where the user's edit ends up: the
// file's attribute after Save (Enter).
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "StoredBytes.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// The editor's place in the window: the background box starts at (1, H + 2)
// below the menu bar of height H, and the editor sits at (5, 5) in it.
const int kEditorLeft = 6;
const int kEditorInset = 7;
// The text of both fields starts at x 73 in the editor (divider and inset).
const int kTextLeft = kEditorLeft + 73;
// Three words of eight letters: at the font's 6.5 to 7.6 pixels a letter,
// these points lie well inside the first, second and third word.
const std::string kWords = "aaaaaaaa bbbbbbbb cccccccc";
const int kWordX[] = {kTextLeft + 30, kTextLeft + 93, kTextLeft + 153};
// Right of any text in the field, still inside it.
const int kFieldEnd = kEditorLeft + 305;

class TextEditingTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing =
			Xvfb::MissingTools(true) + MissingPrograms({"xdotool", "xclip", "xwininfo", "convert"});
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		fServer.reset(new Xvfb(true));
		ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
		// A key held past the repeat delay, as a loaded machine may hold
		// xdotool's, would arrive twice.
		int status = -1;
		fServer->Run(
			{"/usr/bin/python3", "-c",
				"import sys\nfrom Xlib import X, display\n"
				"d = display.Display(sys.argv[1])\n"
				"d.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)\nd.sync()\n",
				fServer->Display()},
			&status);
		ASSERT_EQ(status, 0) << "could not turn off the keyboard's repeat";
		fFile = fSandbox.WriteFile("tool.sh", "#!/bin/sh\n", 0755);
		ASSERT_TRUE(MakePreferred(fFile));

		Environment env = fSandbox.Env(fServer->Display());
		env.set["CINDRAL_TERMINAL"] = "/bin/true";
		// Clicks of a double click may lie far apart on a loaded machine;
		// a long double-click time keeps them one click of two, while
		// ClickAside keeps separate clicks apart.
		env.set["SDL_MOUSE_DOUBLE_CLICK_TIME"] = "3000";
		ASSERT_TRUE(fSandbox.StartWindow(*fServer, &fProgram, env, &fWindow));
		// Placed, framed by openbox and drawn (mostly the light grey of
		// the kit, where a window not drawn yet is black): the picture
		// stops changing.
		std::string last;
		ASSERT_TRUE(Eventually([&] {
			std::string now = Content();
			size_t light = 0;
			for (char c : now)
				light += (unsigned char)c > 200 ? 1 : 0;
			bool still = light > now.size() / 2 && now == last;
			last = now;
			if (!still)
				std::this_thread::sleep_for(std::chrono::milliseconds(250));
			return still;
		})) << "the window did not come to rest";
		fDropBox = last;
	}

	void
	TearDown() override
	{
		if (HasFailure() && fServer != nullptr)
			fServer->Screenshot(std::string(CINDRAL_BUILD_DIR) + "/TextEditingTest-failed.png");
		fProgram.Stop();
	}

	// The window's content as raw RGB, as the X server holds it.
	std::string
	Content() const
	{
		return fServer->Pixels(fServer->Place(fWindow));
	}

	int
	MenuBarHeight() const
	{
		return fServer->Place(fWindow).height - 163;
	}
	int
	DirY() const
	{
		return MenuBarHeight() + kEditorInset + 70;
	}
	int
	ArgsY() const
	{
		return MenuBarHeight() + kEditorInset + 95;
	}

	// Opens the editor on the file, its fields holding these texts.
	void
	Edit(const std::string& dir, const std::string& args = "args")
	{
		ASSERT_TRUE(WriteText(fFile, "Cindral:Dir", dir));
		ASSERT_TRUE(WriteText(fFile, "Cindral:Args", args));
		WindowPlace place = fServer->Place(fWindow);
		ASSERT_EQ(fServer->Drop(place.x + 168, place.y + MenuBarHeight() + 80, {fFile}), 0)
			<< "the window refused the drop";
		ASSERT_TRUE(Eventually([&] {
			std::string now = Content();
			return !now.empty() && now != fDropBox;
		})) << "the editor never showed";
	}

	// Enter presses Save; once the drop box is back, everything is stored.
	void
	Save()
	{
		Key("Return");
		ASSERT_TRUE(Eventually([&] { return Content() == fDropBox; }))
			<< "the editor did not close";
	}

	// Clicks `count` times with `button` at (x, y) in the window's content.
	void
	Click(int x, int y, int button = 1, int count = 1) const
	{
		WindowPlace place = fServer->Place(fWindow);
		fServer->Click(place.x + x, place.y + y, button, count);
	}
	void
	Key(const std::string& keys) const
	{
		std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
		std::istringstream words(keys);
		for (std::string key; words >> key;)
			argv.push_back(key);
		fServer->Run(argv);
	}
	void
	Type(const std::string& text) const
	{
		fServer->Run({"xdotool", "type", "--delay", "30", "--", text});
	}
	// Focuses the Working dir field with the caret at the end of its text.
	void
	ClickDirEnd() const
	{
		Click(kFieldEnd, DirY());
	}
	// A click beside the file's name, which does nothing there, so that
	// the next click is a first one: clicks near the last one within the
	// double-click time count as its second and third.
	void
	ClickAside() const
	{
		Click(kEditorLeft + 250, MenuBarHeight() + kEditorInset + 35);
	}

	std::string
	Selection(const char* which) const
	{
		return fServer->Run({"xclip", "-o", "-selection", which});
	}

	struct Case {
		const char* name;
		std::string dir;
		std::function<void()> act;
		std::string expected;
	};

	void
	RunCases(const std::vector<Case>& cases)
	{
		for (const Case& c : cases) {
			SCOPED_TRACE(c.name);
			ASSERT_NO_FATAL_FAILURE(Edit(c.dir));
			ClickAside();
			c.act();
			ASSERT_NO_FATAL_FAILURE(Save());
			EXPECT_EQ(AttributeBytes(fFile, "Cindral:Dir"), c.expected);
			EXPECT_EQ(AttributeBytes(fFile, "Cindral:Args"), "args") << "the other field";
		}
	}

	ProgramSandbox fSandbox;
	std::unique_ptr<Xvfb> fServer;
	ChildProcess fProgram;
	std::string fWindow;
	std::string fFile;
	std::string fDropBox;
};

} // namespace

TEST_F(TextEditingTest, KeysMoveSelectAndDeleteByWordsAndUndo)
{
	const std::string w = kWords;
	RunCases({
		{"Ctrl+Left", w,
			[&] {
				ClickDirEnd();
				Key("ctrl+Left");
				Type("X");
			},
			"aaaaaaaa bbbbbbbb Xcccccccc"},
		{"Ctrl+Right", w,
			[&] {
				ClickDirEnd();
				Key("Home ctrl+Right ctrl+Right");
				Type("X");
			},
			"aaaaaaaa bbbbbbbbX cccccccc"},
		{"Ctrl+Shift+Left", w,
			[&] {
				ClickDirEnd();
				Key("ctrl+shift+Left");
				Type("X");
			},
			"aaaaaaaa bbbbbbbb X"},
		{"Ctrl+Shift+Right", w,
			[&] {
				ClickDirEnd();
				Key("Home ctrl+shift+Right");
				Type("X");
			},
			"X bbbbbbbb cccccccc"},
		{"Ctrl+BackSpace", w,
			[&] {
				ClickDirEnd();
				Key("ctrl+BackSpace ctrl+BackSpace");
			},
			"aaaaaaaa "},
		{"Ctrl+Delete", w,
			[&] {
				ClickDirEnd();
				Key("Home ctrl+Delete");
			},
			" bbbbbbbb cccccccc"},
		{"Ctrl+Z", w,
			[&] {
				ClickDirEnd();
				Type("123");
				Key("ctrl+BackSpace ctrl+z ctrl+z");
			},
			w},
		{"Ctrl+Shift+Z", w,
			[&] {
				ClickDirEnd();
				Type(" 123");
				Key("ctrl+z ctrl+shift+z");
			},
			w + " 123"},
	});
}

TEST_F(TextEditingTest, ClicksSelectWordsAndLinesAndLongTextScrolls)
{
	const std::string w = kWords;
	RunCases({
		{"double click, second word", w,
			[&] {
				Click(kWordX[1], DirY(), 1, 2);
				Type("X");
			},
			"aaaaaaaa X cccccccc"},
		{"double click, last word", w,
			[&] {
				Click(kWordX[2], DirY(), 1, 2);
				Type("X");
			},
			"aaaaaaaa bbbbbbbb X"},
		{"triple click", w,
			[&] {
				Click(kWordX[1], DirY(), 1, 3);
				Type("X");
			},
			"X"},
		// The end of a long text is in view after typing it: a click at
		// the field's end lands after its last letter.
		{"long text", "",
			[&] {
				ClickDirEnd();
				Type(w + " " + w + " " + w + " END");
				Key("Home");
				Key("End");
				ClickAside();
				Click(kFieldEnd + 10, DirY());
				Type("!");
			},
			w + " " + w + " " + w + " END!"},
	});
}

TEST_F(TextEditingTest, TheMiddleButtonPastesThePrimarySelection)
{
	// From another program: xclip owns the primary selection.
	std::string file = fSandbox.WriteFile("primary", "PRIM");
	ChildProcess xclip;
	Environment env;
	env.set["DISPLAY"] = fServer->Display();
	ASSERT_TRUE(xclip.Start({"xclip", "-quiet", "-selection", "primary", "-i", file}, env));
	ASSERT_TRUE(Eventually([&] { return Selection("primary") == "PRIM"; }));
	ASSERT_NO_FATAL_FAILURE(Edit(kWords));
	// At the start of the text, which is where the click lands, not where
	// the caret was.
	ClickAside();
	ClickDirEnd();
	Click(kTextLeft + 1, DirY(), 2);
	ASSERT_NO_FATAL_FAILURE(Save());
	EXPECT_EQ(AttributeBytes(fFile, "Cindral:Dir"), "PRIM" + kWords);

	// From the field itself: a word selected in Arguments is offered, and
	// pasted into Working dir.
	ASSERT_NO_FATAL_FAILURE(Edit(kWords, "one twotwo three"));
	Click(kTextLeft + 50, ArgsY(), 1, 2);
	EXPECT_TRUE(Eventually([&] { return Selection("primary") == "twotwo"; }))
		<< Selection("primary");
	Click(kTextLeft + 1, DirY(), 2);
	ASSERT_NO_FATAL_FAILURE(Save());
	EXPECT_EQ(AttributeBytes(fFile, "Cindral:Dir"), "twotwo" + kWords);
	EXPECT_EQ(AttributeBytes(fFile, "Cindral:Args"), "one twotwo three");
}

TEST_F(TextEditingTest, TheRightClickMenuEditsTheField)
{
	const std::string w = kWords;
	RunCases({
		// With nothing to undo, Down goes to Cut.
		{"Cut", w,
			[&] {
				Click(kWordX[1], DirY(), 1, 3);
				Click(kWordX[1], DirY(), 3);
				Key("Down Return");
				EXPECT_TRUE(Eventually([&] { return Selection("clipboard") == kWords; }));
			},
			"<none>"},
		// Copy the second word; then, with no selection, Cut and Copy are
		// disabled and Down goes past them to Paste.
		{"Copy and Paste", w,
			[&] {
				Click(kWordX[1], DirY(), 1, 2);
				Click(kWordX[1], DirY(), 3);
				Key("Down Down Return");
				EXPECT_TRUE(Eventually([&] { return Selection("clipboard") == "bbbbbbbb"; }));
				Key("End");
				Click(kWordX[1], DirY(), 3);
				Key("Down Return");
			},
			w + "bbbbbbbb"},
		// Up from the bottom: Select All, then Delete.
		{"Delete", w,
			[&] {
				Click(kWordX[0], DirY(), 1, 2);
				Click(kWordX[0], DirY(), 3);
				Key("Up Up Return");
			},
			" bbbbbbbb cccccccc"},
		{"Undo", w,
			[&] {
				ClickDirEnd();
				Type("123");
				Click(kWordX[1], DirY(), 3);
				Key("Down Return");
			},
			w},
		// Escape closes the menu and leaves the selection as it was, so
		// that typing replaces the selected word.
		{"Escape", w,
			[&] {
				Click(kWordX[2], DirY(), 1, 2);
				Click(kWordX[2], DirY(), 3);
				Key("Escape");
				Type("X");
			},
			"aaaaaaaa bbbbbbbb X"},
		// By the mouse: the menu is taller than the room below the field,
		// so it sits on the window's bottom, Select All its last item.
		{"Select All", w,
			[&] {
				ClickDirEnd();
				Click(kWordX[1], DirY(), 3);
				Click(kWordX[1] + 40, fServer->Place(fWindow).height - 10);
				Type("X");
			},
			"X"},
	});
}
