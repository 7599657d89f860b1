/*
 * Runs weston as a window on a private Xvfb and drives it through that X server's pointer and
 * screen. The constructor does the whole start-up: tools, X server, weston.ini, compositor, then a
 * wait for the background colour and, if asked, for Xwayland's display in the log. A step that
 * fails leaves its reason in fError, so a test must find Error() empty before it uses the rest.
 * Clients get fSocket and fXwaylandDisplay through Env().
 */
#include "WestonSession.h"

#include "Eventually.h"

#include <sys/stat.h>

#include <algorithm>

const unsigned char WestonSession::kBackground[3] = {0x20, 0x40, 0x60};

WestonSession::WestonSession(bool xwayland)
{
	if (!_Start(xwayland) && fError.empty())
		fError = "weston did not start";
}

WestonSession::~WestonSession()
{
	// Xwayland and the shell's clients are weston's children: they end
	// with it.
	fCompositor.Stop(5000);
}

std::string
WestonSession::MissingTools(bool xwayland)
{
	std::string missing = Xvfb::MissingTools();
	std::vector<std::string> programs = {"weston", "convert"};
	if (xwayland)
		programs.push_back("Xwayland");
	std::string more = MissingPrograms(programs);
	if (!more.empty())
		missing += (missing.empty() ? "" : " ") + more;
	return missing;
}

bool
WestonSession::_Start(bool xwayland)
{
	fError = MissingTools(xwayland);
	if (!fError.empty()) {
		fError = "missing: " + fError;
		return false;
	}
	fServer.reset(new Xvfb());
	if (!fServer->InitCheck()) {
		fError = "no X server: " + fServer->Error();
		return false;
	}
	chmod(fFolder.Path().c_str(), 0700);
	// The colour is alpha, red, green, blue: after ff come the bytes of kBackground. Change both
	// together, or the wait for the background below fails.
	fFolder.WriteFile("weston.ini",
		"[core]\nidle-time=0\n"
		"[shell]\npanel-position=none\nbackground-color=0xff204060\nlocking=false\n"
		"[input-method]\npath=\n");
	fSocket = "wayland-weston";
	Environment env;
	env.set["DISPLAY"] = fServer->Display();
	env.set["XDG_RUNTIME_DIR"] = fFolder.Path();
	env.unset = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
	std::vector<std::string> argv = {"weston", "--backend=x11-backend.so", "--use-pixman",
		"--width=" + std::to_string(kWidth), "--height=" + std::to_string(kHeight),
		"--socket=" + fSocket, "--config=" + fFolder.Sub("weston.ini"),
		"--log=" + fFolder.Sub("weston.log")};
	if (xwayland)
		argv.push_back("--xwayland");
	if (!fCompositor.Start(argv, env, fFolder.Sub("weston.out"), fFolder.Sub("weston.out"))) {
		fError = "weston does not start: " + fCompositor.Error();
		return false;
	}
	// Ready once its shell has drawn the background.
	bool drawn = Eventually([&] {
		if (!fCompositor.Running())
			return false;
		std::string rgb = Pixels(fFolder.Sub("start.png"));
		// Byte offset of the centre pixel: (384 * 1024 + 512) * 3 = 1181184. A failed screenshot
		// gives an empty string, which the size check turns into another try.
		size_t middle = ((size_t)kHeight / 2 * kWidth + kWidth / 2) * 3;
		return rgb.size() > middle + 2 && std::equal(kBackground, kBackground + 3, rgb.begin() + middle,
			[](unsigned char a, char b) { return a == (unsigned char)b; });
	});
	if (!drawn) {
		fError = "weston never drew its background: " + ReadWholeFile(fFolder.Sub("weston.log"))
			+ ReadWholeFile(fFolder.Sub("weston.out"));
		return false;
	}
	if (!xwayland)
		return true;
	const std::string kListening = "xserver listening on display ";
	bool listening = Eventually([&] {
		std::string log = ReadWholeFile(fFolder.Sub("weston.log"));
		size_t at = log.find(kListening);
		if (at == std::string::npos)
			return false;
		// With the text found at 40 and the newline at 71, the display starts at 40 + 29 = 69 and
		// is 2 long, such as ":1".
		size_t end = log.find('\n', at);
		fXwaylandDisplay = log.substr(at + kListening.size(), end - at - kListening.size());
		return true;
	});
	if (!listening) {
		fError = "weston started no Xwayland: " + ReadWholeFile(fFolder.Sub("weston.log"));
		return false;
	}
	return true;
}

Environment
WestonSession::Env(Environment env) const
{
	env.set["WAYLAND_DISPLAY"] = fSocket;
	env.set["XDG_RUNTIME_DIR"] = fFolder.Path();
	env.unset.erase(std::remove(env.unset.begin(), env.unset.end(), "WAYLAND_DISPLAY"),
		env.unset.end());
	if (fXwaylandDisplay.empty()) {
		// Without Xwayland a client must not find the X server the test itself was started on.
		env.set.erase("DISPLAY");
		env.unset.push_back("DISPLAY");
	} else {
		env.set["DISPLAY"] = fXwaylandDisplay;
		env.unset.erase(std::remove(env.unset.begin(), env.unset.end(), "DISPLAY"), env.unset.end());
	}
	return env;
}

std::string
WestonSession::RunOnXwayland(const std::vector<std::string>& argv) const
{
	Environment env;
	env.set["DISPLAY"] = fXwaylandDisplay;
	return ChildProcess::Output(argv, env, kHangMs);
}

std::string
WestonSession::Pixels(const std::string& screenshot) const
{
	WindowPlace output;
	output.x = output.y = 0;
	output.width = kWidth;
	output.height = kHeight;
	return fServer->Pixels(output, screenshot);
}

void
WestonSession::MovePointer(int x, int y) const
{
	// Out of the output and in again at its corner: weston takes the place
	// where the pointer enters.
	fServer->MovePointer(kWidth + 100, kHeight + 100);
	// The point before, (1124, 868), is outside weston's output but still on the 1280 x 1024 X
	// screen. Entering at the corner puts weston's pointer at (0, 0), so the next move takes it to
	// (x, y).
	fServer->MovePointer(0, 0);
	fServer->MovePointer(x, y);
}

void
WestonSession::Click(int x, int y) const
{
	MovePointer(x, y);
	fServer->Run({"xdotool", "click", "1"});
}

void
WestonSession::Drag(int x, int y, int toX, int toY) const
{
	MovePointer(x, y);
	fServer->Run({"xdotool", "mousedown", "1"});
	// The steps go straight to the X server, since this class's MovePointer() would leave the
	// output in mid-drag. Multiplying before dividing makes the last step exact: from 100 to 205
	// the first stop is 110, the tenth 205.
	const int kSteps = 10;
	for (int i = 1; i <= kSteps; i++)
		fServer->MovePointer(x + (toX - x) * i / kSteps, y + (toY - y) * i / kSteps);
	fServer->Run({"xdotool", "mouseup", "1"});
}
