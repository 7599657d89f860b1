// The real program runs a file in real terminal emulators on a private X
// server, reached through TERMINAL as a user sets it: the window is titled
// with the file's name, the script runs in its folder with its arguments,
// and the window waits for Enter before it closes. An emulator that cannot
// start on this display makes way for the next one.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "StoredBytes.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A developer's machine may lack an emulator, and then the case is skipped
// with a message; CI installs them all, and there a missing one fails.
#define SKIP_UNLESS_INSTALLED(...) \
	do { \
		std::string missing = MissingPrograms({__VA_ARGS__}); \
		if (!missing.empty()) { \
			if (getenv("CI") != nullptr) \
				FAIL() << "not installed: " << missing << " (./do installs it)"; \
			GTEST_SKIP() << "not installed: " << missing; \
		} \
	} while (0)

class TerminalEmulatorsTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = Xvfb::MissingTools();
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		fServer.reset(new Xvfb());
		ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
		mkdir(fSandbox.Sub("bin").c_str(), 0755);
		for (const char* tool : {"sh", "bash", "rm", "readlink"})
			Link(tool);
		fMarker = fSandbox.Sub("marker");
		fFolder = fSandbox.Sub("work");
		fScript = fSandbox.WriteFile("work/build it.sh",
			"#!/bin/sh\nprintf 'pwd=%s args=' \"$PWD\" > '" + fMarker + "'\n"
			"printf '%s|' \"$@\" >> '" + fMarker + "'\n", 0755);
		ASSERT_TRUE(WriteText(fScript, "Cindral:Args", "one 'two words'"));
		ASSERT_TRUE(WriteText(fScript, "Cindral:Dir", fFolder));
	}

	// Puts an installed program on the private PATH, which holds only the
	// emulators a case names, so that nothing else on the machine answers.
	void
	Link(const std::string& name)
	{
		std::string link = fSandbox.Sub("bin/" + name);
		unlink(link.c_str());
		ASSERT_EQ(0, symlink(FindProgram(name).c_str(), link.c_str())) << name;
	}

	Environment
	Env(const std::string& terminal) const
	{
		Environment env = fSandbox.Env(fServer->Display());
		env.set["TERMINAL"] = terminal;
		env.set["PATH"] = fSandbox.Sub("bin");
		env.set["HOME"] = fSandbox.Sub("");
		env.unset.insert(env.unset.end(), {"CINDRAL_TERMINAL", "TMUX"});
		return env;
	}

	bool
	Ran() const
	{
		return ReadWholeFile(fMarker) == "pwd=" + fFolder + " args=one|two words|";
	}

	// Starts the program on the file, as a double-click does, and follows
	// the terminal window it opens to its end.
	void
	RunAndClose(const std::string& terminal)
	{
		unlink(fMarker.c_str());
		const std::string errors = fSandbox.Sub("errors");
		ChildProcess program;
		ASSERT_TRUE(program.Start({kCindral, fScript}, Env(terminal), "", errors))
			<< program.Error();
		EXPECT_EQ(0, program.Wait(20000)) << ReadWholeFile(errors);

		const std::string title = "^build it\\.sh$";
		std::string window = fServer->FindWindow(title);
		ASSERT_FALSE(window.empty()) << ReadWholeFile(errors);
		EXPECT_EQ("build it.sh", fServer->WindowName(window));
		ASSERT_TRUE(Eventually([&] { return Ran(); })) << ReadWholeFile(fMarker);

		// The script is done; the window stays for the prompt. Keys go in
		// through XTEST to the focused window, which every emulator takes.
		EXPECT_FALSE(fServer->FindWindow(title, 0).empty()) << "the window did not wait";
		fServer->Run({"xdotool", "windowfocus", "--sync", window});
		fServer->Run({"xdotool", "key", "Return"});
		EXPECT_TRUE(fServer->WaitForNoWindow(title, 20000)) << ReadWholeFile(errors);
		fErrors = ReadWholeFile(errors);
	}

	ProgramSandbox fSandbox;
	std::unique_ptr<Xvfb> fServer;
	std::string fMarker;
	std::string fFolder;
	std::string fScript;
	std::string fErrors;
};

TEST_F(TerminalEmulatorsTest, EachEmulatorTitlesRunsAndWaitsForEnter)
{
	// The name TERMINAL holds, and the program Debian installs for it.
	struct Emulator {
		const char* terminal;
		const char* program;
	} emulators[] = {
		{"xterm", "xterm"},
		{"urxvt", "urxvt"},
		{"rxvt-unicode", "rxvt-unicode"},
		{"stterm", "stterm"},
		{"lxterminal", "lxterminal"},
	};
	SKIP_UNLESS_INSTALLED("xterm", "rxvt-unicode", "stterm", "lxterminal", "xdotool");
	for (const Emulator& emulator : emulators) {
		SCOPED_TRACE(emulator.terminal);
		Link(emulator.program);
		RunAndClose(emulator.terminal);
		unlink(fSandbox.Sub(std::string("bin/") + emulator.program).c_str());
	}
}

// foot speaks only Wayland: under X it exits with an error before the
// command begins, and the next terminal runs the file.
TEST_F(TerminalEmulatorsTest, FootWithoutWaylandMakesWayForTheNextTerminal)
{
	SKIP_UNLESS_INSTALLED("foot", "xterm", "xdotool");
	Link("foot");
	Link("xterm");
	RunAndClose("foot");
	EXPECT_NE(fErrors.find("foot exited with status"), std::string::npos) << fErrors;
	EXPECT_NE(fErrors.find("trying the next terminal"), std::string::npos) << fErrors;
}

}
