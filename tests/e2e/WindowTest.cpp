// The real program's window under Xvfb with openbox, driven as a user
// drives it: the window where its frame says, a file dropped from a file
// manager opened in the editor, the settings clicked and typed, saved on
// the file's attributes, and then run with them; the close box quits and
// the next start finds the window where it was left; a window covered and
// uncovered shows its frame again.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "StoredBytes.h"
#include "WindowFixture.h"
#include "Xvfb.h"

#include <Message.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <vector>

namespace {

// The editor's place in the window: the background box starts at (1, H + 2)
// below the menu bar of height H, and the editor sits at (5, 5) in it.
const int kEditorLeft = 6;
const int kEditorInset = 7;

// The window's content as the screen shows it, 8-bit RGB.
struct Picture {
	int width = 0;
	int height = 0;
	std::string rgb;

	bool
	Valid() const
	{
		return rgb.size() == (size_t)width * height * 3 && width > 0;
	}
	void
	Pixel(int x, int y, int* r, int* g, int* b) const
	{
		const unsigned char* p = (const unsigned char*)rgb.data() + ((size_t)y * width + x) * 3;
		*r = p[0];
		*g = p[1];
		*b = p[2];
	}
	// Pixels in [left, right] x [top, bottom] that `test` accepts.
	int
	Count(int left, int top, int right, int bottom,
		const std::function<bool(int, int, int)>& test) const
	{
		int count = 0;
		for (int y = top; y <= bottom; y++) {
			for (int x = left; x <= right; x++) {
				int r, g, b;
				Pixel(x, y, &r, &g, &b);
				if (test(r, g, b))
					count++;
			}
		}
		return count;
	}
};

bool
white(int r, int g, int b)
{
	return r == 255 && g == 255 && b == 255;
}
bool
dark(int r, int g, int b)
{
	return r < 100 && g < 100 && b < 100;
}
bool
light(int r, int g, int b)
{
	return r > 200 && g > 200 && b > 200;
}

std::string
describe(BRect r)
{
	std::ostringstream out;
	out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
	return out.str();
}

std::set<std::string>
attribute_names(const std::string& path)
{
	char buffer[8192];
	ssize_t size = listxattr(path.c_str(), buffer, sizeof(buffer));
	std::set<std::string> names;
	for (ssize_t start = 0; size > 0 && start < size; start += (ssize_t)strlen(buffer + start) + 1)
		names.insert(buffer + start);
	return names;
}

class WindowTest : public WindowFixture {
protected:
	void
	SetUp() override
	{
		std::string missing =
			Xvfb::MissingTools(true) + MissingPrograms({"xwininfo", "convert", "bash"});
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		ASSERT_NO_FATAL_FAILURE(StartServer());
	}

	// The screenshots of a failed test stay in the build folder to look at.
	void
	TearDown() override
	{
		if (!HasFailure())
			return;
		std::string keep = std::string(CINDRAL_BUILD_DIR) + "/Testing/WindowTest/"
			+ testing::UnitTest::GetInstance()->current_test_info()->name();
		RunAndCapture("mkdir -p '" + keep + "' && cp '" + fSandbox.Path() + "'/*.png '" + keep
			+ "/' 2>/dev/null");
		printf("screenshots: %s\n", keep.c_str());
	}

	// The menu bar's height H, from the content height 160 + H + 2 + 1.
	int
	MenuBarHeight() const
	{
		return Place().height - 163;
	}

	// A screenshot from outside the program, cut to the window's content.
	// `name` keeps a PNG of it beside the test's other files, to look at.
	Picture
	Content(const std::string& name = "") const
	{
		WindowPlace place = Place();
		Picture picture;
		picture.rgb =
			fServer->Pixels(place, name.empty() ? "" : fSandbox.Sub(name));
		picture.width = place.width;
		picture.height = place.height;
		return picture;
	}

	// A click at (x, y) in the editor.
	void
	ClickEditor(int x, int y) const
	{
		Click(kEditorLeft + x, MenuBarHeight() + kEditorInset + y);
	}

	void
	Type(const std::string& text) const
	{
		fServer->Run({"xdotool", "type", "--delay", "20", "--", text});
	}

};

} // namespace

TEST_F(WindowTest, ADroppedFileIsEditedSavedAndRunsWithItsSettings)
{
	std::string file = fSandbox.WriteFile(
		"my tools/tool.sh", "#!/bin/sh\nprintf '%s|' \"$(pwd)\" \"$@\" > \"$MARKER\"\n", 0755);
	std::string runDir = fSandbox.Sub("run dir");
	mkdir(runDir.c_str(), 0700);
	ASSERT_TRUE(attribute_names(file).empty());

	ASSERT_NO_FATAL_FAILURE(StartWindow());
	WindowPlace place = Place();
	EXPECT_EQ(place.x, 300);
	EXPECT_EQ(place.y, 200);
	EXPECT_EQ(place.width, 337);
	int menuBar = MenuBarHeight();
	EXPECT_GE(menuBar, 14);
	EXPECT_LE(menuBar, 30);

	// The drop box's label is written into its top border, on the grey of
	// a drawn window (a window not drawn yet is black).
	auto labelShown = [&](const Picture& p) {
		return p.Valid() && p.Count(15, menuBar + 2, 150, menuBar + 16, dark) > 20
			&& p.Count(0, 0, p.width - 1, p.height - 1, light) > p.width * p.height / 2;
	};
	Picture dropBox;
	ASSERT_TRUE(Eventually([&] { return labelShown(dropBox = Content("1-drop-box.png")); }))
		<< "the drop box never showed";

	ASSERT_EQ(fServer->Drop(place.x + 168, place.y + menuBar + 80, {file}), 0)
		<< "the window refused the drop";

	// Editor coordinates of the Working dir field's text area, right of its label.
	const int fieldLeft = 150, fieldRight = 310, dirTop = 62, dirBottom = 78;
	auto field = [&](const Picture& p, int top, int bottom,
					 const std::function<bool(int, int, int)>& test) {
		return p.Count(kEditorLeft + fieldLeft, menuBar + kEditorInset + top,
			kEditorLeft + fieldRight, menuBar + kEditorInset + bottom, test);
	};
	const int fieldArea = (fieldRight - fieldLeft + 1) * (dirBottom - dirTop + 1);
	// A file without a preferred application opens with its fields disabled.
	Picture editor;
	ASSERT_TRUE(Eventually([&] {
		editor = Content("2-editor.png");
		return editor.Valid() && editor.rgb != dropBox.rgb
			&& field(editor, dirTop, dirBottom, light) == fieldArea;
	})) << "the editor never showed";
	EXPECT_EQ(field(editor, dirTop, dirBottom, white), 0) << "a disabled field is not white";

	// "Open in Terminal", the check box in the editor's top border.
	ClickEditor(50, 10);
	ASSERT_TRUE(Eventually([&] { return field(Content(), dirTop, dirBottom, white) == fieldArea; }))
		<< "the fields were not enabled";
	EXPECT_EQ(ReadAttribute(file, "BEOS:PREF_APP"), StoredAttribute(B_MIME_TYPE, kSignatureText))
		<< "the preferred application is written at once";

	// What a shell user types: a folder with a space in quotes.
	const std::string dirText = "\"" + runDir + "\"";
	const std::string argsText = "-v \"two words\"";
	ClickEditor(200, 70);
	Type(dirText);
	ClickEditor(200, 95);
	Type(argsText);
	ClickEditor(30, 127);
	EXPECT_TRUE(Eventually([&] {
		return field(Content("3-typed.png"), dirTop, dirBottom, dark) > 30;
	})) << "the typed text never showed";
	// Before Save nothing but the preferred application is on the file.
	EXPECT_EQ(attribute_names(file), std::set<std::string> {"user.haiku.BEOS:PREF_APP"});

	// Save brings the drop box back, exactly as it was.
	ClickEditor(260, 127);
	EXPECT_TRUE(Eventually([&] { return Content("4-saved.png").rgb == dropBox.rgb; }))
		<< "the drop box did not come back";
	EXPECT_EQ(ReadAttribute(file, "Cindral:Args"), StoredAttribute(B_STRING_TYPE, argsText));
	EXPECT_EQ(ReadAttribute(file, "Cindral:Dir"), StoredAttribute(B_STRING_TYPE, dirText));
	EXPECT_EQ(ReadAttribute(file, "Cindral:Close"),
		StoredAttribute(B_STRING_TYPE, std::string("Y\0", 2)));
	EXPECT_EQ(ReadAttribute(file, "BEOS:PREF_APP"), StoredAttribute(B_MIME_TYPE, kSignatureText));
	EXPECT_EQ(attribute_names(file),
		(std::set<std::string> {"user.haiku.BEOS:PREF_APP", "user.haiku.Cindral:Args",
			"user.haiku.Cindral:Close", "user.haiku.Cindral:Dir"}));

	fServer->Run({"xdotool", "windowfocus", "--sync", fWindow});
	fServer->Run({"xdotool", "key", "ctrl+q"});
	EXPECT_EQ(fProgram.Wait(10000), 0) << ReadWholeFile(fSandbox.Sub("stderr"));

	// The file opened as the file manager opens it: its script carries the
	// saved folder and arguments and no keep-open prompt.
	ChildProcess run;
	Environment env = Env();
	env.unset.push_back("DISPLAY");
	ASSERT_TRUE(run.Start({kCindral, file}, env));
	ASSERT_EQ(run.Wait(10000), 0);
	// The Terminal runs in the background: it may record after the start ends.
	std::string script = fSandbox.Runtime() + "/Tovanik Cindral/1";
	std::vector<std::string> args;
	Eventually([&] {
		std::istringstream recorded(ReadWholeFile(fSandbox.Sub("record")));
		args.clear();
		for (std::string line; std::getline(recorded, line);)
			args.push_back(line);
		return args.size() >= 3 && args.back() == script;
	});
	ASSERT_EQ(args, (std::vector<std::string> {"-t", "tool.sh", script}));
	std::string quoted = file;
	quoted.replace(quoted.find("my tools"), 8, "my\\ tools");
	EXPECT_EQ(
		ReadWholeFile(script), "#!/bin/sh\ncd " + dirText + " &&\n" + quoted + " " + argsText + "\n");

	// And run as the terminal runs it, it ends at once in that folder.
	Environment shell;
	shell.set["MARKER"] = fSandbox.Sub("marker");
	int status = -1;
	ChildProcess::Output({"bash", script}, shell, kHangMs, &status);
	EXPECT_EQ(status, 0);
	EXPECT_EQ(ReadWholeFile(fSandbox.Sub("marker")), runDir + "|-v|two words|");
}

// Fontconfig is for characters DejaVu lacks: a window of Latin text has
// drawn its text without ever loading the library.
// The launch the desktop told the start of (DESKTOP_STARTUP_ID, here one
// with a quote in it) is named on the window, and the window's show
// completes it, as the launcher that shows a busy pointer meanwhile hears.
TEST_F(WindowTest, TheWindowCompletesTheLaunchItWasStartedBy)
{
	StartServer(false);
	ChildProcess listener;
	std::string heard = fSandbox.Sub("heard");
	ASSERT_TRUE(fServer->ListenForLaunches(&listener, heard));
	const std::string id = "menu/7 \"x\"_TIME4242";
	Environment env = Env();
	env.set["DESKTOP_STARTUP_ID"] = id;
	ASSERT_TRUE(fSandbox.StartWindow(*fServer, &fProgram, env, &fWindow));
	EXPECT_EQ(fServer->Run({"xprop", "-id", fWindow, "-notype", "_NET_STARTUP_ID"}),
		"_NET_STARTUP_ID = \"menu/7 \\\"x\\\"_TIME4242\"\n");
	EXPECT_TRUE(Eventually([&] {
		return ReadWholeFile(heard) == "ready\nremove: ID=\"menu/7 \\\"x\\\"_TIME4242\"\n";
	})) << ReadWholeFile(heard);
	listener.Stop();
}

TEST_F(WindowTest, ALatinWindowNeverLoadsFontconfig)
{
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	int menuBar = MenuBarHeight();
	ASSERT_TRUE(Eventually([&] {
		Picture drawn = Content();
		return drawn.Valid() && drawn.Count(15, menuBar + 2, 150, menuBar + 16, dark) > 20;
	})) << "the drop box never showed";
	std::string maps = ReadWholeFile("/proc/" + std::to_string(fProgram.Pid()) + "/maps");
	EXPECT_NE(maps.find("libcindral-text.so"), std::string::npos) << maps;
	EXPECT_NE(maps.find("libSDL2_ttf"), std::string::npos) << maps;
	EXPECT_EQ(maps.find("libfontconfig"), std::string::npos);
}

// A window of another program laid over ours and taken away again leaves
// ours to draw what it showed: the frame it has already drawn, without
// waiting for anything new to draw.
TEST_F(WindowTest, AnUncoveredWindowShowsItsFrameAgain)
{
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	int menuBar = MenuBarHeight();
	Picture before;
	ASSERT_TRUE(Eventually([&] {
		before = Content("1-drawn.png");
		return before.Valid() && before.Count(15, menuBar + 2, 150, menuBar + 16, dark) > 20;
	})) << "the drop box never showed";

	WindowPlace place = Place();
	std::string go = fSandbox.Sub("uncover");
	ChildProcess cover;
	ASSERT_TRUE(cover.Start({"/usr/bin/python3",
								std::string(CINDRAL_E2E_TOOLS_DIR) + "/cover_window.py",
								fServer->Display(), std::to_string(place.x),
								std::to_string(place.y), std::to_string(place.width),
								std::to_string(place.height), go},
		{}, fSandbox.Sub("cover.out"), fSandbox.Sub("cover.err")))
		<< cover.Error();
	auto red = [](int r, int g, int b) { return r == 255 && g == 0 && b == 0; };
	ASSERT_TRUE(Eventually([&] {
		Picture covered = Content("2-covered.png");
		return covered.Valid()
			&& covered.Count(0, 0, covered.width - 1, covered.height - 1, red)
			== covered.width * covered.height;
	})) << "the cover never showed: " << ReadWholeFile(fSandbox.Sub("cover.err"));

	fSandbox.WriteFile("uncover", "", 0644);
	EXPECT_EQ(cover.Wait(30000), 0) << ReadWholeFile(fSandbox.Sub("cover.err"));
	Picture after;
	EXPECT_TRUE(Eventually([&] {
		after = Content("3-uncovered.png");
		return after.Valid() && after.width == before.width && after.height == before.height
			&& after.rgb == before.rgb;
	})) << "still red where the cover was: "
		<< after.Count(0, 0, after.width - 1, after.height - 1, red) << " pixels";
}

TEST_F(WindowTest, TheCloseBoxQuitsAndTheNextStartIsWhereTheWindowWasLeft)
{
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	WindowPlace first = Place();
	fServer->Run({"xdotool", "windowmove", "--sync", fWindow, "500", "400"});
	WindowPlace moved;
	ASSERT_TRUE(Eventually([&] {
		moved = Place();
		return moved.x != first.x && moved.y != first.y;
	})) << "the window did not move";
	EXPECT_EQ(moved.width, first.width);
	EXPECT_EQ(moved.height, first.height);

	fServer->Screenshot(fSandbox.Sub("5-moved.png"));
	ASSERT_TRUE(fServer->ClickCloseBox(fWindow)) << "no title bar";
	ASSERT_EQ(fProgram.Wait(10000), 0) << "the close box did not quit the program; stderr: "
									   << ReadWholeFile(fSandbox.Sub("stderr"));
	EXPECT_TRUE(fServer->WaitForNoWindow("^Cindral$", 2000));

	std::string saved = ReadWholeFile(fSandbox.SettingsFile());
	BMessage settings;
	ASSERT_EQ(settings.Unflatten(saved.data(), (ssize_t)saved.size()), B_OK);
	BRect frame;
	ASSERT_EQ(settings.FindRect("winframe", &frame), B_OK);
	EXPECT_EQ(describe(frame),
		describe(BRect(moved.x, moved.y, moved.x + moved.width - 1, moved.y + moved.height - 1)));

	ASSERT_NO_FATAL_FAILURE(StartWindow());
	WindowPlace again = Place();
	EXPECT_EQ(again.x, moved.x);
	EXPECT_EQ(again.y, moved.y);
	EXPECT_EQ(again.width, moved.width);
	EXPECT_EQ(again.height, moved.height);
	fServer->Run({"xdotool", "windowfocus", "--sync", fWindow});
	fServer->Run({"xdotool", "key", "ctrl+q"});
	EXPECT_EQ(fProgram.Wait(10000), 0);
}
