// A test of the program's main window under a private X server: the
// program's sandbox, the server, the program and its window, and a
// terminal stand-in that writes each argument it is called with as a line
// of Sub("record").
#ifndef WINDOW_FIXTURE_H
#define WINDOW_FIXTURE_H

#include "ChildProcess.h"
#include "ProgramSandbox.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class WindowFixture : public testing::Test {
protected:
	WindowFixture();

	void StartServer(bool windowManager = true);
	// The sandbox's environment on this server, the stand-in the terminal.
	Environment Env() const;
	// Starts the program without files; fWindow is its main window, at rest.
	void StartWindow();
	// The main window's content area on the screen.
	WindowPlace Place() const;
	// A click at (x, y) in the main window's content.
	void Click(int x, int y) const;

	ProgramSandbox fSandbox;
	std::unique_ptr<Xvfb> fServer;
	ChildProcess fProgram;
	std::string fWindow;
	std::string fRecorder;
};

#endif
