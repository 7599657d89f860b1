#include "Xvfb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// Generous: on a loaded machine a server or openbox can take long to start.
const int kStartTimeoutMs = 60000;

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
	if (!_StartServer())
		return;
	if (windowManager && !_StartWindowManager())
		return;
	fReady = true;
}

Xvfb::~Xvfb()
{
	fWindowManager.Stop();
	fServer.Stop();
}

std::string
Xvfb::MissingTools(bool windowManager)
{
	std::vector<std::string> tools = {"Xvfb", "xdpyinfo", "xdotool", "xprop", "import"};
	if (windowManager)
		tools.push_back("openbox");
	return MissingPrograms(tools);
}

bool
Xvfb::_StartServer()
{
	// With -displayfd the server takes the first free display number and
	// writes it out once it accepts connections: no race with other tests.
	std::string numberFile = TempName("xvfb-display");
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
// is mapped (again, each time the request went unanswered) until openbox
// manages it, then destroyed.
bool
Xvfb::_WindowManagerManages(std::chrono::steady_clock::time_point deadline)
{
	int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
		deadline - std::chrono::steady_clock::now())
				   .count();
	int status = -1;
	Run({"/usr/bin/python3", "-c",
			"import sys, time\n"
			"from Xlib import display, X\n"
			"d = display.Display()\n"
			"w = d.screen().root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)\n"
			"w.set_wm_name('window manager probe')\n"
			"managed = d.intern_atom('WM_STATE')\n"
			"end = time.monotonic() + float(sys.argv[1]) / 1000\n"
			"while time.monotonic() < end:\n"
			"    w.map(); d.sync()\n"
			"    again = time.monotonic() + 2\n"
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
	environment.unset.push_back("WAYLAND_DISPLAY");
	return ChildProcess::Output(argv, environment, timeoutMs, status);
}

std::string
Xvfb::FindWindow(const std::string& pattern, int timeoutMs) const
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	do {
		std::istringstream ids(Run({"xdotool", "search", "--onlyvisible", "--name", pattern}));
		std::string id;
		if (std::getline(ids, id) && !id.empty())
			return id;
		Pause(50);
	} while (std::chrono::steady_clock::now() < deadline);
	return "";
}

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
		if (Run({"xdotool", "search", "--onlyvisible", "--name", pattern}).empty())
			return true;
		Pause(50);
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
	if (!name.empty() && name.back() == '\n')
		name.pop_back();
	return name;
}

void
Xvfb::MovePointer(int x, int y) const
{
	int atX = -1, atY = -1;
	std::string where = Run({"xdotool", "getmouselocation"});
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
