// The real program under weston, a compositor that draws no decorations
// for its clients (no xdg-decoration, as GNOME's mutter): the window gets
// libdecor's title bar with its title and close box, and the close box
// ends the program as Ctrl+Q does. Under weston's own X window manager
// (Xwayland), which puts every window where it likes and takes no request
// to move it, the stored place is kept for a later start that can honour
// it; only the size would be stored anew.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "StoredBytes.h"
#include "WestonSession.h"

#include <Message.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// The window's content as stored: 337 x 182 pixels.
const BRect kStoredFrame(100, 150, 436, 331);

// The grey of the window's views.
const unsigned char kGrey[3] = {0xd8, 0xd8, 0xd8};

struct Picture {
	std::string rgb;

	const unsigned char*
	At(int x, int y) const
	{
		return (const unsigned char*)rgb.data() + ((size_t)y * WestonSession::kWidth + x) * 3;
	}
	bool
	Is(int x, int y, const unsigned char* colour) const
	{
		return memcmp(At(x, y), colour, 3) == 0;
	}
	// Pixels in [left, right) x [top, bottom) that differ from `colour` by
	// more than `by` in some channel.
	int
	Unlike(int left, int top, int right, int bottom, const unsigned char* colour, int by) const
	{
		int count = 0;
		for (int y = std::max(top, 0); y < bottom && y < WestonSession::kHeight; y++)
			for (int x = std::max(left, 0); x < right && x < WestonSession::kWidth; x++)
				for (int c = 0; c < 3; c++)
					if (abs(At(x, y)[c] - colour[c]) > by) {
						count++;
						break;
					}
		return count;
	}
	// Where the window's grey is: the window's content, less its outer
	// bevel.
	WindowPlace
	Grey() const
	{
		WindowPlace place;
		if (rgb.size() != (size_t)WestonSession::kWidth * WestonSession::kHeight * 3)
			return place;
		int left = WestonSession::kWidth, top = WestonSession::kHeight, right = -1, bottom = -1;
		for (int y = 0; y < WestonSession::kHeight; y++)
			for (int x = 0; x < WestonSession::kWidth; x++)
				if (Is(x, y, kGrey)) {
					left = std::min(left, x);
					right = std::max(right, x);
					top = std::min(top, y);
					bottom = std::max(bottom, y);
				}
		if (right < 0)
			return place;
		place.x = left;
		place.y = top;
		place.width = right - left + 1;
		place.height = bottom - top + 1;
		return place;
	}
};

// Whether the grey is of the window's size, bevel aside.
bool
window_sized(const WindowPlace& grey)
{
	return abs(grey.width - ((int)kStoredFrame.Width() + 1)) <= 4
		&& abs(grey.height - ((int)kStoredFrame.Height() + 1)) <= 4;
}

} // namespace

class WestonTest : public testing::Test {
protected:
	void
	StartSession(bool xwayland)
	{
		std::string missing = WestonSession::MissingTools(xwayland);
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		fSession.reset(new WestonSession(xwayland));
		ASSERT_EQ(fSession->Error(), "");
		fSandbox.WriteFile("config/Tovanik/Cindral/settings",
			FlattenedFrame(kStoredFrame.left, kStoredFrame.top, kStoredFrame.right,
				kStoredFrame.bottom),
			0600);
	}

	// Starts the program without files and waits until the compositor
	// shows its window; `fGrey` is where.
	void
	StartWindow(const Environment& more = {})
	{
		Environment env = fSession->Env(fSandbox.Env());
		for (const auto& entry : more.set)
			env.set[entry.first] = entry.second;
		ASSERT_TRUE(fProgram.Start({kCindral}, env, "", Stderr())) << fProgram.Error();
		ASSERT_TRUE(Eventually([&] {
			fShown.rgb = fSession->Pixels(fSandbox.Sub("shown.png"));
			fGrey = fShown.Grey();
			return window_sized(fGrey) || !fProgram.Running();
		})) << "the window was never shown; stderr: " << ReadWholeFile(Stderr());
		ASSERT_TRUE(fProgram.Running()) << ReadWholeFile(Stderr());
	}

	std::string
	Stderr() const
	{
		return fSandbox.Sub("stderr");
	}

	BRect
	StoredFrame() const
	{
		std::string bytes = ReadWholeFile(fSandbox.SettingsFile());
		BMessage stored;
		BRect frame(-1, -1, -1, -1);
		if (stored.Unflatten(bytes.data(), (ssize_t)bytes.size()) == B_OK)
			stored.FindRect("winframe", &frame);
		return frame;
	}

	std::unique_ptr<WestonSession> fSession;
	ProgramSandbox fSandbox;
	ChildProcess fProgram;
	Picture fShown;
	WindowPlace fGrey;
};

// The strip above the content is libdecor's title bar: of one colour
// unlike the content's, with the title's lighter letters in its middle and
// the buttons at its right end, of which the last is the close box.
TEST_F(WestonTest, LibdecorDrawsTheTitleBarAndItsCloseBoxQuits)
{
	ASSERT_NO_FATAL_FAILURE(StartSession(false));
	if (IsSkipped())
		return;
	Environment debug;
	debug.set["WAYLAND_DEBUG"] = "client";
	ASSERT_NO_FATAL_FAILURE(StartWindow(debug));
	std::string requests = ReadWholeFile(Stderr());
	EXPECT_NE(requests.find("xdg_toplevel@"), std::string::npos) << "not a native window";
	EXPECT_NE(requests.find(".set_title(\"Cindral\")"), std::string::npos);
	// libdecor's decorations are surfaces of their own beside the window's.
	EXPECT_NE(requests.find("get_subsurface("), std::string::npos) << "no decoration was drawn";

	// The content is the drop box: its label's dark letters below the menu
	// bar, and nothing dark below them in the empty box.
	const unsigned char black[3] = {0, 0, 0};
	EXPECT_GT(fShown.Unlike(fGrey.x + 15, fGrey.y + 20, fGrey.x + 150, fGrey.y + 45, kGrey, 100),
		200)
		<< "no drop box label";
	EXPECT_EQ(fShown.Unlike(fGrey.x + 15, fGrey.y + 60, fGrey.x + 150, fGrey.y + 150, black, 100),
		(150 - 15) * (150 - 60))
		<< "something dark in the empty drop box";

	// The title bar: rows just above the content, all but its ends.
	const int top = fGrey.y - 25, bottom = fGrey.y - 3;
	const int left = fGrey.x + 4, right = fGrey.x + fGrey.width - 4;
	ASSERT_GE(top, 0) << "the window lies at the output's top";
	const unsigned char* bar = fShown.At(fGrey.x + 20, fGrey.y - 12);
	EXPECT_GT(fShown.Unlike(fGrey.x + 20, fGrey.y - 12, fGrey.x + 21, fGrey.y - 11, kGrey, 60), 0)
		<< "the strip above the content is of the content's colour";
	EXPECT_FALSE(fShown.Is(fGrey.x + 20, fGrey.y - 12, WestonSession::kBackground))
		<< "nothing above the content";
	int middle = fGrey.x + fGrey.width / 2;
	EXPECT_GT(fShown.Unlike(middle - 40, top, middle + 40, bottom, bar, 100), 30)
		<< "no title in the middle of the bar";
	EXPECT_LT(fShown.Unlike(left, top + 4, left + 60, bottom - 4, bar, 20), 10)
		<< "the bar is not of one colour at its left";
	EXPECT_GT(fShown.Unlike(right - 20, top, right, bottom, bar, 100), 10) << "no close box";

	// The close box: the last button, at the bar's right end.
	fSession->Click(fGrey.x + fGrey.width - 16, fGrey.y - 13);
	EXPECT_EQ(fProgram.Wait(kHangMs), 0) << "the close box did not end the program; stderr: "
										 << ReadWholeFile(Stderr()).substr(0, 2000);
	EXPECT_EQ(StoredFrame(), kStoredFrame) << "the stored frame changed";
}

// weston's X window manager puts the window at its left top whatever it
// asks and takes no request to move it; a drag by its title bar moves
// the X window too. None of that is stored.
TEST_F(WestonTest, UnderWestonsXwaylandTheStoredPlaceIsKept)
{
	ASSERT_NO_FATAL_FAILURE(StartSession(true));
	if (IsSkipped())
		return;
	ASSERT_NO_FATAL_FAILURE(StartWindow());
	std::string window =
		fSession->RunOnXwayland({"xdotool", "search", "--onlyvisible", "--name", "^Cindral$"});
	ASSERT_FALSE(window.empty()) << "not an X window";
	window = window.substr(0, window.find('\n'));
	auto place = [&] {
		return fSession->RunOnXwayland({"xdotool", "getwindowgeometry", window});
	};
	std::string placed = place();
	ASSERT_EQ(placed.find("Position: 100,150 "), std::string::npos)
		<< "weston honoured the asked place: " << placed;

	// Past the program's verdict on the window manager, three seconds after
	// the show, so that the drag comes after it (on a slower machine the
	// drag may come before, which is tested as well).
	std::this_thread::sleep_for(std::chrono::seconds(4));
	fSession->Drag(fGrey.x + 60, fGrey.y - 14, fGrey.x + 260, fGrey.y + 86);
	EXPECT_TRUE(Eventually([&] { return place() != placed; })) << "the drag moved nothing";
	kill(fProgram.Pid(), SIGTERM);
	EXPECT_EQ(fProgram.Wait(kHangMs), 0) << ReadWholeFile(Stderr());
	EXPECT_EQ(StoredFrame(), kStoredFrame) << "a place of weston's was stored";
}
