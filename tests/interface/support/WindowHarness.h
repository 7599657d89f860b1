// Drives a real BWindow on the headless display, as a user would: show it,
// click, type, press keys, drop files, resize or close it from outside, and
// read back what the screen would show. Input goes in through the display
// backend's event path, the one the SDL backend feeds, and every call that
// sends input waits until the window has handled it and drawn the result.
//
//     SampleWindow* window = new SampleWindow;   // any BWindow
//     WindowHarness harness(window);             // before the first Show
//     harness.Show();
//     harness.Click(BPoint(20, 30));
//     EXPECT_EQ(harness.Pixel(5, 5), make_color(216, 216, 216));
//     harness.SavePng("/tmp/shot.png");
//     harness.Quit();
//
// Input that closes the window (Ctrl+Q, the close box) is safe: the harness
// reaches the window only through its display while that is open, so later
// calls do nothing and Sync() returns false.
//
// The harness sets CINDRAL_DISPLAY=headless for the whole test program.
#ifndef WINDOW_HARNESS_H
#define WINDOW_HARNESS_H

#include <GraphicsDefs.h>
#include <Point.h>

#include <string>
#include <vector>

class BWindow;

namespace cindral {
class HeadlessWindow;
struct DisplayEvent;
}

class WindowHarness {
public:
	explicit WindowHarness(BWindow* window);

	BWindow*
	Window() const
	{
		return fWindow;
	}
	cindral::HeadlessWindow* Display() const;

	// Shows the window and waits for its first frame.
	bool Show();
	// Waits until everything sent to the window so far is handled and drawn,
	// and what that posted in turn, until the window is idle;
	// false at once when the window has closed, which input may do. The
	// time-out only ends a hang: a loaded machine can be slow.
	bool Sync(int milliseconds = 60000);
	// Locks the window, calls Quit() and forgets it; forgets a closed one.
	void Quit();
	// Whether the window's display is still open. Once it is closed the
	// harness never touches the window again.
	bool IsOpen() const;
	// Waits until the window has closed (its display has gone).
	bool WaitUntilClosed(int milliseconds = 60000) const;

	// The last frame the window presented, in window coordinates.
	rgb_color Pixel(int32 x, int32 y) const;
	int32 FrameWidth() const;
	int32 FrameHeight() const;
	// Writes the last frame as an RGB PNG file.
	bool SavePng(const std::string& path) const;

	void MoveMouse(BPoint where);
	void MouseDown(BPoint where, uint32 buttons = 1, int32 clicks = 1);
	void MouseUp(BPoint where);
	// Moves there, presses and releases the primary button.
	void Click(BPoint where, int32 clicks = 1);
	// UTF-8 text, one key-down a character, as a text input method delivers it.
	void Type(const std::string& text);
	// One key: a character or one of the kit's key codes (B_ENTER, B_TAB...).
	// `code` is the raw key code, which tells function keys apart
	// (B_FUNCTION_KEY with B_F10_KEY, say).
	void PressKey(const std::string& bytes, uint32 modifiers = 0, uint32 code = 0);
	void PressKey(char key, uint32 modifiers = 0, uint32 code = 0);
	void Drop(const std::vector<std::string>& paths, BPoint where);
	// A drag from another program over the window at `where`, and its leaving.
	void DragOver(BPoint where);
	void DragGone();
	// The close box.
	void Close();
	// The window manager gives the keyboard to the window, or to another.
	void SetActive(bool active);
	// A resize by the user through the window manager, in pixels.
	void ResizeByUser(int32 width, int32 height);

private:
	void _Inject(const cindral::DisplayEvent& event);

	BWindow* fWindow;
	uint32 fButtons;
	// The display's id once known; 0 before the window is shown.
	mutable uint64 fDisplayId;
};

#endif
