// The real program's window as a window manager (openbox on Xvfb) and the
// X server see it: where it is put at each start, the About box as a
// dialog of the main window, the menu leaving a field alone, and the bell.
#include "ChildProcess.h"
#include "TempFolder.h"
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
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

const std::string kProgram = std::string(CINDRAL_BUILD_DIR) + "/cindral";

struct Geometry {
	int x = -1;
	int y = -1;
	int width = 0;
	int height = 0;
};

bool
eventually(const std::function<bool()>& condition, int timeoutMs = 10000)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (true) {
		if (condition())
			return true;
		if (std::chrono::steady_clock::now() >= end)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
}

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

std::string
stored_frame(BRect frame)
{
	BMessage settings;
	settings.AddRect("winframe", frame);
	std::string bytes((size_t)settings.FlattenedSize(), '\0');
	settings.Flatten(&bytes[0], (ssize_t)bytes.size());
	return bytes;
}

// The stored "Cindral:Dir" text of a file; "<none>" when it has none.
std::string
stored_dir(const std::string& path)
{
	char buffer[4096];
	ssize_t size = getxattr(path.c_str(), "user.haiku.Cindral:Dir", buffer, sizeof(buffer));
	if (size < 4)
		return "<none>";
	return std::string(buffer + 4, (size_t)size - 4);
}

class WindowManagerTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = Xvfb::MissingTools(true) + MissingPrograms({"xwininfo"});
		int status = -1;
		RunAndCapture("/usr/bin/python3 -c 'import Xlib' 2>/dev/null", &status);
		if (status != 0)
			missing += " python3-xlib";
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		for (const char* dir : {"tmp", "config", "runtime"})
			mkdir(fSandbox.Sub(dir).c_str(), 0700);
		fRecorder = fSandbox.WriteFile(
			"bin/recorder", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$RECORD\"\n", 0755);
	}

	void
	StartServer(bool windowManager = true)
	{
		fServer.reset(new Xvfb(windowManager));
		ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
	}

	Environment
	Env() const
	{
		Environment env;
		env.set["DISPLAY"] = fServer->Display();
		env.set["TMPDIR"] = fSandbox.Sub("tmp");
		env.set["XDG_CONFIG_HOME"] = fSandbox.Sub("config");
		env.set["XDG_RUNTIME_DIR"] = fSandbox.Sub("runtime");
		env.set["CINDRAL_TERMINAL"] = fRecorder;
		env.set["RECORD"] = fSandbox.Sub("record");
		env.set["LSAN_OPTIONS"] = std::string("suppressions=") + CINDRAL_SOURCE_DIR
			+ "/tests/interface/system-libraries.supp";
		env.unset = {"WAYLAND_DISPLAY", "CINDRAL_DISPLAY", "SDL_VIDEODRIVER"};
		return env;
	}

	std::string
	SettingsPath() const
	{
		return fSandbox.Sub("config/Tovanik/Cindral/settings");
	}

	// Starts the program without files and waits until its window rests.
	void
	StartWindow()
	{
		ASSERT_TRUE(
			fProgram.Start({kProgram}, Env(), fSandbox.Sub("stdout"), fSandbox.Sub("stderr")))
			<< fProgram.Error();
		fWindow = fServer->FindWindow("^Cindral$");
		ASSERT_FALSE(fWindow.empty())
			<< "no window; stderr: " << ReadWholeFile(fSandbox.Sub("stderr")) << "\nthe program is "
			<< (fProgram.Running() ? "running" : "gone") << "; the windows:\n"
			<< fServer->WindowTree() << "the threads:\n"
			<< fProgram.Threads();
		Geometry last;
		ASSERT_TRUE(eventually([&] {
			Geometry now = Place(fWindow);
			bool still = now.x == last.x && now.y == last.y && now.width == last.width;
			last = now;
			if (still)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(250));
			return false;
		})) << "the window did not come to rest";
	}

	// Asks the program to quit as the desktop does at log-out, and waits.
	void
	Quit()
	{
		kill(fProgram.Pid(), SIGTERM);
		ASSERT_EQ(fProgram.Wait(10000), 0) << ReadWholeFile(fSandbox.Sub("stderr"));
	}

	Geometry
	Place(const std::string& window) const
	{
		Geometry place;
		for (const std::string& line : lines(fServer->Run({"xwininfo", "-id", window}))) {
			auto value = [&](const char* label, int* field) {
				size_t at = line.find(label);
				if (at != std::string::npos)
					*field = std::stoi(line.substr(at + strlen(label)));
			};
			value("Absolute upper-left X:", &place.x);
			value("Absolute upper-left Y:", &place.y);
			value("Width:", &place.width);
			value("Height:", &place.height);
		}
		return place;
	}

	void
	Click(const std::string& window, int x, int y) const
	{
		Geometry place = Place(window);
		fServer->Click(place.x + x, place.y + y);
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
		Click(fWindow, 12, 8);
		Click(fWindow, 30, 28);
	}

	// openbox's close button, the rightmost in the title bar.
	void
	ClickCloseBox(const std::string& window) const
	{
		std::string extents = fServer->Run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
		int left = 0, right = 0, top = 0, bottom = 0;
		ASSERT_EQ(sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
					  &right, &top, &bottom),
			4)
			<< extents;
		Geometry box = Place(window);
		fServer->Click(box.x + box.width + right - 11, box.y - top + 10);
	}

	std::string
	ActiveWindow() const
	{
		std::vector<std::string> active = lines(fServer->Run({"xdotool", "getactivewindow"}));
		return active.empty() ? "" : active[0];
	}

	// Drops `file` on the middle of the window, as a file manager does.
	int
	Drop(const std::string& file) const
	{
		Geometry place = Place(fWindow);
		int status = -1;
		fServer->Run({"/usr/bin/python3", std::string(CINDRAL_E2E_TOOLS_DIR) + "/xdnd_drop.py",
						 "--display", fServer->Display(), "--x", std::to_string(place.x + 168),
						 "--y", std::to_string(place.y + 100), file},
			&status, 30000);
		return status;
	}

	TempFolder fSandbox;
	std::unique_ptr<Xvfb> fServer;
	ChildProcess fProgram;
	std::string fWindow;
	std::string fRecorder;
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
				fSandbox.WriteFile("config/Tovanik/Cindral/settings", stored_frame(stored));
			int wantX = stored.IsValid() ? 420 : 300;
			int wantY = stored.IsValid() ? 310 : 200;
			for (int start = 0; start < 4; start++) {
				SCOPED_TRACE("start " + std::to_string(start + 1));
				ASSERT_NO_FATAL_FAILURE(StartWindow());
				Geometry place = Place(fWindow);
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
	};
	for (const Case& c : cases) {
		SCOPED_TRACE("stored at " + std::to_string((int)c.stored.left) + ", "
			+ std::to_string((int)c.stored.top));
		std::string bytes = stored_frame(c.stored);
		fSandbox.WriteFile("config/Tovanik/Cindral/settings", bytes);
		ASSERT_NO_FATAL_FAILURE(StartWindow());
		Geometry place = Place(fWindow);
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
	ASSERT_TRUE(eventually([&] { return Dialogs().size() == 1; })) << "no About box";
	std::string about = Dialogs()[0];
	std::ostringstream main, box;
	main << "0x" << std::hex << std::stoul(fWindow);
	box << "0x" << std::hex << std::stoul(about);
	EXPECT_NE(
		fServer->Run({"xprop", "-id", about, "WM_TRANSIENT_FOR"}).find("window id # " + main.str()),
		std::string::npos);
	Geometry window = Place(fWindow);
	Geometry dialog = Place(about);
	EXPECT_LE(std::abs((dialog.x + dialog.width / 2) - (window.x + window.width / 2)), 1);
	EXPECT_LE(std::abs((dialog.y + dialog.height / 2) - (window.y + window.height / 2)), 1);

	// Escape closes it, as its "Ok" does.
	ASSERT_TRUE(eventually([&] { return ActiveWindow() == about; }));
	Key("Escape");
	EXPECT_TRUE(eventually([&] { return Dialogs().empty(); })) << "Escape left the box open";

	// A click on the main window leaves the box above it (the stacking is
	// listed from the bottom up); About… again brings that box back rather
	// than a second one.
	ChooseAbout();
	ASSERT_TRUE(eventually([&] { return Dialogs().size() == 1; }));
	about = Dialogs()[0];
	box.str("");
	box << "0x" << std::hex << std::stoul(about);
	Click(fWindow, 300, window.height - 10);
	ASSERT_TRUE(eventually([&] { return ActiveWindow() == fWindow; }));
	std::string stacking = fServer->Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
	ASSERT_NE(stacking.find(box.str()), std::string::npos) << stacking;
	EXPECT_GT(stacking.find(box.str()), stacking.find(main.str())) << stacking;
	ChooseAbout();
	EXPECT_TRUE(eventually([&] { return ActiveWindow() == about; }))
		<< "the open box was not brought to the front";
	EXPECT_EQ(Dialogs(), std::vector<std::string> {about});

	// While it is open a file opened from outside runs at once in the
	// running instance.
	std::string file = fSandbox.WriteFile("work/job.sh", "echo job\n", 0755);
	ChildProcess later;
	ASSERT_TRUE(later.Start({kProgram, file}, Env(), "", fSandbox.Sub("later-stderr")));
	EXPECT_EQ(later.Wait(20000), 0);
	EXPECT_EQ(ReadWholeFile(fSandbox.Sub("later-stderr")), "")
		<< "the start did not hand the file over";
	EXPECT_TRUE(
		eventually([&] { return lines(ReadWholeFile(fSandbox.Sub("record"))).size() == 3; }));

	// The box goes with the main window.
	kill(fProgram.Pid(), SIGTERM);
	EXPECT_EQ(fProgram.Wait(10000), 0) << "the box kept the program from quitting";
	EXPECT_TRUE(Dialogs().empty());
}

TEST_F(WindowManagerTest, TheCloseBoxClosesTheHelpBox)
{
	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	Click(fWindow, 12, 8);
	Click(fWindow, 30, 46);
	ASSERT_TRUE(eventually([&] { return Dialogs().size() == 1; })) << "no help box";
	std::string help = Dialogs()[0];
	EXPECT_NE(fServer->Run({"xprop", "-id", help, "WM_TRANSIENT_FOR"}).find("window id #"),
		std::string::npos);
	ASSERT_NO_FATAL_FAILURE(ClickCloseBox(help));
	EXPECT_TRUE(eventually([&] { return Dialogs().empty(); })) << "the close box did nothing";
	EXPECT_TRUE(fProgram.Running());
	ASSERT_NO_FATAL_FAILURE(Quit());
}

// The text of the focused field survives the icon menu: "keep" typed,
// the menu opened and closed, then "X" typed, and Save stores both.
TEST_F(WindowManagerTest, TheIconMenuLeavesTheFocusedFieldAlone)
{
	std::string file = fSandbox.WriteFile("work/tool.sh", "echo tool\n", 0755);
	const std::string signature("EMIMapplication/x-vnd.Tovanik-Cindral\0", 38);
	ASSERT_EQ(
		setxattr(file.c_str(), "user.haiku.BEOS:PREF_APP", signature.data(), signature.size(), 0),
		0);
	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	ASSERT_EQ(Drop(file), 0);
	Geometry window = Place(fWindow);
	int menuBar = window.height - 163;
	// The Working dir field, in the editor at (6, menuBar + 7).
	Click(fWindow, 6 + 200, menuBar + 7 + 70);
	fServer->Run({"xdotool", "type", "--delay", "20", "keep"});
	for (const char* close : {"Escape", "click"}) {
		SCOPED_TRACE(std::string("menu closed by ") + close);
		Click(fWindow, 12, 8);
		if (std::string(close) == "Escape")
			Key("Escape");
		else
			Click(fWindow, 12, 8);
	}
	fServer->Run({"xdotool", "type", "--delay", "20", "X"});
	// Save.
	Click(fWindow, 6 + 260, menuBar + 7 + 127);
	EXPECT_TRUE(eventually([&] { return stored_dir(file) != "<none>"; }));
	EXPECT_EQ(stored_dir(file), "keepX");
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
	bool rang = eventually([&] {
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
	const std::string signature("EMIMapplication/x-vnd.Tovanik-Cindral\0", 38);
	ASSERT_EQ(
		setxattr(file.c_str(), "user.haiku.BEOS:PREF_APP", signature.data(), signature.size(), 0),
		0);
	int status = -1;
	RunAndCapture("mount --bind '" + folder + "' '" + folder + "' && mount -o remount,bind,ro '"
			+ folder + "' '" + folder + "'",
		&status);
	ASSERT_EQ(status, 0) << "could not mount";
	struct Unmount {
		std::string folder;
		~Unmount() { RunAndCapture("umount '" + folder + "' 2>/dev/null"); }
	} unmount {folder};

	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	ASSERT_EQ(Drop(file), 0);
	Geometry window = Place(fWindow);
	int menuBar = window.height - 163;
	Click(fWindow, 6 + 200, menuBar + 7 + 70);
	fServer->Run({"xdotool", "type", "--delay", "20", "/new"});
	Click(fWindow, 6 + 260, menuBar + 7 + 127);
	ASSERT_TRUE(eventually([&] { return Dialogs().size() == 1; })) << "no alert";
	EXPECT_EQ(stored_dir(file), "<none>");
	std::string alert = Dialogs()[0];
	fServer->Run({"xdotool", "key", "--window", alert, "Escape"});
	ASSERT_TRUE(eventually([&] { return Dialogs().empty(); }));

	RunAndCapture("mount -o remount,bind,rw '" + folder + "' '" + folder + "'", &status);
	ASSERT_EQ(status, 0);
	Click(fWindow, 6 + 260, menuBar + 7 + 127);
	EXPECT_TRUE(eventually([&] { return stored_dir(file) != "<none>"; }))
		<< "the editor was not open any more";
	EXPECT_EQ(stored_dir(file), "/new");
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
	const std::string signature("EMIMapplication/x-vnd.Tovanik-Cindral\0", 38);
	ASSERT_EQ(
		setxattr(file.c_str(), "user.haiku.BEOS:PREF_APP", signature.data(), signature.size(), 0),
		0);
	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	ASSERT_EQ(Drop(file), 0);
	Geometry window = Place(fWindow);
	int menuBar = window.height - 163;
	// The Working dir field as the screen shows it.
	auto field = [&] {
		std::string shot = fSandbox.Sub("screen.png");
		if (!fServer->Screenshot(shot))
			return std::string();
		Geometry place = Place(fWindow);
		std::string crop = "230x24+" + std::to_string(place.x + 80) + "+"
			+ std::to_string(place.y + menuBar + 7 + 58);
		return RunAndCapture("convert '" + shot + "' -crop " + crop + " rgb:-");
	};
	std::string unfocused;
	ASSERT_TRUE(eventually([&] {
		std::string before = field();
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
		unfocused = field();
		return !unfocused.empty() && unfocused == before;
	}));
	Click(fWindow, 6 + 200, menuBar + 7 + 70);
	std::string focused;
	ASSERT_TRUE(eventually([&] { return !(focused = field()).empty() && focused != unfocused; }))
		<< "a focused field looks as an unfocused one";

	ChildProcess other;
	Environment env;
	env.set["DISPLAY"] = fServer->Display();
	ASSERT_TRUE(other.Start({"xmessage", "-geometry", "+900+700", "-name", "other", "other"}, env));
	std::string otherWindow = fServer->FindWindow("^other$");
	ASSERT_FALSE(otherWindow.empty());
	ASSERT_TRUE(eventually([&] {
		fServer->Run({"xdotool", "windowactivate", "--sync", otherWindow});
		return ActiveWindow() == otherWindow;
	}));
	EXPECT_TRUE(eventually([&] { return field() == unfocused; }))
		<< "the caret or the focus frame shows in an inactive window";

	fServer->Run({"xdotool", "windowactivate", "--sync", fWindow});
	EXPECT_TRUE(eventually([&] { return field() == focused; })) << "the focus did not come back";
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
	ASSERT_TRUE(
		eventually([&] { return ReadWholeFile(fSandbox.Sub("silent.out")) == "ready\n"; }, 60000));
	ASSERT_TRUE(fProgram.Start({kProgram}, Env(), fSandbox.Sub("stdout"), fSandbox.Sub("stderr")))
		<< fProgram.Error();
	std::vector<std::string> said;
	ASSERT_TRUE(eventually(
		[&] { return (said = lines(ReadWholeFile(fSandbox.Sub("silent.out")))).size() >= 2; },
		60000))
		<< "the window was never asked to be mapped";
	EXPECT_NE(fServer->Run({"xwininfo", "-id", said[1]}).find("IsUnMapped"), std::string::npos);
	kill(fProgram.Pid(), SIGTERM);
	int status = fProgram.Wait(60000);
	EXPECT_EQ(status, 0) << "the program did not end; its threads:\n"
						 << (status == ChildProcess::kTimedOut ? fProgram.Threads() : "")
						 << "stderr: " << ReadWholeFile(fSandbox.Sub("stderr"));
	EXPECT_EQ(access(SettingsPath().c_str(), F_OK), 0) << "the place was not kept";
	silent.Stop();
}
