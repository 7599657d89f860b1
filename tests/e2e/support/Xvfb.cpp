/*
 * Runs a private Xvfb, with openbox on it if wanted, and lets tests look at its windows and act on
 * them. The constructor starts things in a fixed order: the server picks a display number,
 * xdpyinfo must get an answer, then openbox must be seen to manage a window. The fDisplay found on
 * the way is what later calls connect to. Most of them run a command-line tool through Run() and
 * parse what it prints, while Pixels() reads the screen through Xlib. Waits poll against a
 * steady-clock deadline, so changes of the system time do not disturb them.
 */
#include "Xvfb.h"

#include "TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Generous: on a loaded machine a server or openbox can take long to start.
const int kStartTimeoutMs = kHangMs;

// mkstemp() fills in the X's and creates the file, so no other process can get the same name. Only
// the name is needed, hence the close; the caller unlinks the file.
std::string
TempName(const std::string& stem)
{
	const char* tmp = getenv("TMPDIR");
	std::string pattern = std::string(tmp ? tmp : "/tmp") + "/" + stem + "-XXXXXX";
	int fd = mkstemp(&pattern[0]);
	if (fd >= 0)
		close(fd);
	return pattern;
}

void
Pause(int ms)
{
	std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}

Xvfb::Xvfb(bool windowManager)
	: fReady(false)
{
	// An early return leaves fReady false, with the reason in fError.
	if (!_StartServer())
		return;
	if (windowManager && !_StartWindowManager())
		return;
	fReady = true;
}

Xvfb::~Xvfb()
{
	// The window manager is a client of the server, so it goes while its display still exists.
	fWindowManager.Stop();
	fServer.Stop();
}

std::string
Xvfb::MissingTools(bool windowManager)
{
	std::vector<std::string> tools = {"Xvfb", "xdpyinfo", "xdotool", "xprop", "import"};
	if (!windowManager)
		return MissingPrograms(tools);
	tools.push_back("openbox");
	std::string missing = MissingPrograms(tools);
	int status = -1;
	// Asks the same interpreter that _WindowManagerManages() runs, as another python3 on the PATH
	// may have other modules. A status left at -1 counts as missing.
	ChildProcess::Output({"/usr/bin/python3", "-c", "import Xlib"}, {}, kHangMs, &status);
	if (status != 0)
		missing += missing.empty() ? "python3-xlib" : " python3-xlib";
	return missing;
}

bool
Xvfb::_StartServer()
{
	// With -displayfd the server takes the first free display number and
	// writes it out once it accepts connections: no race with other tests.
	std::string numberFile = TempName("xvfb-display");
	// Descriptor 1 is stdout, which goes to numberFile. Without -noreset the server would reset
	// each time its last client left, as a lone xdpyinfo or xdotool does.
	if (!fServer.Start({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
						   "tcp", "-noreset"},
			{}, numberFile, "")) {
		fError = fServer.Error();
		unlink(numberFile.c_str());
		return false;
	}
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
	std::string number;
	while (number.empty()) {
		std::ifstream in(numberFile);
		std::string line;
		// good() is false when the line ended at the end of the file instead of at a newline. So a
		// half-written "1" of "12\n" is not taken for the number but read again on the next round.
		if (std::getline(in, line) && in.good() && !line.empty())
			number = line;
		else if (!fServer.Running()) {
			fError = "Xvfb ended at start-up";
			break;
		} else if (std::chrono::steady_clock::now() >= deadline) {
			fError = "Xvfb gave no display number in time";
			break;
		} else
			Pause(20);
	}
	unlink(numberFile.c_str());
	if (number.empty())
		return false;
	fDisplay = ":" + number;
	return _WaitForServer(kStartTimeoutMs);
}

bool
Xvfb::_WaitForServer(int timeoutMs)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (std::chrono::steady_clock::now() < deadline) {
		int status = -1;
		// Each try has its own limit of 2 s, so one client that hangs does not use up the whole
		// wait.
		Run({"xdpyinfo"}, &status, 2000);
		if (status == 0)
			return true;
		Pause(50);
	}
	fError = "xdpyinfo got no answer from " + fDisplay;
	return false;
}

bool
Xvfb::_StartWindowManager()
{
	Environment environment;
	environment.set["DISPLAY"] = fDisplay;
	if (!fWindowManager.Start({"openbox", "--sm-disable"}, environment)) {
		fError = fWindowManager.Error();
		return false;
	}
	// A window manager announces itself on the root window.
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
	while (std::chrono::steady_clock::now() < deadline) {
		std::string answer = Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
		// xprop prints this text only when the property is set. The probe gets the same deadline,
		// so both waits share one allowance.
		if (answer.find("window id #") != std::string::npos)
			return _WindowManagerManages(deadline);
		if (!fWindowManager.Running()) {
			fError = "openbox ended at start-up";
			return false;
		}
		Pause(50);
	}
	fError = "openbox did not take the screen in time";
	return false;
}

// Announced is not ready: openbox just started can leave a window's first
// map request unanswered, and the window then never shows. A probe window
// is mapped (again, each time the request went unanswered, waiting twice
// as long each time, up to 2 s) until openbox manages it, then destroyed.
bool
Xvfb::_WindowManagerManages(std::chrono::steady_clock::time_point deadline)
{
	int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
		deadline - std::chrono::steady_clock::now())
				   .count();
	int status = -1;
	// WM_STATE is the property a window manager sets on windows it manages. The unmap before each
	// new try matters, because mapping a window that is already mapped sends no new request. With
	// 20 ms left the script still gets 1000 ms, and the process 11000 ms, so that the script ends
	// by itself with status 1 before it is cut off.
	Run({"/usr/bin/python3", "-c",
			"import sys, time\n"
			"from Xlib import display, X\n"
			"d = display.Display()\n"
			"w = d.screen().root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)\n"
			"w.set_wm_name('window manager probe')\n"
			"managed = d.intern_atom('WM_STATE')\n"
			"end = time.monotonic() + float(sys.argv[1]) / 1000\n"
			"wait = 0.1\n"
			"while time.monotonic() < end:\n"
			"    w.map(); d.sync()\n"
			"    again = time.monotonic() + wait\n"
			"    wait = min(wait * 2, 2)\n"
			"    while time.monotonic() < min(again, end):\n"
			"        if w.get_full_property(managed, X.AnyPropertyType) is not None:\n"
			"            w.destroy(); d.sync(); sys.exit(0)\n"
			"        time.sleep(0.05)\n"
			"    w.unmap(); d.sync()\n"
			"sys.exit(1)\n",
			std::to_string(std::max(left, 1000))},
		&status, std::max(left, 1000) + 10000);
	if (status == 0)
		return true;
	fError = "openbox did not manage a window in time";
	return false;
}

std::string
Xvfb::Run(const std::vector<std::string>& argv, int* status, int timeoutMs) const
{
	Environment environment;
	environment.set["DISPLAY"] = fDisplay;
	// A toolkit that supports both would otherwise pick the desktop's Wayland compositor over this
	// X server.
	environment.unset.push_back("WAYLAND_DISPLAY");
	return ChildProcess::Output(argv, environment, timeoutMs, status);
}

std::string
Xvfb::FindWindow(const std::string& pattern, int timeoutMs, const std::string& besides) const
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	// The test comes at the end, so even a timeout of 0 makes one search. Passing a known window's
	// id as `besides` finds a second one whose name matches too.
	do {
		std::istringstream ids(Run({"xdotool", "search", "--onlyvisible", "--name", pattern}));
		for (std::string id; std::getline(ids, id);) {
			if (!id.empty() && id != besides)
				return id;
		}
		Pause(50);
	} while (std::chrono::steady_clock::now() < deadline);
	return "";
}

// awk keeps the lines with a double quote, since xwininfo puts names in quotes and unnamed windows
// have none.
std::string
Xvfb::WindowTree() const
{
	// The tree, then each named top-level window's map state and what the
	// window manager made of it.
	return Run({"sh", "-c",
		"xwininfo -root -tree; "
		"for w in $(xwininfo -root -children | awk '/\"/ {print $1}'); do "
		"xwininfo -id $w | grep -E 'Window id|Map State'; "
		"xprop -id $w WM_STATE _NET_WM_STATE WM_HINTS; done"});
}

bool
Xvfb::WaitForNoWindow(const std::string& pattern, int timeoutMs) const
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	do {
		// xdotool prints one id per match, so no output means that no visible window matches.
		if (Run({"xdotool", "search", "--onlyvisible", "--name", pattern}).empty())
			return true;
		Pause(50);
	} while (std::chrono::steady_clock::now() < deadline);
	return false;
}

// Gone means destroyed, when xwininfo fails, or unmapped, when it no longer says IsViewable. The
// key is sent again on each round in case the window was not ready for it, so it must be one that
// does no harm when pressed twice.
bool
Xvfb::PressUntilGone(const std::string& window, const std::string& key) const
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
	do {
		int status = 0;
		std::string info = Run({"xwininfo", "-id", window}, &status);
		if (status != 0 || info.find("IsViewable") == std::string::npos)
			return true;
		Run({"xdotool", "key", "--window", window, key});
		// A release lost on the way would leave the key held for the next
		// program on this server.
		Run({"xdotool", "keyup", key});
		Pause(100);
	} while (std::chrono::steady_clock::now() < deadline);
	return false;
}

std::string
Xvfb::WindowName(const std::string& window) const
{
	// xdotool prints WM_NAME as it is, where xprop would quote and escape it.
	int status = -1;
	std::string name = Run({"xdotool", "getwindowname", window}, &status);
	if (status != 0)
		return "";
	// Only the newline that xdotool adds is cut; spaces at the end of the title stay.
	if (!name.empty() && name.back() == '\n')
		name.pop_back();
	return name;
}

void
Xvfb::MovePointer(int x, int y) const
{
	int atX = -1, atY = -1;
	std::string where = Run({"xdotool", "getmouselocation"});
	// With --sync xdotool waits for the pointer to move, and a move to where it already is gives
	// nothing to wait for. If the answer cannot be parsed, the move is made anyway.
	if (sscanf(where.c_str(), "x:%d y:%d", &atX, &atY) == 2 && atX == x && atY == y)
		return;
	Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void
Xvfb::Click(int x, int y, int button, int count) const
{
	MovePointer(x, y);
	Run({"xdotool", "click", "--repeat", std::to_string(count), "--delay", "60",
		std::to_string(button)});
}

bool
Xvfb::Screenshot(const std::string& path) const
{
	int status = -1;
	Run({"import", "-window", "root", path}, &status, 20000);
	return status == 0;
}

bool
Xvfb::ClickCloseBox(const std::string& window) const
{
	std::string extents = Run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
	int left = 0, right = 0, top = 0, bottom = 0;
	// The order is left, right, top, bottom. With a top of 10 or less the click below would fall
	// into the window's content instead of its title bar, so that is refused.
	if (sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right,
			&top, &bottom)
			!= 4
		|| top <= 10) {
		return false;
	}
	// 10 pixels in from the frame's right and top edges.
	WindowPlace box = Place(window);
	// Place() gives the content without the frame. For content at (100, 50), 300 wide, with right
	// 1 and top 20, the frame's last column is 400 and its top row 30, and the click goes to (390,
	// 40).
	Click(box.x + box.width + right - 11, box.y - top + 10);
	return true;
}

WindowPlace
Xvfb::Place(const std::string& window) const
{
	WindowPlace place;
	std::istringstream lines(Run({"xwininfo", "-id", window}));
	for (std::string line; std::getline(lines, line);) {
		// The match is case-sensitive, so "Width:" does not hit xwininfo's "Border width:" line. A
		// label that never appears, as when the window is gone, leaves its field as WindowPlace
		// set it.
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

std::string
Xvfb::Pixels(const WindowPlace& area, const std::string& areaPicture) const
{
	::Display* display = XOpenDisplay(fDisplay.c_str());
	if (display == nullptr)
		return "";
	// Only what lies on the screen, as a crop of a screenshot would give.
	int screen = DefaultScreen(display);
	// An area at x = -10 that is 50 wide becomes columns 0 to 39. The rows returned are then 40
	// pixels long, not 50, which matters to a caller that computes offsets from area.width.
	int left = std::max(area.x, 0), top = std::max(area.y, 0);
	int right = std::min(area.x + area.width, DisplayWidth(display, screen));
	int bottom = std::min(area.y + area.height, DisplayHeight(display, screen));
	std::string rgb;
	XImage* image = right > left && bottom > top
		? XGetImage(display, RootWindow(display, screen), left, top, (unsigned)(right - left),
			  (unsigned)(bottom - top), AllPlanes, ZPixmap)
		: nullptr;
	if (image != nullptr) {
		rgb.reserve((size_t)(right - left) * (bottom - top) * 3);
		for (int y = 0; y < image->height; y++) {
			for (int x = 0; x < image->width; x++) {
				unsigned long pixel = XGetPixel(image, x, y);
				// The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, as
				// on this 24-bit screen: 0x204060 gives the bytes 20, 40, 60.
				rgb += (char)((pixel & image->red_mask) >> 16);
				rgb += (char)((pixel & image->green_mask) >> 8);
				rgb += (char)(pixel & image->blue_mask);
			}
		}
		XDestroyImage(image);
	}
	XCloseDisplay(display);
	if (!areaPicture.empty() && !rgb.empty()) {
		std::string raw = areaPicture + ".rgb";
		// The temporary stream closes at the end of this statement, so the file is complete before
		// convert reads it. Raw RGB has no header, hence the explicit size and depth.
		std::ofstream(raw, std::ios::binary) << rgb;
		ChildProcess::Output({"convert", "-size",
								 std::to_string(right - left) + "x" + std::to_string(bottom - top),
								 "-depth", "8", "rgb:" + raw, areaPicture},
			{}, kHangMs);
		unlink(raw.c_str());
	}
	return rgb;
}

bool
Xvfb::ListenForLaunches(ChildProcess* listener, const std::string& heard) const
{
	// The listener's stdout goes to `heard`, and the wait ends at its "ready" line or its exit;
	// the last Running() tells the two apart. Launches made before this returns true could be
	// missed.
	return listener->Start({"/usr/bin/python3",
							   std::string(CINDRAL_E2E_TOOLS_DIR) + "/startup_listener.py",
							   "--display", fDisplay},
			   {}, heard)
		&& Eventually([&] { return ReadWholeFile(heard) == "ready\n" || !listener->Running(); })
		&& listener->Running();
}

int
Xvfb::Drop(int x, int y, const std::vector<std::string>& files) const
{
	std::vector<std::string> argv = {"/usr/bin/python3",
		std::string(CINDRAL_E2E_TOOLS_DIR) + "/xdnd_drop.py", "--display", fDisplay, "--x",
		std::to_string(x), "--y", std::to_string(y), "--timeout", std::to_string(kHangMs / 1000)};
	argv.insert(argv.end(), files.begin(), files.end());
	int status = -1;
	// The tool's own limit is kHangMs in seconds. The extra 30 s here let it give up first and
	// report its own status.
	Run(argv, &status, kHangMs + 30000);
	return status;
}
