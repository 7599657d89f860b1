// The sample window as its own program under a real X server, with the SDL
// display: what the screen shows, clicks and typing from xdotool, a drop
// over the X drag-and-drop protocol, Ctrl+Q and SIGTERM; and the start on a
// machine without a display.
#include <Window.h>

#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "SampleWindow.h"
#include "WindowHarness.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const std::string kSample = std::string(CINDRAL_BUILD_DIR) + "/cindral-sample";
// Where the sample puts its window's content on the screen.
const int kLeft = 300;
const int kTop = 200;

// Whether the sample has printed `text` to the file at `path`.
bool
printed(const std::string& path, const std::string& text)
{
	return Eventually([&] { return ReadWholeFile(path).find(text) != std::string::npos; });
}

class SampleOnXvfb : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = Xvfb::MissingTools() + MissingPrograms({"xdotool", "python3"});
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		server.reset(new Xvfb(false));
		ASSERT_TRUE(server->InitCheck()) << server->Error();
		output = folder.Sub("stdout");
		ASSERT_TRUE(sample.Start({kSample}, folder.Env(server->Display()), output, folder.Sub("stderr")))
			<< sample.Error();
		window = server->FindWindow("^Sample$");
		ASSERT_FALSE(window.empty()) << ReadWholeFile(folder.Sub("stderr"));
	}

	void
	Click(int x, int y)
	{
		server->Click(kLeft + x, kTop + y);
	}

	ProgramSandbox folder;
	std::unique_ptr<Xvfb> server;
	ChildProcess sample;
	std::string output;
	std::string window;
};

} // namespace

// The screen shows, pixel for pixel, what the headless display draws for
// the same window.
TEST_F(SampleOnXvfb, ScreenShowsWhatTheHeadlessDisplayDraws)
{
	SampleWindow* local = new SampleWindow([](const std::string&) {});
	WindowHarness harness(local);
	ASSERT_TRUE(harness.Show());
	ASSERT_EQ(harness.FrameWidth(), 337);
	ASSERT_EQ(harness.FrameHeight(), 183);

	// The first frame may still be on its way to the screen: look again
	// until it is there (or the time is up).
	std::string shot = folder.Sub("screen.png");
	int differing = -1;
	Eventually([&] {
		std::string raw = server->Pixels({kLeft, kTop, 337, 183}, shot);
		if (raw.size() != 337u * 183u * 3u)
			return false;
		differing = 0;
		for (int y = 0; y < 183; y++) {
			for (int x = 0; x < 337; x++) {
				rgb_color c = harness.Pixel(x, y);
				const char* p = raw.data() + ((size_t)y * 337 + x) * 3;
				if ((uint8)p[0] != c.red || (uint8)p[1] != c.green || (uint8)p[2] != c.blue)
					differing++;
			}
		}
		return differing == 0;
	});
	EXPECT_EQ(differing, 0) << "(-1: no screenshot)";
	if (differing != 0) {
		harness.SavePng(folder.Sub("headless.png"));
		RunAndCapture("cp '" + shot + "' '" + folder.Sub("headless.png") + "' "
			+ std::string(getenv("TMPDIR")) + "/ 2>/dev/null");
	}
	harness.Quit();
}

TEST_F(SampleOnXvfb, ClicksTypingAndDropsReachTheControls)
{
	// "Keep open" sits at (5, 115) in the box at (1, 22).
	Click(20, 22 + 127);
	EXPECT_TRUE(printed(output, "keep 0\n")) << ReadWholeFile(output);
	Click(150, 22 + 70);
	// xdotool types a character the keyboard lacks by mapping it onto a
	// spare key for that one press and restoring the map at once; a program
	// that reads the map late (a loaded machine) finds the key empty and the
	// character is lost. A key of its own for the whole test avoids that.
	int mapped = -1;
	ChildProcess::Output(
		{"/usr/bin/python3", "-c",
			"from Xlib import display, XK\n"
			"d = display.Display()\n"
			"first = d.display.info.min_keycode\n"
			"count = d.display.info.max_keycode - first + 1\n"
			"rows = d.get_keyboard_mapping(first, count)\n"
			"free = max(first + i for i, r in enumerate(rows) if not any(r))\n"
			"e = XK.string_to_keysym('eacute')\n"
			"d.change_keyboard_mapping(free, [(e, XK.string_to_keysym('Eacute'))])\n"
			"d.sync()\n"},
		{{{"DISPLAY", server->Display()}}, {}}, 20000, &mapped);
	ASSERT_EQ(mapped, 0);
	server->Run({"xdotool", "type", "--delay", "20", "h\xc3\xa9llo"});
	server->Run({"xdotool", "key", "Tab"});
	server->Run({"xdotool", "type", "--delay", "20", "a b"});
	server->Run({"xdotool", "key", "Return"});
	EXPECT_TRUE(printed(output, "save dir=h\xc3\xa9llo args=a b\n")) << ReadWholeFile(output);

	std::string first = folder.WriteFile("run me.sh", "#!/bin/sh\n");
	std::string second = folder.WriteFile("b%c", "");
	EXPECT_EQ(server->Drop(kLeft + 150, kTop + 60, {first, second}), 0);
	EXPECT_TRUE(printed(output, "drop run me.sh b%c\n")) << ReadWholeFile(output);

	server->Run({"xdotool", "key", "ctrl+q"});
	EXPECT_TRUE(printed(output, "quit\n")) << ReadWholeFile(output);
	EXPECT_EQ(sample.Wait(kHangMs), 0);
}

TEST_F(SampleOnXvfb, TerminationSignalAsksTheWindowToQuit)
{
	kill(sample.Pid(), SIGTERM);
	EXPECT_EQ(sample.Wait(kHangMs), 0);
	EXPECT_EQ(ReadWholeFile(output), "quit\n");
}

TEST(SampleWithoutDisplay, EndsWithAMessageInsteadOfHanging)
{
	ProgramSandbox folder;
	ChildProcess sample;
	ASSERT_TRUE(sample.Start({kSample}, folder.Env(), folder.Sub("out"), folder.Sub("err")));
	int status = sample.Wait(10000);
	EXPECT_NE(status, ChildProcess::kTimedOut);
	EXPECT_NE(status, 0);
	EXPECT_NE(ReadWholeFile(folder.Sub("err")).find("cannot open a window"), std::string::npos)
		<< ReadWholeFile(folder.Sub("err"));
}
