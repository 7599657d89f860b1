// The sample window as its own program under a real X server, with the SDL
// display: what the screen shows, clicks and typing from xdotool, a drop
// over the X drag-and-drop protocol, Ctrl+Q and SIGTERM; and the start on a
// machine without a display.
#include <Window.h>

#include "ChildProcess.h"
#include "SampleWindow.h"
#include "TempFolder.h"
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

bool
wait_for_text(const std::string& path, const std::string& text, int timeoutMs = 60000)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (std::chrono::steady_clock::now() < end) {
		if (ReadWholeFile(path).find(text) != std::string::npos)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return false;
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
		Environment environment;
		environment.set["DISPLAY"] = server->Display();
		environment.unset.push_back("WAYLAND_DISPLAY");
		environment.unset.push_back("CINDRAL_DISPLAY");
		// Under the sanitizers, the leaks of SDL's own libraries are theirs.
		environment.set["LSAN_OPTIONS"] = std::string("suppressions=") + CINDRAL_SOURCE_DIR
			+ "/tests/interface/system-libraries.supp";
		ASSERT_TRUE(sample.Start({kSample}, environment, output, folder.Sub("stderr")))
			<< sample.Error();
		window = server->FindWindow("^Sample$");
		ASSERT_FALSE(window.empty()) << ReadWholeFile(folder.Sub("stderr"));
	}

	void
	Click(int x, int y)
	{
		server->Click(kLeft + x, kTop + y);
	}

	TempFolder folder;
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
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (differing != 0 && std::chrono::steady_clock::now() < deadline) {
		if (differing > 0)
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		ASSERT_TRUE(server->Screenshot(shot));
		int status = 0;
		std::string raw =
			RunAndCapture("convert '" + shot + "' -crop 337x183+300+200 rgb:-", &status);
		ASSERT_EQ(status, 0);
		ASSERT_EQ(raw.size(), 337u * 183u * 3u);
		differing = 0;
		for (int y = 0; y < 183; y++) {
			for (int x = 0; x < 337; x++) {
				rgb_color c = harness.Pixel(x, y);
				const char* p = raw.data() + ((size_t)y * 337 + x) * 3;
				if ((uint8)p[0] != c.red || (uint8)p[1] != c.green || (uint8)p[2] != c.blue)
					differing++;
			}
		}
	}
	EXPECT_EQ(differing, 0);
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
	EXPECT_TRUE(wait_for_text(output, "keep 0\n")) << ReadWholeFile(output);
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
	EXPECT_TRUE(wait_for_text(output, "save dir=h\xc3\xa9llo args=a b\n")) << ReadWholeFile(output);

	std::string first = folder.WriteFile("run me.sh", "#!/bin/sh\n");
	std::string second = folder.WriteFile("b%c", "");
	int status = 0;
	server->Run({"/usr/bin/python3", std::string(CINDRAL_E2E_TOOLS_DIR) + "/xdnd_drop.py",
					"--display", server->Display(), "--x", std::to_string(kLeft + 150), "--y",
					std::to_string(kTop + 60), "--timeout", "60", first, second},
		&status, 90000);
	EXPECT_EQ(status, 0);
	EXPECT_TRUE(wait_for_text(output, "drop run me.sh b%c\n")) << ReadWholeFile(output);

	server->Run({"xdotool", "key", "ctrl+q"});
	EXPECT_TRUE(wait_for_text(output, "quit\n")) << ReadWholeFile(output);
	EXPECT_EQ(sample.Wait(60000), 0);
}

TEST_F(SampleOnXvfb, TerminationSignalAsksTheWindowToQuit)
{
	kill(sample.Pid(), SIGTERM);
	EXPECT_EQ(sample.Wait(60000), 0);
	EXPECT_EQ(ReadWholeFile(output), "quit\n");
}

TEST(SampleWithoutDisplay, EndsWithAMessageInsteadOfHanging)
{
	TempFolder folder;
	ChildProcess sample;
	Environment environment;
	environment.unset = {"DISPLAY", "WAYLAND_DISPLAY", "CINDRAL_DISPLAY"};
	ASSERT_TRUE(sample.Start({kSample}, environment, folder.Sub("out"), folder.Sub("err")));
	int status = sample.Wait(10000);
	EXPECT_NE(status, ChildProcess::kTimedOut);
	EXPECT_NE(status, 0);
	EXPECT_NE(ReadWholeFile(folder.Sub("err")).find("cannot open a window"), std::string::npos)
		<< ReadWholeFile(folder.Sub("err"));
}
