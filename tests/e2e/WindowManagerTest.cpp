// The real program's window as a window manager (openbox on Xvfb) and the
// X server see it: where it is put at each start, the About box as a
// dialog of the main window, the menu leaving a field alone, and the bell.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "Unmounting.h"
#include "StoredBytes.h"
#include "WindowFixture.h"
#include "Xvfb.h"

#include <Message.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

std::vector<std::string>
lines(const std::string& text)
{
	std::vector<std::string> result;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);) {
		if (!line.empty())
			result.push_back(line);
	}
	return result;
}

class WindowManagerTest : public WindowFixture {
protected:
	void
	SetUp() override
	{
		std::string missing = Xvfb::MissingTools(true) + MissingPrograms({"xwininfo"});
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
	}

	std::string
	SettingsPath() const
	{
		return fSandbox.SettingsFile();
	}

	// Asks the program to quit as the desktop does at log-out, and waits.
	void
	Quit()
	{
		kill(fProgram.Pid(), SIGTERM);
		ASSERT_EQ(fProgram.Wait(10000), 0) << ReadWholeFile(fSandbox.Sub("stderr"));
	}

	void
	Key(const std::string& key) const
	{
		fServer->Run({"xdotool", "key", key});
	}

	// The program's windows named Cindral other than the main one.
	std::vector<std::string>
	Dialogs() const
	{
		std::vector<std::string> found;
		for (const std::string& id :
			lines(fServer->Run({"xdotool", "search", "--onlyvisible", "--name", "^Cindral$"}))) {
			if (id != fWindow)
				found.push_back(id);
		}
		return found;
	}

	// About… from the icon menu: the icon first in the menu bar, the item
	// first in the menu.
	void
	ChooseAbout() const
	{
		Click(12, 8);
		Click(30, 28);
	}

	std::string
	ActiveWindow() const
	{
		std::vector<std::string> active = lines(fServer->Run({"xdotool", "getactivewindow"}));
		return active.empty() ? "" : active[0];
	}

	// Starts the server and the program, and opens the editor on `file`
	// with a drop; `menuBar` gets the menu bar's height.
	void
	Edit(const std::string& file, int* menuBar)
	{
		ASSERT_NO_FATAL_FAILURE(StartServer());
		ASSERT_NO_FATAL_FAILURE(StartWindow());
		ASSERT_EQ(Drop(file), 0);
		*menuBar = Place().height - 163;
	}

	// Drops `file` on the middle of the window, as a file manager does.
	int
	Drop(const std::string& file) const
	{
		WindowPlace place = Place();
		return fServer->Drop(place.x + 168, place.y + 100, {file});
	}
};

} // namespace

TEST_F(WindowManagerTest, StartsWithoutMovingKeepTheWindowAtItsPixel)
{
	for (bool windowManager : {true, false}) {
		SCOPED_TRACE(windowManager ? "under openbox" : "without a window manager");
		unlink(SettingsPath().c_str());
		ASSERT_NO_FATAL_FAILURE(StartServer(windowManager));
		// The built-in place, then a stored one: each start where the last left it.
		for (BRect stored : {BRect(), BRect(420, 310, 756, 491)}) {
			if (stored.IsValid())
				fSandbox.WriteFile("config/Tovanik/Cindral/settings",
					FlattenedFrame(stored.left, stored.top, stored.right, stored.bottom));
			int wantX = stored.IsValid() ? 420 : 300;
			int wantY = stored.IsValid() ? 310 : 200;
			for (int start = 0; start < 4; start++) {
				SCOPED_TRACE("start " + std::to_string(start + 1));
				ASSERT_NO_FATAL_FAILURE(StartWindow());
				WindowPlace place = Place();
				EXPECT_EQ(place.x, wantX);
				EXPECT_EQ(place.y, wantY);
				ASSERT_NO_FATAL_FAILURE(Quit());
			}
		}
		fServer.reset();
	}
}

TEST_F(WindowManagerTest, AFrameStoredOffEveryScreenShowsOnTheNearestOne)
{
	ASSERT_NO_FATAL_FAILURE(StartServer());
	struct Case {
		BRect stored;
		bool kept;
	};
	const Case cases[] = {
		{BRect(-3000, -3000, -2664, -2819), false},
		{BRect(5000, 300, 5336, 481), false},
		// Mostly off the screen's right and bottom, its top and title in reach.
		{BRect(1100, 900, 1436, 1081), true},
		// 48 pixels of its top on the screen are enough to take it by; 47,
		// or 10, are not.
		{BRect(1232, 300, 1568, 481), true},
		{BRect(1233, 300, 1569, 481), false},
		{BRect(1270, 300, 1606, 481), false},
		{BRect(-327, 300, 9, 481), false},
		// Only 10 pixels of its content on the screen, but the title bar
		// above them too: in reach.
		{BRect(300, 1014, 636, 1195), true},
		// The content at the screen's top, or less than a title bar below
		// it: the title bar would be above the screen.
		{BRect(300, 0, 636, 181), false},
		{BRect(300, 10, 636, 191), false},
		{BRect(300, 19, 636, 200), false},
		{BRect(300, 24, 636, 205), true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE("stored at " + std::to_string((int)c.stored.left) + ", "
			+ std::to_string((int)c.stored.top));
		std::string bytes =
			FlattenedFrame(c.stored.left, c.stored.top, c.stored.right, c.stored.bottom);
		fSandbox.WriteFile("config/Tovanik/Cindral/settings", bytes);
		ASSERT_NO_FATAL_FAILURE(StartWindow());
		WindowPlace place = Place();
		if (c.kept) {
			EXPECT_EQ(place.x, (int)c.stored.left);
			EXPECT_EQ(place.y, (int)c.stored.top);
		} else {
			// Whole on the 1280 x 1024 screen, with room for a title bar.
			EXPECT_GE(place.x, 0);
			EXPECT_GE(place.y, 20);
			EXPECT_LE(place.x + place.width, 1280);
			EXPECT_LE(place.y + place.height, 1024);
		}
		EXPECT_EQ(ReadWholeFile(SettingsPath()), bytes) << "the stored frame was changed";
		ASSERT_NO_FATAL_FAILURE(Quit());
	}
}

TEST_F(WindowManagerTest, TheAboutBoxIsADialogOfTheMainWindow)
{
	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	ChooseAbout();
	ASSERT_TRUE(Eventually([&] { return Dialogs().size() == 1; })) << "no About box";
	std::string about = Dialogs()[0];
	std::ostringstream main, box;
	main << "0x" << std::hex << std::stoul(fWindow);
	box << "0x" << std::hex << std::stoul(about);
	EXPECT_NE(
		fServer->Run({"xprop", "-id", about, "WM_TRANSIENT_FOR"}).find("window id # " + main.str()),
		std::string::npos);
	// Told as a dialog, so that task bars list only the main window.
	EXPECT_NE(fServer->Run({"xprop", "-id", about, "_NET_WM_WINDOW_TYPE"})
				  .find("_NET_WM_WINDOW_TYPE_DIALOG"),
		std::string::npos);
	EXPECT_NE(fServer->Run({"xprop", "-id", fWindow, "_NET_WM_WINDOW_TYPE"})
				  .find("_NET_WM_WINDOW_TYPE_NORMAL"),
		std::string::npos);
	WindowPlace window = Place();
	WindowPlace dialog = fServer->Place(about);
	EXPECT_LE(std::abs((dialog.x + dialog.width / 2) - (window.x + window.width / 2)), 1);
	EXPECT_LE(std::abs((dialog.y + dialog.height / 2) - (window.y + window.height / 2)), 1);

	// Escape closes it, as its "OK" does.
	ASSERT_TRUE(Eventually([&] { return ActiveWindow() == about; }));
	Key("Escape");
	EXPECT_TRUE(Eventually([&] { return Dialogs().empty(); })) << "Escape left the box open";

	// A click on the main window leaves the box above it (the stacking is
	// listed from the bottom up); About… again brings that box back rather
	// than a second one.
	ChooseAbout();
	ASSERT_TRUE(Eventually([&] { return Dialogs().size() == 1; }));
	about = Dialogs()[0];
	box.str("");
	box << "0x" << std::hex << std::stoul(about);
	Click(300, window.height - 10);
	ASSERT_TRUE(Eventually([&] { return ActiveWindow() == fWindow; }));
	std::string stacking = fServer->Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
	ASSERT_NE(stacking.find(box.str()), std::string::npos) << stacking;
	EXPECT_GT(stacking.find(box.str()), stacking.find(main.str())) << stacking;
	ChooseAbout();
	EXPECT_TRUE(Eventually([&] { return ActiveWindow() == about; }))
		<< "the open box was not brought to the front";
	EXPECT_EQ(Dialogs(), std::vector<std::string> {about});

	// While it is open a file opened from outside runs at once in the
	// running instance.
	std::string file = fSandbox.WriteFile("work/job.sh", "echo job\n", 0755);
	ChildProcess later;
	ASSERT_TRUE(later.Start({kCindral, file}, Env(), "", fSandbox.Sub("later-stderr")));
	EXPECT_EQ(later.Wait(20000), 0);
	EXPECT_EQ(ReadWholeFile(fSandbox.Sub("later-stderr")), "")
		<< "the start did not hand the file over";
	EXPECT_TRUE(
		Eventually([&] { return lines(ReadWholeFile(fSandbox.Sub("record"))).size() == 3; }));

	// The box goes with the main window.
	kill(fProgram.Pid(), SIGTERM);
	EXPECT_EQ(fProgram.Wait(10000), 0) << "the box kept the program from quitting";
	EXPECT_TRUE(Dialogs().empty());
}

TEST_F(WindowManagerTest, TheCloseBoxClosesTheHelpBox)
{
	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	Click(12, 8);
	Click(30, 46);
	ASSERT_TRUE(Eventually([&] { return Dialogs().size() == 1; })) << "no help box";
	std::string help = Dialogs()[0];
	EXPECT_NE(fServer->Run({"xprop", "-id", help, "WM_TRANSIENT_FOR"}).find("window id #"),
		std::string::npos);
	ASSERT_TRUE(fServer->ClickCloseBox(help)) << "no title bar";
	EXPECT_TRUE(Eventually([&] { return Dialogs().empty(); })) << "the close box did nothing";
	EXPECT_TRUE(fProgram.Running());
	ASSERT_NO_FATAL_FAILURE(Quit());
}

// The text of the focused field survives the icon menu: "keep" typed,
// the menu opened and closed, then "X" typed, and Save stores both.
TEST_F(WindowManagerTest, TheIconMenuLeavesTheFocusedFieldAlone)
{
	std::string file = fSandbox.WriteFile("work/tool.sh", "echo tool\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	int menuBar = 0;
	ASSERT_NO_FATAL_FAILURE(Edit(file, &menuBar));
	// The Working dir field, in the editor at (6, menuBar + 7).
	Click(6 + 200, menuBar + 7 + 70);
	fServer->Run({"xdotool", "type", "--delay", "20", "keep"});
	for (const char* close : {"Escape", "click"}) {
		SCOPED_TRACE(std::string("menu closed by ") + close);
		Click(12, 8);
		if (std::string(close) == "Escape")
			Key("Escape");
		else
			Click(12, 8);
	}
	fServer->Run({"xdotool", "type", "--delay", "20", "X"});
	// Save.
	Click(6 + 260, menuBar + 7 + 127);
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(file, "Cindral:Dir") != "<none>"; }));
	EXPECT_EQ(AttributeBytes(file, "Cindral:Dir"), "keepX");
	ASSERT_NO_FATAL_FAILURE(Quit());
}

// The X server's bell, as another client hears it: XKB tells every client
// that asks of each bell rung.
TEST_F(WindowManagerTest, ABrokenLinkDropRingsTheBell)
{
	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	std::string link = fSandbox.Sub("work/broken.sh");
	mkdir(fSandbox.Sub("work").c_str(), 0700);
	ASSERT_EQ(symlink(fSandbox.Sub("work/nothing-here").c_str(), link.c_str()), 0);

	Display* display = XOpenDisplay(fServer->Display().c_str());
	ASSERT_NE(display, nullptr);
	int event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion, opcode = 0;
	ASSERT_TRUE(XkbQueryExtension(display, &opcode, &event, &error, &major, &minor));
	ASSERT_TRUE(XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
	XSync(display, False);

	EXPECT_EQ(Drop(link), 0);
	bool rang = Eventually([&] {
		while (XPending(display) > 0) {
			XEvent next;
			XNextEvent(display, &next);
			if (next.type == event
				&& reinterpret_cast<XkbAnyEvent*>(&next)->xkb_type == XkbBellNotify)
				return true;
		}
		return false;
	});
	EXPECT_TRUE(rang) << "no bell";
	XCloseDisplay(display);
	ASSERT_NO_FATAL_FAILURE(Quit());
}

// A Save the file system refuses (here a read-only mount) leaves the file
// as it was and the editor open with what was typed, behind an alert; once
// the file can be written, Save stores just that.
TEST_F(WindowManagerTest, AFailedSaveKeepsTheEditorOpenBehindAnAlert)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root, to mount a read-only file system";
	std::string folder = fSandbox.Sub("mounted");
	std::string file = fSandbox.WriteFile("mounted/hello.sh", "echo hello\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	int status = -1;
	RunAndCapture("mount --bind '" + folder + "' '" + folder + "' && mount -o remount,bind,ro '"
			+ folder + "' '" + folder + "'",
		&status);
	ASSERT_EQ(status, 0) << "could not mount";
	Unmounting unmount {folder};

	int menuBar = 0;
	ASSERT_NO_FATAL_FAILURE(Edit(file, &menuBar));
	Click(6 + 200, menuBar + 7 + 70);
	fServer->Run({"xdotool", "type", "--delay", "20", "/new"});
	Click(6 + 260, menuBar + 7 + 127);
	ASSERT_TRUE(Eventually([&] { return Dialogs().size() == 1; })) << "no alert";
	EXPECT_EQ(AttributeBytes(file, "Cindral:Dir"), "<none>");
	std::string alert = Dialogs()[0];
	fServer->Run({"xdotool", "key", "--window", alert, "Escape"});
	ASSERT_TRUE(Eventually([&] { return Dialogs().empty(); }));

	RunAndCapture("mount -o remount,bind,rw '" + folder + "' '" + folder + "'", &status);
	ASSERT_EQ(status, 0);
	Click(6 + 260, menuBar + 7 + 127);
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(file, "Cindral:Dir") != "<none>"; }))
		<< "the editor was not open any more";
	EXPECT_EQ(AttributeBytes(file, "Cindral:Dir"), "/new");
	EXPECT_TRUE(Dialogs().empty());
	ASSERT_NO_FATAL_FAILURE(Quit());
}

// While another window has the focus, the focused field shows neither its
// caret nor its focus frame; they come back with the focus.
TEST_F(WindowManagerTest, AnInactiveWindowShowsNoCaret)
{
	std::string missing = MissingPrograms({"xmessage", "convert"});
	if (!missing.empty())
		GTEST_SKIP() << "missing: " << missing;
	std::string file = fSandbox.WriteFile("work/tool.sh", "echo tool\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	int menuBar = 0;
	ASSERT_NO_FATAL_FAILURE(Edit(file, &menuBar));
	// The Working dir field as the screen shows it.
	auto field = [&] {
		WindowPlace place = Place();
		WindowPlace area = {place.x + 80, place.y + menuBar + 7 + 58, 230, 24};
		return fServer->Pixels(area);
	};
	// The editor opens with the caret in Working dir: Tab takes it away.
	fServer->Run({"xdotool", "windowactivate", "--sync", fWindow});
	fServer->Run({"xdotool", "key", "--clearmodifiers", "Tab"});
	std::string unfocused;
	ASSERT_TRUE(Eventually([&] {
		std::string before = field();
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
		unfocused = field();
		return !unfocused.empty() && unfocused == before;
	}));
	Click(6 + 200, menuBar + 7 + 70);
	std::string focused;
	ASSERT_TRUE(Eventually([&] { return !(focused = field()).empty() && focused != unfocused; }))
		<< "a focused field looks as an unfocused one";

	ChildProcess other;
	Environment env;
	env.set["DISPLAY"] = fServer->Display();
	ASSERT_TRUE(other.Start({"xmessage", "-geometry", "+900+700", "-name", "other", "other"}, env));
	std::string otherWindow = fServer->FindWindow("^other$");
	ASSERT_FALSE(otherWindow.empty());
	ASSERT_TRUE(Eventually([&] {
		fServer->Run({"xdotool", "windowactivate", "--sync", otherWindow});
		return ActiveWindow() == otherWindow;
	}));
	EXPECT_TRUE(Eventually([&] { return field() == unfocused; }))
		<< "the caret or the focus frame shows in an inactive window";

	fServer->Run({"xdotool", "windowactivate", "--sync", fWindow});
	EXPECT_TRUE(Eventually([&] { return field() == focused; })) << "the focus did not come back";
	other.Stop();
	ASSERT_NO_FATAL_FAILURE(Quit());
}

// A window manager that takes the map requests and never answers them: the
// window cannot show, yet the program must not freeze waiting for it, and
// ends at log-out as usual, keeping its place.
TEST_F(WindowManagerTest, AWindowManagerThatNeverMapsLeavesTheProgramAnswering)
{
	ASSERT_NO_FATAL_FAILURE(StartServer(false));
	ChildProcess silent;
	Environment env;
	env.set["DISPLAY"] = fServer->Display();
	ASSERT_TRUE(silent.Start({"/usr/bin/python3", "-c",
								 "from Xlib import display, X\n"
								 "d = display.Display()\n"
								 "d.screen().root.change_attributes("
								 "event_mask=X.SubstructureRedirectMask)\n"
								 "d.sync()\n"
								 "print('ready', flush=True)\n"
								 "while True:\n"
								 "    e = d.next_event()\n"
								 "    if e.type == X.MapRequest:\n"
								 "        print(hex(e.window.id), flush=True)\n"},
		env, fSandbox.Sub("silent.out")))
		<< silent.Error();
	ASSERT_TRUE(Eventually([&] { return ReadWholeFile(fSandbox.Sub("silent.out")) == "ready\n"; }));
	ASSERT_TRUE(fProgram.Start({kCindral}, Env(), fSandbox.Sub("stdout"), fSandbox.Sub("stderr")))
		<< fProgram.Error();
	std::vector<std::string> said;
	ASSERT_TRUE(Eventually([&] {
		return (said = lines(ReadWholeFile(fSandbox.Sub("silent.out")))).size() >= 2;
	})) << "the window was never asked to be mapped";
	EXPECT_NE(fServer->Run({"xwininfo", "-id", said[1]}).find("IsUnMapped"), std::string::npos);
	kill(fProgram.Pid(), SIGTERM);
	int status = fProgram.Wait(kHangMs);
	EXPECT_EQ(status, 0) << "the program did not end; its threads:\n"
						 << (status == ChildProcess::kTimedOut ? fProgram.Threads() : "")
						 << "stderr: " << ReadWholeFile(fSandbox.Sub("stderr"));
	EXPECT_EQ(access(SettingsPath().c_str(), F_OK), 0) << "the place was not kept";
	silent.Stop();
}

// A file manager's drag held over the drop box: the box shows its mark (a
// frame in the keyboard navigation colour, blue) until the file is let go,
// and then takes it.
TEST_F(WindowManagerTest, TheDropBoxShowsARealDragOverIt)
{
	std::string file = fSandbox.WriteFile("work/tool.sh", "echo tool\n", 0755);
	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	WindowPlace window = Place();
	int menuBar = window.height - 163;
	// Two pixels of the mark's left edge, halfway down the box.
	WindowPlace mark;
	mark.x = window.x + 6 + 4;
	mark.y = window.y + menuBar + 7 + 75;
	mark.width = 2;
	mark.height = 1;
	auto marked = [&] { return fServer->Pixels(mark) == std::string("\0\0\xe5\0\0\xe5", 6); };
	EXPECT_FALSE(marked());

	std::string go = fSandbox.Sub("go");
	ChildProcess drag;
	Environment env;
	env.set["DISPLAY"] = fServer->Display();
	ASSERT_TRUE(drag.Start({"/usr/bin/python3", std::string(CINDRAL_E2E_TOOLS_DIR) + "/xdnd_drop.py",
		"--display", fServer->Display(), "--x", std::to_string(window.x + 168), "--y",
		std::to_string(window.y + 100), "--hold", go, file}, env, "", fSandbox.Sub("drag.err")));
	EXPECT_TRUE(Eventually([&] { return marked(); })) << "no mark while the drag is over the box; "
		<< ReadWholeFile(fSandbox.Sub("drag.err"));
	fSandbox.WriteFile("go", "");
	EXPECT_EQ(drag.Wait(kHangMs), 0) << ReadWholeFile(fSandbox.Sub("drag.err"));
	// The editor took the box's place, unmarked.
	EXPECT_TRUE(Eventually([&] { return !marked(); }));
	ASSERT_NO_FATAL_FAILURE(Quit());
}

// The form GNOME's, Thunar's, Caja's, Nemo's and pcmanfm's Copy leave on the
// clipboard, offered alone (x-special/gnome-copied-files: "copy", then a
// URI a line): Ctrl+V on the window opens the file, with the caret in
// Working dir.
TEST_F(WindowManagerTest, PastingAFileCopiedAsGnomeCopiedFilesOpensIt)
{
	std::string file = fSandbox.WriteFile("work/copied tool.sh", "echo tool\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	ChildProcess owner;
	std::string ready = fSandbox.Sub("owned");
	ASSERT_TRUE(owner.Start({"/usr/bin/python3", std::string(CINDRAL_E2E_TOOLS_DIR)
		+ "/clipboard_owner.py", "--display", fServer->Display(), "--target",
		"x-special/gnome-copied-files", "--ready", ready,
		"copy\nfile://" + fSandbox.Sub("work/copied%20tool.sh")}, {}, "", fSandbox.Sub("owner.err")));
	ASSERT_TRUE(Eventually([&] { return access(ready.c_str(), F_OK) == 0; }))
		<< ReadWholeFile(fSandbox.Sub("owner.err"));
	fServer->Run({"xdotool", "windowactivate", "--sync", fWindow});
	fServer->Run({"xdotool", "key", "--clearmodifiers", "ctrl+v"});
	WindowPlace place = Place();
	// The editor's Working dir field, enabled: white where the drop box is grey.
	WindowPlace field;
	field.x = place.x + 6 + 200;
	field.y = place.y + (place.height - 163) + 7 + 70;
	field.width = 1;
	field.height = 1;
	EXPECT_TRUE(Eventually([&] { return fServer->Pixels(field) == "\xff\xff\xff"; }))
		<< "no editor";
	fServer->Run({"xdotool", "type", "--delay", "20", "/srv/gnome"});
	fServer->Run({"xdotool", "key", "--clearmodifiers", "Return"});
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(file, "Cindral:Dir") == "/srv/gnome"; }))
		<< AttributeBytes(file, "Cindral:Dir");
	ASSERT_NO_FATAL_FAILURE(Quit());
}
