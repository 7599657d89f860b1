// A private X server for one test: Xvfb on a display number it picks
// itself (so parallel tests never collide), optionally with openbox as the
// window manager, stopped by pid when the object goes away. The window
// helpers call xdotool, xprop and import against that display.
#ifndef XVFB_H
#define XVFB_H

#include "ChildProcess.h"
#include "Eventually.h"

#include <chrono>
#include <string>
#include <vector>

// A window's content area on the screen, as the X server has it.
struct WindowPlace {
	int x = -1;
	int y = -1;
	int width = 0;
	int height = 0;

	bool
	operator==(const WindowPlace& other) const
	{
		return x == other.x && y == other.y && width == other.width && height == other.height;
	}
	bool
	operator!=(const WindowPlace& other) const
	{
		return !(*this == other);
	}
};

class Xvfb {
public:
	// Starts the server (1280 x 1024 x 24) and waits until xdpyinfo answers;
	// with `windowManager`, also openbox, and waits until it has taken the
	// screen. InitCheck() tells whether all of that worked.
	explicit Xvfb(bool windowManager = false);
	~Xvfb();

	bool
	InitCheck() const
	{
		return fReady;
	}
	const std::string&
	Error() const
	{
		return fError;
	}
	// ":N", for DISPLAY.
	const std::string&
	Display() const
	{
		return fDisplay;
	}
	// The server's process.
	pid_t
	ServerPid() const
	{
		return fServer.Pid();
	}

	// The programs the constructor needs, for a GTEST_SKIP message: "" when
	// all are installed. With `windowManager` also openbox and python3-xlib
	// (which the start with openbox and the drop tool use).
	static std::string MissingTools(bool windowManager = false);

	// The id of the first visible window whose name matches the regular
	// expression `pattern` (as xdotool search --name takes it), polling up
	// to `timeoutMs`; "" when none appears. A window `besides` names does
	// not count (the main window, when a box of the same name is wanted).
	std::string FindWindow(
		const std::string& pattern, int timeoutMs = kHangMs, const std::string& besides = "") const;
	// Every window on the server with its name, place and children
	// (xwininfo -root -tree): what a failed wait is told with.
	std::string WindowTree() const;
	// True once no visible window matches `pattern`, polling up to `timeoutMs`.
	bool WaitForNoWindow(const std::string& pattern, int timeoutMs = kHangMs) const;
	// Presses `key` in `window` (a box, say) until the window has gone,
	// since one just mapped may not take keys yet; false if it stays.
	bool PressUntilGone(const std::string& window, const std::string& key) const;
	// The window's WM_NAME as the server holds it; "" when it has none.
	std::string WindowName(const std::string& window) const;
	// Moves the pointer to (x, y) on the screen and returns once the server
	// has it there. xdotool's own --sync waits about 15 s for a motion that
	// never comes when the pointer is already at the place, so that case
	// moves nothing.
	void MovePointer(int x, int y) const;
	// Moves the pointer to (x, y) and clicks `button` `count` times.
	void Click(int x, int y, int button = 1, int count = 1) const;
	// Clicks the close button of openbox's frame around `window`, the
	// rightmost in its title bar; false when the window has no title bar.
	bool ClickCloseBox(const std::string& window) const;
	// The whole screen as a picture file (PNG for a .png path).
	bool Screenshot(const std::string& path) const;
	// The window's content area: where it is and how large (x and y -1
	// when the server does not know the window).
	WindowPlace Place(const std::string& window) const;
	// The pixels of `area` as the screen shows them (read from the server
	// itself), 8-bit RGB row by row; "" when the area is not on the screen.
	// The area is kept at `areaPicture` (a .png path) too unless that is
	// "", to look at.
	std::string Pixels(const WindowPlace& area, const std::string& areaPicture = "") const;
	// Drops `files` at (x, y) on the screen as a file manager does
	// (tools/xdnd_drop.py): its exit status, 0 when the target took them.
	int Drop(int x, int y, const std::vector<std::string>& files) const;
	// Listens as a launcher does for the end of launches on this display
	// (tools/startup_listener.py): "ready", then each message it hears, a
	// line each, into `heard`. True once it listens.
	bool ListenForLaunches(ChildProcess* listener, const std::string& heard) const;

	// Runs an X client against this display and returns its stdout. The
	// time-out only ends a hang: a loaded machine can be slow.
	std::string Run(
		const std::vector<std::string>& argv, int* status = nullptr, int timeoutMs = kHangMs) const;

private:
	bool _StartServer();
	bool _WaitForServer(int timeoutMs);
	bool _StartWindowManager();
	bool _WindowManagerManages(std::chrono::steady_clock::time_point deadline);

	ChildProcess fServer;
	ChildProcess fWindowManager;
	std::string fDisplay;
	std::string fError;
	bool fReady;
};

#endif
