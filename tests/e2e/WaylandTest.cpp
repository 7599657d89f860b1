// The real program in a Wayland session with no X server: sway headless,
// run by a test account, driven through its virtual pointer and keyboard.
// The window is drawn (at the output's scale), titled, a dropped file is
// edited and saved, the About box is a dialog of the window, Ctrl+Q ends
// the program and leaves the stored place alone, a file runs in a native
// terminal, a second start's activation token gives the window the focus,
// the bell plays the sound theme's event, a screen reader finds the
// window and hears keys on the session's accessibility bus, and a display
// that does not answer is named truthfully.
#include "AccessibilityBus.h"
#include "ChildProcess.h"
#include "Eventually.h"
#include "StoredBytes.h"
#include "TempFolder.h"
#include "WaylandSession.h"
#include "Xvfb.h"

#include <Message.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

const std::string kBuild = CINDRAL_BUILD_DIR;
// The stored window: its place lies off the session's screen (a second
// monitor of an X11 desktop, say), its size is the window's usual one.
const BRect kStoredFrame(1500, 900, 1836, 1081);

// A part of a screenshot, 8-bit RGB, and what is in it.
struct Region {
	int width = 0;
	int height = 0;
	std::string rgb;

	const unsigned char*
	At(int x, int y) const
	{
		return (const unsigned char*)rgb.data() + ((size_t)y * width + x) * 3;
	}
	// Pixels darker than 100 in every channel in [left, right) x [top, bottom).
	int
	Dark(int left, int top, int right, int bottom) const
	{
		int count = 0;
		for (int y = top; y < bottom && y < height; y++)
			for (int x = left; x < right && x < width; x++)
				count += At(x, y)[0] < 100 && At(x, y)[1] < 100 && At(x, y)[2] < 100;
		return count;
	}
	// The pixels of [left, right) x [top, bottom), row by row.
	std::string
	Part(int left, int top, int right, int bottom) const
	{
		std::string part;
		for (int y = top; y < bottom && y < height; y++)
			for (int x = left; x < right && x < width; x++)
				part.append((const char*)At(x, y), 3);
		return part;
	}
	// Pixels lighter than 200 in every channel.
	int
	Light() const
	{
		int count = 0;
		for (size_t i = 0; i + 2 < rgb.size(); i += 3)
			count += (unsigned char)rgb[i] > 200 && (unsigned char)rgb[i + 1] > 200
				&& (unsigned char)rgb[i + 2] > 200;
		return count;
	}
	// Rows of pixels at even x that differ from their right neighbour: none
	// when a picture of half the pixels was stretched to twice its size.
	int
	OddEdges() const
	{
		int count = 0;
		for (int y = 0; y < height; y++)
			for (int x = 0; x + 1 < width; x += 2)
				count += memcmp(At(x, y), At(x + 1, y), 3) != 0;
		return count;
	}
};

} // namespace

class WaylandTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = WaylandSession::MissingTools() + MissingPrograms({"convert"});
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
	}

	// The screenshots of a failed test stay in the build folder to look at.
	void
	TearDown() override
	{
		if (!HasFailure() || !fSession)
			return;
		std::string keep = kBuild + "/Testing/WaylandTest/"
			+ testing::UnitTest::GetInstance()->current_test_info()->name();
		RunAndCapture("mkdir -p '" + keep + "' && cp '" + fSession->Base() + "'/*.png '"
			+ fSession->Base() + "/sway.log' '" + Stderr() + "' '" + keep + "/' 2>/dev/null");
		printf("screenshots: %s\n", keep.c_str());
	}

	// The session, with the programs under test installed into it as an
	// installation lays them out (the modules beside the program).
	void
	StartSession(const std::string& scale = "1")
	{
		fSession.reset(new WaylandSession(scale));
		ASSERT_TRUE(fSession->InitCheck()) << fSession->Error();
		for (const char* file : {"cindral", "cindral-terminal", "libcindral-display-sdl.so",
				 "libcindral-text.so", "libcindral-a11y.so"}) {
			std::string copy = fSession->Install(kBuild + "/" + file);
			ASSERT_FALSE(copy.empty()) << file;
			if (fProgram.empty())
				fProgram = copy;
		}
		std::string config = fSession->Home() + "/.config/Tovanik";
		fSession->Account().MakeFolder(config, 0700);
		fSession->Account().MakeFolder(config + "/Cindral", 0700);
		fSettings = fSession->WriteFile(".config/Tovanik/Cindral/settings",
			FlattenedFrame(kStoredFrame.left, kStoredFrame.top, kStoredFrame.right, kStoredFrame.bottom), 0600);
		ASSERT_FALSE(fSettings.empty());
	}

	// Starts the program without files and waits for its window, drawn
	// where sway says it is.
	void
	StartWindow(const Environment& more = {})
	{
		ASSERT_TRUE(fSession->Start(&fChild, {fProgram}, more, "", Stderr()));
		ASSERT_TRUE(fSession->FindView("Cindral", &fView))
			<< "no window; stderr: " << ReadWholeFile(Stderr());
		ASSERT_TRUE(Eventually([&] { return DropBoxShown(Content("drawn.png")); }))
			<< "the drop box was never drawn";
	}

	std::string
	Stderr() const
	{
		return fSession->Home() + "/stderr";
	}

	// Where the window is now: sway may still put its title bar above it
	// after the first frame, which moves the content down.
	void
	Refresh()
	{
		WaylandSession::View now;
		if (fSession->FindView("Cindral", &now, 0) && now.pid == fView.pid)
			fView = now;
	}

	// The window's content in a screenshot, in the output's pixels; a copy
	// named `name` stays in the session's folder.
	Region
	Content(const std::string& name = "screen.png")
	{
		Refresh();
		Region region;
		std::string shot = fSession->Base() + "/" + name;
		if (!fSession->Screenshot(shot))
			return region;
		float scale = fSession->Scale();
		region.width = (int)(fView.width * scale);
		region.height = (int)(fView.height * scale);
		std::string crop = std::to_string(region.width) + "x" + std::to_string(region.height)
			+ "+" + std::to_string((int)(fView.x * scale)) + "+"
			+ std::to_string((int)(fView.y * scale));
		region.rgb = ChildProcess::Output({"convert", shot, "-crop", crop, "rgb:-"});
		if (region.rgb.size() != (size_t)region.width * region.height * 3)
			region.width = region.height = 0;
		return region;
	}

	// The menu bar's height, from the window's content height (as on X11).
	int
	MenuBar() const
	{
		return fView.height - 163;
	}

	// The drop box's label, dark on the grey of a drawn window.
	bool
	DropBoxShown(const Region& region) const
	{
		float s = fSession->Scale();
		return region.width > 0
			&& region.Dark((int)(15 * s), (int)((MenuBar() + 2) * s), (int)(150 * s),
				   (int)((MenuBar() + 16) * s))
			> 20 * s * s
			&& region.Light() > region.width * region.height / 2;
	}

	// The editor's file name, in bold where the empty drop box is.
	int
	FileNameShown(const Region& region) const
	{
		float s = fSession->Scale();
		return region.Dark((int)(150 * s), (int)((MenuBar() + 40) * s), (int)(260 * s),
				   (int)((MenuBar() + 56) * s))
			> 20 * s * s;
	}

	void
	ClickEditor(int x, int y)
	{
		Refresh();
		fSession->Click(fView.x + 6 + x, fView.y + MenuBar() + 7 + y);
	}

	// Drops `file` on the drop box and switches "Open in Terminal" on;
	// `dropBox` gets the picture of the drop box before.
	void
	OpenEditor(const std::string& file, Region* dropBox = nullptr)
	{
		fSession->MovePointer(fSession->Width() - 1, fSession->Height() - 1);
		Region before;
		ASSERT_TRUE(Eventually([&] { return DropBoxShown(before = Content("1-drop-box.png")); }));
		if (dropBox != nullptr)
			*dropBox = before;
		Refresh();
		ASSERT_EQ(fSession->Drop(fView.x + 168, fView.y + MenuBar() + 80, {file}), 0)
			<< "the window did not finish the drop";
		// Out of the picture, so that only the window's change counts.
		fSession->MovePointer(fSession->Width() - 1, fSession->Height() - 1);
		ASSERT_TRUE(Eventually([&] { return Content("2-editor.png").rgb != before.rgb; }))
			<< "the editor never showed";
		ClickEditor(50, 10); // Open in Terminal
		ASSERT_TRUE(Eventually([&] { return ReadAttribute(file, "BEOS:PREF_APP") != "<none>"; }));
	}

	// A PATH whose libcanberra player notes how it was called in *played.
	Environment
	WithBellPlayer(std::string* played)
	{
		std::string tools = fSession->Home() + "/tools";
		*played = fSession->Home() + "/played";
		EXPECT_TRUE(fSession->Account().MakeFolder(tools, 0700));
		EXPECT_FALSE(fSession
				->WriteFile("tools/canberra-gtk-play",
					"#!/bin/sh\necho \"$@\" >> '" + *played + "'\n", 0755)
				.empty());
		Environment path;
		path.set["PATH"] = tools + ":/usr/local/bin:/usr/bin:/bin";
		return path;
	}

	std::unique_ptr<WaylandSession> fSession;
	std::string fProgram;
	std::string fSettings;
	ChildProcess fChild;
	WaylandSession::View fView;
};

TEST_F(WaylandTest, TheWindowIsDrawnNativelyAndCtrlQKeepsTheStoredPlace)
{
	ASSERT_NO_FATAL_FAILURE(StartSession());
	Environment debug;
	debug.set["WAYLAND_DEBUG"] = "client";
	ASSERT_NO_FATAL_FAILURE(StartWindow(debug));
	EXPECT_EQ(fView.shell, "xdg_shell") << "the window went through X";
	// The desktop entry's name, by which compositors find the icon.
	EXPECT_EQ(fView.appId, "cindral");
	// sway offers to draw the decorations (xdg-decoration), and is asked
	// to (mode 2, server side): libdecor draws none of its own.
	std::string requests = ReadWholeFile(Stderr());
	EXPECT_NE(requests.find(".get_toplevel_decoration("), std::string::npos);
	EXPECT_NE(requests.find(".set_mode(2)"), std::string::npos);
	EXPECT_EQ(requests.find("get_subsurface("), std::string::npos) << "decorated by the client";
	EXPECT_EQ(fView.width, (int)kStoredFrame.Width() + 1) << "the stored size is kept";
	Region region;
	EXPECT_TRUE(Eventually([&] { return DropBoxShown(region = Content("drawn.png")); }))
		<< "the drop box was never drawn";

	fSession->Type({"-M", "ctrl", "q", "-m", "ctrl"});
	EXPECT_EQ(fChild.Wait(30000), 0) << ReadWholeFile(Stderr());
	// The compositor placed the window; the place stored for another
	// screen stays for the next start there.
	BMessage stored;
	std::string bytes = ReadWholeFile(fSettings);
	ASSERT_EQ(stored.Unflatten(bytes.data()), B_OK);
	BRect frame;
	ASSERT_EQ(stored.FindRect("winframe", &frame), B_OK);
	EXPECT_EQ(frame, kStoredFrame);
}

TEST_F(WaylandTest, AtScaleTwoTheWindowHasTheOutputsPixels)
{
	ASSERT_NO_FATAL_FAILURE(StartSession("2"));
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	EXPECT_EQ(fView.width, (int)kStoredFrame.Width() + 1) << "the size is in logical units";
	Region region;
	ASSERT_TRUE(Eventually([&] { return DropBoxShown(region = Content("scale2.png")); }))
		<< "the drop box was never drawn";
	// Drawn at twice the pixels, not a picture at one stretched: the
	// glyphs' edges fall on odd pixels too.
	EXPECT_GT(region.OddEdges(), 200);
}

// A screen reader finds the window on the session's accessibility bus,
// placed as on Wayland GTK places windows, from the window's own corner
// (no client knows where the compositor put it), in the output's pixels:
// its size sway's, the drop box where the screen shows its label; and it
// hears the keys typed.
TEST_F(WaylandTest, AScreenReaderFindsTheWindowWithItsSizeAndItsDropBox)
{
	std::string missing = AccessibilityBus::MissingTools();
	if (!missing.empty())
		GTEST_SKIP() << "missing: " << missing;
	for (const char* scale : {"1", "2"}) {
		SCOPED_TRACE(std::string("scale ") + scale);
		fChild.Stop();
		fProgram.clear();
		ASSERT_NO_FATAL_FAILURE(StartSession(scale));
		std::string folder = fSession->Base() + "/a11y";
		ASSERT_TRUE(fSession->Account().MakeFolder(folder, 0700));
		AccessibilityBus bus(folder, fSession.get());
		ASSERT_TRUE(bus.InitCheck()) << ReadWholeFile(folder + "/launcher-stderr");
		Environment env;
		env.set["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
		env.unset = {"AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE"};
		ASSERT_NO_FATAL_FAILURE(StartWindow(env));
		int status = -1;
		std::string frame;
		ASSERT_TRUE(Eventually([&] {
			frame = bus.Probe({"extents", "frame", "Cindral"}, &status);
			return status == 0;
		})) << "not on the bus:\n"
			<< bus.Probe({"tree"});
		Refresh();
		float s = fSession->Scale();
		EXPECT_EQ(frame, "0 0 " + std::to_string((int)(fView.width * s)) + " "
				+ std::to_string((int)(fView.height * s)) + "\n");
		int x, y, width, height;
		std::string box = bus.Probe({"extents", "panel", "Drop App or Script here"});
		ASSERT_EQ(sscanf(box.c_str(), "%d %d %d %d", &x, &y, &width, &height), 4) << box;
		// The box's label is drawn along its top, inside it, the menu bar
		// above it; the rest of the box is white.
		Region content = Content(std::string("a11y-") + scale + ".png");
		ASSERT_TRUE(DropBoxShown(content));
		EXPECT_GT(content.Dark(x, y, x + width, y + (int)(14 * s)), 20 * s * s) << box;
		EXPECT_EQ(content.Dark(x, y + (int)(20 * s), x + width, y + height), 0) << box;
		EXPECT_GE(y, MenuBar() * s) << "below the menu bar: " << box;
		EXPECT_LE(x + width, (int)(fView.width * s));
		EXPECT_LE(y + height, (int)(fView.height * s));

		// Keys reach a screen reader with the compositor's codes for them
		// (evdev's plus 8, as an X server with the evdev keymap has them).
		std::string events = folder + "/events";
		ASSERT_TRUE(bus.Listen(events));
		fSession->Type({"ab"});
		fSession->Type({"-k", "Escape"});
		for (std::string line : {"key:press|a|97|0|38", "key:release|a|97|0|38", "key:press|b|98|0|56",
				 "key:press|Escape|65307|0|9", "key:release|Escape|65307|0|9"}) {
			EXPECT_TRUE(Eventually([&] { return ReadWholeFile(events).find(line + "\n") != std::string::npos; }))
				<< line << "\nheard:\n"
				<< ReadWholeFile(events);
		}
		fChild.Stop();
	}
}

TEST_F(WaylandTest, ADroppedFileIsEditedAndSaved)
{
	ASSERT_NO_FATAL_FAILURE(StartSession());
	std::string file = fSession->WriteFile("my tool.sh", "#!/bin/sh\necho hi\n", 0755);
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	Region dropBox;
	ASSERT_NO_FATAL_FAILURE(OpenEditor(file, &dropBox));
	ClickEditor(200, 70); // Working dir
	// The Menu key and Shift+F10 open the field's menu, which takes the
	// Escape that would otherwise cancel the editor.
	fSession->Type({"/srv/x y", "-k", "Menu", "-k", "Escape"});
	ClickEditor(200, 95); // Arguments
	fSession->Type({"a b", "-M", "shift", "-k", "F10", "-m", "shift", "-k", "Escape"});
	EXPECT_TRUE(Eventually([&] { return Content("3-typed.png").Dark(150, 60, 310, 110) > 30; }));
	ClickEditor(260, 127); // Save
	fSession->MovePointer(fSession->Width() - 1, fSession->Height() - 1);
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(file, "Cindral:Dir") == "/srv/x y"; }))
		<< AttributeBytes(file, "Cindral:Dir");
	EXPECT_EQ(AttributeBytes(file, "Cindral:Args"), "a b");
	EXPECT_TRUE(Eventually([&] { return Content("4-saved.png").rgb == dropBox.rgb; }))
		<< "the drop box did not come back";
}

// While files are held over the drop box it shows that it would take them,
// as on X11, and is plain again once they are taken away; dropped, they
// open the editor.
TEST_F(WaylandTest, TheDropBoxShowsFilesHeldOverIt)
{
	ASSERT_NO_FATAL_FAILURE(StartSession());
	std::string file = fSession->WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	fSession->MovePointer(fSession->Width() - 1, fSession->Height() - 1);
	Region rest;
	ASSERT_TRUE(Eventually([&] { return DropBoxShown(rest = Content("1-rest.png")); }));
	// The pointer is in the pictures too: the box's left edge, far from
	// it, is what is compared while it is over the box.
	auto edge = [&](const Region& region) {
		return region.Part(5, MenuBar() + 30, 20, fView.height - 10);
	};
	ASSERT_FALSE(edge(rest).empty());
	for (bool dropped : {false, true}) {
		SCOPED_TRACE(dropped ? "dropped" : "taken away");
		Refresh();
		ChildProcess drag;
		ASSERT_TRUE(fSession->HoldDrag(&drag, fView.x + 168, fView.y + MenuBar() + 80, {file}))
			<< "the drag never came over the window";
		EXPECT_TRUE(Eventually([&] { return edge(Content("2-held.png")) != edge(rest); }))
			<< "the box did not show the files held over it";
		kill(drag.Pid(), dropped ? SIGUSR1 : SIGUSR2);
		EXPECT_EQ(drag.Wait(kHangMs), dropped ? 0 : 1);
		if (!dropped) {
			EXPECT_TRUE(Eventually([&] { return Content("3-away.png").rgb == rest.rgb; }))
				<< "the box did not come back plain";
		}
	}
	fSession->MovePointer(fSession->Width() - 1, fSession->Height() - 1);
	ASSERT_FALSE(FileNameShown(rest));
	EXPECT_TRUE(Eventually([&] { return FileNameShown(Content("4-editor.png")); }))
		<< "the editor never showed";
}

// Copy and paste, and the primary selection, both ways with native
// programs (wl-clipboard's wl-copy and wl-paste).
TEST_F(WaylandTest, TheClipboardAndPrimarySelectionGoBothWays)
{
	if (FindProgram("wl-copy").empty() || FindProgram("wl-paste").empty())
		GTEST_SKIP() << "missing: wl-clipboard";
	ASSERT_NO_FATAL_FAILURE(StartSession());
	std::string file = fSession->WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	ASSERT_NO_FATAL_FAILURE(OpenEditor(file));
	ClickEditor(200, 70);
	fSession->Type({"copied text"});
	fSession->Type({"-M", "ctrl", "a", "-m", "ctrl"});
	fSession->Type({"-M", "ctrl", "c", "-m", "ctrl"});
	EXPECT_TRUE(Eventually([&] { return fSession->Run({"wl-paste", "-n"}) == "copied text"; }))
		<< fSession->Run({"wl-paste", "-n"});
	EXPECT_EQ(fSession->Run({"wl-paste", "-p", "-n"}), "copied text") << "selected, not offered";

	fSession->Run({"wl-copy", "from outside"});
	ClickEditor(200, 95);
	fSession->Type({"-M", "ctrl", "v", "-m", "ctrl"});
	fSession->Run({"wl-copy", "-p", " and primary"});
	// A middle click pastes where it clicks, here after the text.
	Refresh();
	fSession->Click(fView.x + 6 + 300, fView.y + MenuBar() + 7 + 95, 2);
	ClickEditor(260, 127); // Save
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(file, "Cindral:Args") != "<none>"; }));
	EXPECT_EQ(AttributeBytes(file, "Cindral:Args"), "from outside and primary");
	EXPECT_EQ(AttributeBytes(file, "Cindral:Dir"), "copied text");

	// Files copied in a file manager, in either form one offers them: Ctrl+V
	// on the window opens the file, as its drop would.
	fSession->MovePointer(fSession->Width() - 1, fSession->Height() - 1);
	auto name = [&](const Region& region) {
		return region.Part(150, MenuBar() + 40, 260, MenuBar() + 56);
	};
	std::string shown = name(Content("5-saved.png"));
	struct {
		const char* form;
		const char* file;
		const char* before;
		const char* after;
	} copies[] = {
		{"text/uri-list", "one.sh", "", "\r\n"},
		{"x-special/gnome-copied-files", "two.sh", "copy\n", ""},
	};
	for (const auto& copy : copies) {
		SCOPED_TRACE(copy.form);
		std::string path = fSession->WriteFile(copy.file, "#!/bin/sh\n", 0755);
		fSession->Run({"sh", "-c", "printf \"$1\" | wl-copy -t \"$2\"", "sh",
			std::string(copy.before) + "file://" + path + copy.after, copy.form});
		fSession->Type({"-M", "ctrl", "v", "-m", "ctrl"});
		// The file's name, in bold where the last one was.
		Region pasted;
		EXPECT_TRUE(Eventually([&] {
			pasted = Content("6-pasted.png");
			return name(pasted) != shown
				&& pasted.Dark(150, MenuBar() + 40, 260, MenuBar() + 56) > 20;
		})) << "the copied file did not open";
		shown = name(pasted);
	}
}

TEST_F(WaylandTest, TheAboutBoxIsADialogOfTheWindow)
{
	ASSERT_NO_FATAL_FAILURE(StartSession());
	Environment debug;
	debug.set["WAYLAND_DEBUG"] = "client";
	ASSERT_NO_FATAL_FAILURE(StartWindow(debug));
	// Escape closes it, and so does the compositor's close (sway's kill,
	// what a close box asks).
	for (const std::string close : {"Escape", "close"}) {
		SCOPED_TRACE(close);
		Refresh();
		fSession->Click(fView.x + 12, fView.y + 8);
		// Its last item's shortcut, "Ctrl+Q", lies over the empty drop box.
		ASSERT_TRUE(Eventually([&] { return Content("menu.png").Dark(55, 66, 105, 86) > 10; }))
			<< "no menu";
		fSession->Click(fView.x + 30, fView.y + 28);
		auto dialogs = [&] {
			int count = 0;
			for (const WaylandSession::View& view : fSession->Views())
				count += view.title == "Cindral" && view.pid == fView.pid;
			return count - 1;
		};
		ASSERT_TRUE(Eventually([&] { return dialogs() == 1; })) << "no About box";
		EXPECT_NE(ReadWholeFile(Stderr()).find(".set_parent(xdg_toplevel@"), std::string::npos)
			<< "the About box was not made a dialog of the window";
		if (close == "Escape")
			fSession->Type({"-k", "Escape"});
		else
			fSession->Run({"swaymsg", "[title=\"^Cindral$\" con_id=__focused__] kill"});
		EXPECT_TRUE(Eventually([&] { return dialogs() == 0; })) << "the box stayed open";
	}
	EXPECT_TRUE(fChild.Running()) << "closing the box ended the program";
}

// A file started from a shell runs in a native terminal, titled with the
// file's name: foot, since the X-only x-terminal-emulator is passed over.
TEST_F(WaylandTest, AFileRunsInFootTitledWithItsName)
{
	if (FindProgram("foot").empty())
		GTEST_SKIP() << "missing: foot";
	ASSERT_NO_FATAL_FAILURE(StartSession());
	std::string marker = fSession->Home() + "/ran";
	std::string file = fSession->WriteFile(
		"hello there.sh", "#!/bin/sh\necho \"$WAYLAND_DISPLAY\" > '" + marker + "'\n", 0755);
	int status = -1;
	fSession->Run({fProgram, file}, &status);
	EXPECT_EQ(status, 0);
	WaylandSession::View terminal;
	ASSERT_TRUE(fSession->FindView("hello there.sh", &terminal))
		<< "no terminal titled with the file's name";
	EXPECT_EQ(terminal.appId, "foot");
	EXPECT_EQ(terminal.shell, "xdg_shell");
	EXPECT_TRUE(Eventually([&] { return !ReadWholeFile(marker).empty(); })) << "the file never ran";
	// It waits for Enter before it closes.
	fSession->Type({"-k", "Return"});
	EXPECT_TRUE(fSession->WaitForNoView("hello there.sh"));
}

// A second start without files hands over to the running window, which
// asks the compositor to bring it to the front (xdg-activation); a second
// window never appears.
TEST_F(WaylandTest, ASecondStartAsksForTheRunningWindowRatherThanASecondOne)
{
	ASSERT_NO_FATAL_FAILURE(StartSession());
	Environment debug;
	debug.set["WAYLAND_DEBUG"] = "client";
	ASSERT_NO_FATAL_FAILURE(StartWindow(debug));
	ASSERT_EQ(ReadWholeFile(Stderr()).find(".activate("), std::string::npos);
	int status = -1;
	fSession->Run({fProgram}, &status);
	EXPECT_EQ(status, 0);
	int windows = 0;
	for (const WaylandSession::View& view : fSession->Views())
		windows += view.title == "Cindral";
	EXPECT_EQ(windows, 1);
	EXPECT_TRUE(fChild.Running()) << ReadWholeFile(Stderr());
	EXPECT_TRUE(DropBoxShown(Content("after.png"))) << "the window was not drawn any more";
	EXPECT_TRUE(Eventually([&] {
		return ReadWholeFile(Stderr()).find("xdg_activation_v1@") != std::string::npos
			&& ReadWholeFile(Stderr()).find(".activate(") != std::string::npos;
	})) << "the window never asked to be activated";
}

// A second start that the desktop gave a token of xdg-activation hands it
// to the running window, which activates itself with that token rather
// than one of its own, and takes the focus from the window that had it.
// sway 1.7 honours every valid token alike (by default only marking the
// window urgent), so it is told to focus, and the token is checked in the
// window's requests.
TEST_F(WaylandTest, ASecondStartWithTheDesktopsTokenTakesTheFocus)
{
	if (FindProgram("foot").empty())
		GTEST_SKIP() << "missing: foot";
	ASSERT_NO_FATAL_FAILURE(StartSession());
	Environment debug;
	debug.set["WAYLAND_DEBUG"] = "client";
	ASSERT_NO_FATAL_FAILURE(StartWindow(debug));
	auto focused = [&](const std::string& title) {
		for (const WaylandSession::View& view : fSession->Views())
			if (view.title == title)
				return view.focused;
		return false;
	};
	ChildProcess other;
	ASSERT_TRUE(fSession->Start(&other, {"foot", "--title", "another window", "sleep", "600"}));
	ASSERT_TRUE(Eventually([&] { return focused("another window") && !focused("Cindral"); }))
		<< "the other window never took the focus";

	int status = -1;
	fSession->Run({"swaymsg", "focus_on_window_activation", "focus"}, &status);
	ASSERT_EQ(status, 0);
	std::string token = fSession->ActivationToken();
	ASSERT_FALSE(token.empty()) << "the compositor gave no token";
	size_t before = ReadWholeFile(Stderr()).size();
	fSession->Run({"env", "XDG_ACTIVATION_TOKEN=" + token, fProgram}, &status);
	EXPECT_EQ(status, 0);
	EXPECT_TRUE(Eventually([&] {
		return ReadWholeFile(Stderr()).find(".activate(\"" + token + "\"") != std::string::npos;
	})) << "the window did not use the start's token";
	EXPECT_TRUE(Eventually([&] { return focused("Cindral") && !focused("another window"); }))
		<< "the window did not take the focus";
	EXPECT_EQ(ReadWholeFile(Stderr()).find("get_activation_token", before), std::string::npos)
		<< "the window made a token of its own";
	other.Stop();
}

// A later start that opens a file's settings (Cindral Settings, from a file
// manager) brings the window to the front with the token of that start.
TEST_F(WaylandTest, ASecondStartsSettingsComeToTheFrontWithItsToken)
{
	ASSERT_NO_FATAL_FAILURE(StartSession());
	std::string file = fSession->WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	Environment debug;
	debug.set["WAYLAND_DEBUG"] = "client";
	ASSERT_NO_FATAL_FAILURE(StartWindow(debug));
	std::string token = fSession->ActivationToken();
	ASSERT_FALSE(token.empty()) << "the compositor gave no token";
	int status = -1;
	fSession->Run({"env", "XDG_ACTIVATION_TOKEN=" + token, fProgram, "--settings", file}, &status);
	EXPECT_EQ(status, 0);
	EXPECT_TRUE(Eventually([&] {
		return ReadWholeFile(Stderr()).find(".activate(\"" + token + "\"") != std::string::npos;
	})) << "the window did not use the start's token";
	EXPECT_TRUE(Eventually([&] { return FileNameShown(Content("editor.png")); }))
		<< "the settings were not opened";
}

// The token a launcher gives the start that shows the window is used for
// that window's activation once it is mapped (and by nothing else: see
// SingleLaunchTest for the terminals).
TEST_F(WaylandTest, TheFirstStartsTokenActivatesItsWindow)
{
	ASSERT_NO_FATAL_FAILURE(StartSession());
	std::string token = fSession->ActivationToken();
	ASSERT_FALSE(token.empty()) << "the compositor gave no token";
	Environment start;
	start.set["WAYLAND_DEBUG"] = "client";
	start.set["XDG_ACTIVATION_TOKEN"] = token;
	ASSERT_NO_FATAL_FAILURE(StartWindow(start));
	const std::string activation = ".activate(\"" + token + "\"";
	std::string said;
	EXPECT_TRUE(Eventually([&] {
		said = ReadWholeFile(Stderr());
		return said.find(activation) != std::string::npos;
	})) << "the window did not use the start's token";
	EXPECT_LT(said.find(".attach(wl_buffer@"), said.find(activation))
		<< "activated before it was shown";
	EXPECT_EQ(said.find(activation), said.rfind(activation)) << "the token was used twice";
}

// The bell of the window at which the user is (a dropped file that is gone)
// plays the desktop's sound theme event through libcanberra's player: here
// one that notes how it was called.
TEST_F(WaylandTest, TheBellPlaysTheSoundThemesEvent)
{
	ASSERT_NO_FATAL_FAILURE(StartSession());
	std::string played;
	ASSERT_NO_FATAL_FAILURE(StartWindow(WithBellPlayer(&played)));
	Refresh();
	ASSERT_EQ(fSession->Drop(fView.x + 168, fView.y + MenuBar() + 80,
				  {fSession->Home() + "/gone.sh"}),
		0);
	EXPECT_TRUE(Eventually([&] { return ReadWholeFile(played) == "-i bell\n"; }))
		<< "played: " << ReadWholeFile(played);
	EXPECT_TRUE(fChild.Running()) << ReadWholeFile(Stderr());
}

// The bell of a window the user is not at (a file that is gone, dropped
// while another window has the focus, as from a file manager) asks for
// attention, as an X11 window manager shows a bell, and plays the sound
// theme's event. sway marks the window urgent.
TEST_F(WaylandTest, TheBellOfAWindowWithoutTheFocusAsksForAttention)
{
	if (FindProgram("foot").empty())
		GTEST_SKIP() << "missing: foot";
	ASSERT_NO_FATAL_FAILURE(StartSession());
	// Else the pointer that drops the file would give the window the focus.
	int status = -1;
	fSession->Run({"swaymsg", "focus_follows_mouse", "no"}, &status);
	ASSERT_EQ(status, 0);
	std::string played;
	ASSERT_NO_FATAL_FAILURE(StartWindow(WithBellPlayer(&played)));
	auto find = [&](const std::string& title) {
		WaylandSession::View found;
		fSession->FindView(title, &found, 0);
		return found;
	};
	ChildProcess other;
	ASSERT_TRUE(fSession->Start(&other, {"foot", "--title", "another window", "sleep", "600"}));
	ASSERT_TRUE(Eventually(
		[&] { return find("another window").focused && !find("Cindral").focused; }))
		<< "the other window never took the focus";
	// Out of the way of the drop, which it would take itself.
	fSession->Run({"swaymsg", "[title=\"^another window$\"] move position 0 700"});
	ASSERT_TRUE(Eventually([&] { return find("another window").y >= 700; }));
	EXPECT_FALSE(find("Cindral").urgent);
	Refresh();
	ASSERT_EQ(fSession->Drop(fView.x + 168, fView.y + MenuBar() + 80,
				  {fSession->Home() + "/gone.sh"}),
		0);
	EXPECT_TRUE(Eventually([&] { return find("Cindral").urgent; }))
		<< "the window did not ask for attention";
	EXPECT_FALSE(find("Cindral").focused) << "the bell took the focus";
	EXPECT_TRUE(Eventually([&] { return ReadWholeFile(played) == "-i bell\n"; }))
		<< "played: " << ReadWholeFile(played);
	other.Stop();
	EXPECT_TRUE(fChild.Running()) << ReadWholeFile(Stderr());
}

// Both displays set, as in a desktop's Wayland session with Xwayland: X11,
// where the stored place is honoured, unless SDL_VIDEODRIVER asks for Wayland.
TEST_F(WaylandTest, WithBothDisplaysXIsChosenUnlessWaylandIsAsked)
{
	std::string missing = Xvfb::MissingTools();
	if (!missing.empty())
		GTEST_SKIP() << "missing: " << missing;
	Xvfb server;
	ASSERT_TRUE(server.InitCheck()) << server.Error();
	ASSERT_NO_FATAL_FAILURE(StartSession());
	Environment both;
	both.set["DISPLAY"] = server.Display();
	ASSERT_TRUE(fSession->Start(&fChild, {fProgram}, both, "", Stderr()));
	EXPECT_FALSE(server.FindWindow("^Cindral$").empty()) << ReadWholeFile(Stderr());
	WaylandSession::View view;
	EXPECT_FALSE(fSession->FindView("Cindral", &view, 2000));
	fChild.Stop();

	both.set["SDL_VIDEODRIVER"] = "wayland";
	ASSERT_TRUE(fSession->Start(&fChild, {fProgram}, both, "", Stderr()));
	EXPECT_TRUE(fSession->FindView("Cindral", &view)) << ReadWholeFile(Stderr());
	EXPECT_EQ(view.shell, "xdg_shell");
}

// A display that does not answer, or a driver asked for without its
// display, is named in the message; the start ends at once with status 1.
TEST(WaylandStartTest, TheDisplayThatFailedIsNamed)
{
	std::string missing = Xvfb::MissingTools();
	if (!missing.empty())
		GTEST_SKIP() << "missing: " << missing;
	Xvfb server;
	ASSERT_TRUE(server.InitCheck()) << server.Error();
	TempFolder sandbox;
	mkdir(sandbox.Sub("run").c_str(), 0700);
	struct Case {
		std::string display;
		std::string wayland;
		std::string driver;
		std::string says;
	} cases[] = {
		{"", "wayland-9", "", "WAYLAND_DISPLAY=wayland-9 does not answer"},
		{server.Display(), "", "wayland", "SDL_VIDEODRIVER=wayland asks for Wayland, but "
										  "WAYLAND_DISPLAY is not set"},
		{"", "wayland-9", "x11", "SDL_VIDEODRIVER=x11 asks for X11, but DISPLAY is not set"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.says);
		Environment env;
		env.set["XDG_RUNTIME_DIR"] = sandbox.Sub("run");
		env.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "CINDRAL_DISPLAY"};
		for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>> {
				 {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland},
				 {"SDL_VIDEODRIVER", c.driver}}) {
			if (!value.empty())
				env.set[name] = value;
		}
		ChildProcess child;
		ASSERT_TRUE(child.Start({kBuild + "/cindral"}, env, "", sandbox.Sub("stderr")));
		EXPECT_EQ(child.Wait(60000), 1);
		std::string said = ReadWholeFile(sandbox.Sub("stderr"));
		EXPECT_NE(said.find(c.says), std::string::npos) << said;
		if (!c.display.empty()) {
			EXPECT_EQ(said.find("DISPLAY=" + c.display), std::string::npos) << said;
		}
	}
}
