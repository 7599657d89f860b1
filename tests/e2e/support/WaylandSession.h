// A private Wayland session for one test: sway on its headless backend
// (no display hardware, pixman rendering), run by a test account of its
// own since sway refuses to run as root, with no X server (Xwayland off).
// Every window floats, as on a desktop that does not tile, and the drag
// source of tools/wl_pointer is put at the screen's left top. The account,
// its files and processes go when the object goes away.
//
// Everything the account runs must be readable by it: Install() copies
// the programs under test into the session's own folder.
#ifndef WAYLAND_SESSION_H
#define WAYLAND_SESSION_H

#include "ChildProcess.h"
#include "TestAccount.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class WaylandSession {
public:
	// A window as sway shows it: its content's rectangle on the layout (in
	// logical units), whether it has the focus or asks for attention, its
	// title, app_id and shell (xdg_shell, xwayland).
	struct View {
		int pid = 0;
		int x = 0;
		int y = 0;
		int width = 0;
		int height = 0;
		bool focused = false;
		bool urgent = false;
		std::string shell;
		std::string appId;
		std::string title;
	};

	// One output of 1280 x 1024 pixels at `scale`.
	explicit WaylandSession(const std::string& scale = "1");
	~WaylandSession();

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
	// The programs the session needs, for a GTEST_SKIP message; "" when
	// all are there (and the test runs as root, to make the account).
	static std::string MissingTools();

	const TestAccount&
	Account() const
	{
		return *fAccount;
	}
	// A folder of the session's that the account can read (mode 0755).
	const std::string&
	Base() const
	{
		return fBase;
	}
	// The account's home, mode 0700, its own.
	std::string Home() const;
	// The output's size in the layout's logical units.
	int
	Width() const
	{
		return fWidth;
	}
	int
	Height() const
	{
		return fHeight;
	}
	// Device pixels to a logical unit: what a screenshot has more.
	float
	Scale() const
	{
		return fScale;
	}

	// Copies `path` (a program, a module) into Base()/bin, keeping its
	// mode; returns the copy's path, "" on failure.
	std::string Install(const std::string& path) const;
	// Writes a file into the home, owned by the account.
	std::string WriteFile(const std::string& name, const std::string& content, mode_t mode) const;

	// The environment of a program of the session: HOME, XDG_RUNTIME_DIR,
	// WAYLAND_DISPLAY, XDG_CONFIG_HOME and TMPDIR of the account, without
	// DISPLAY.
	Environment Env() const;
	// Starts argv as the account with Env() changed by `more`.
	bool Start(ChildProcess* child, const std::vector<std::string>& argv,
		const Environment& more = {}, const std::string& stdoutPath = "",
		const std::string& stderrPath = "") const;
	// Runs argv as the account to its end and returns its stdout.
	std::string Run(const std::vector<std::string>& argv, int* status = nullptr,
		int timeoutMs = 60000) const;

	// The windows sway shows now.
	std::vector<View> Views() const;
	// The first window whose title is `title`, polling up to `timeoutMs`.
	bool FindView(const std::string& title, View* view, int timeoutMs = 60000) const;
	// True once no window has the title, polling up to `timeoutMs`.
	bool WaitForNoView(const std::string& title, int timeoutMs = 60000) const;
	// The whole output as a PNG (grim), in device pixels.
	bool Screenshot(const std::string& path) const;
	// The pointer: a click at (x, y) of the layout with `button` (1 left,
	// 2 middle, 3 right); a drop of `files` from the screen's left top to
	// (x, y). The drop's status is the tool's (0 when the target finished it).
	void Click(int x, int y, int button = 1) const;
	// Moves the pointer; the compositor draws it into screenshots.
	void MovePointer(int x, int y) const;
	int Drop(int x, int y, const std::vector<std::string>& files) const;
	// The same drag, held over (x, y): true once the files are there. Then
	// SIGUSR1 to drag->Pid() drops them, and SIGUSR2 takes them away from
	// every window and lets go; the drag's status is then Drop()'s.
	bool HoldDrag(ChildProcess* drag, int x, int y, const std::vector<std::string>& files) const;
	// Keys through a virtual keyboard (wtype's arguments: text, or -M ctrl
	// q -m ctrl).
	void Type(const std::vector<std::string>& arguments) const;
	// A token of xdg-activation from the compositor, as a launcher gets one
	// for the program it starts; empty when there is none.
	std::string ActivationToken() const;

private:
	std::vector<std::string> InHome(const std::vector<std::string>& argv) const;
	std::vector<std::string> _DragArguments(
		const char* verb, int x, int y, const std::vector<std::string>& files) const;
	bool _Start(const std::string& scale);
	bool _HoldInputDevices(std::chrono::steady_clock::time_point deadline);

	std::unique_ptr<TestAccount> fAccount;
	std::string fBase;
	std::string fPointerTool;
	ChildProcess fCompositor;
	ChildProcess fHeldPointer;
	ChildProcess fHeldKeyboard;
	std::string fError;
	int fWidth = 1280;
	int fHeight = 1024;
	float fScale = 1;
	bool fReady = false;
};

#endif
