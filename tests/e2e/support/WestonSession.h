// A private weston for one test, for what sway does not show: a compositor
// that leaves decorations to its clients (no xdg-decoration, as GNOME's),
// and its own X window manager under Xwayland. weston's headless backend
// has no input seat, so it runs on its X11 backend, its one output a
// window at the left top of an Xvfb of its own: the X server's pointer is
// the seat's, and screenshots of the X screen show the output. A plain
// background, no panel, no screen lock; stopped by pid when the object
// goes away.
#ifndef WESTON_SESSION_H
#define WESTON_SESSION_H

#include "ChildProcess.h"
#include "TempFolder.h"
#include "Xvfb.h"

#include <memory>
#include <string>
#include <vector>

class WestonSession {
public:
	// The output's size, in pixels from the X screen's left top.
	static const int kWidth = 1024;
	static const int kHeight = 768;
	// The background, 8-bit RGB.
	static const unsigned char kBackground[3];

	// With `xwayland`, weston also serves X clients through Xwayland.
	explicit WestonSession(bool xwayland = false);
	~WestonSession();

	// Why the session did not start; "" when it runs.
	const std::string&
	Error() const
	{
		return fError;
	}
	// The programs the session needs, for a GTEST_SKIP message; "" when
	// all are there.
	static std::string MissingTools(bool xwayland = false);

	// WAYLAND_DISPLAY and XDG_RUNTIME_DIR of the session added to `env`,
	// and DISPLAY: Xwayland's, or none without it.
	Environment Env(Environment env) const;
	// Xwayland's display, ":N"; "" without it.
	const std::string&
	XwaylandDisplay() const
	{
		return fXwaylandDisplay;
	}
	// Runs an X client against Xwayland and returns its stdout.
	std::string RunOnXwayland(const std::vector<std::string>& argv) const;

	// The output as 8-bit RGB, row by row (kWidth x kHeight); the whole
	// screen is kept at `screenshot`, a .png path.
	std::string Pixels(const std::string& screenshot) const;
	// The pointer. weston moves its own by how far the X pointer moved
	// within the output, so it is first brought in at the left top.
	void MovePointer(int x, int y) const;
	void Click(int x, int y) const;
	// Presses at (x, y) and lets go at (toX, toY), moving in steps.
	void Drag(int x, int y, int toX, int toY) const;

private:
	bool _Start(bool xwayland);

	std::unique_ptr<Xvfb> fServer;
	TempFolder fFolder;
	ChildProcess fCompositor;
	std::string fSocket;
	std::string fXwaylandDisplay;
	std::string fError;
};

#endif
