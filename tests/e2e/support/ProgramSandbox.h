// A folder of the program's own for one test: its temporary, settings and
// runtime folders, the environment that points it there and away from the
// desktop the tests run on, and its start under a private X server.
#ifndef PROGRAM_SANDBOX_H
#define PROGRAM_SANDBOX_H

#include "ChildProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class Xvfb;

// The program under test, as the build leaves it.
extern const std::string kCindral;

// LSAN_OPTIONS for the program under the sanitizers: the leaks of the
// system libraries under SDL are theirs, not the program's.
std::string LeakSuppressions();

class ProgramSandbox : public TempFolder {
public:
	// Makes "tmp", "config" and "runtime" (mode 0700) in the folder.
	ProgramSandbox();

	std::string
	Tmp() const
	{
		return Sub("tmp");
	}
	std::string
	Config() const
	{
		return Sub("config");
	}
	std::string
	Runtime() const
	{
		return Sub("runtime");
	}
	// The settings file the program reads and writes in Config().
	std::string
	SettingsFile() const
	{
		return Sub("config/Tovanik/Cindral/settings");
	}

	// The program's environment: TMPDIR, XDG_CONFIG_HOME and
	// XDG_RUNTIME_DIR here, DISPLAY `display` ("" leaves it unset), no
	// Wayland or display choice of the desktop's, and the suppressions of
	// SDL's own leaks for the sanitizers.
	Environment Env(const std::string& display = "") const;

	// Starts `argv` (the program without files when empty) under `server`
	// with `env`, its output in Sub(outputs + "stdout") and Sub(outputs +
	// "stderr"), and waits until its main window is mapped, placed and at
	// rest; `window` gets the window's id. A failure says what the program
	// printed and what the server and the program's threads were doing.
	testing::AssertionResult StartWindow(const Xvfb& server, ChildProcess* program,
		const Environment& env, std::string* window, const std::vector<std::string>& argv = {},
		const std::string& outputs = "") const;
};

#endif
