// The wrapper script as a terminal really runs it: a stand-in for the
// terminal starts it in a tmux session with bash, as the adapter does, or
// with dash, to show what the adapter's choice of bash avoids.
#include "ChildProcess.h"
#include "TempFolder.h"

#include <Node.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>

static const std::string kProgram = std::string(CINDRAL_BUILD_DIR) + "/cindral";

class WrapperTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = MissingPrograms({"tmux", "bash", "dash"});
		if (!missing.empty())
			GTEST_SKIP() << "not installed: " << missing;
		// The folder made next becomes TMUX_TMPDIR in both Env and Tmux. The server the program
		// starts and the one the tests query must share that socket folder, or no session would be
		// found.
		mkdir(fSandbox.Sub("tmp").c_str(), 0700);
		mkdir(fSandbox.Sub("tmux").c_str(), 0700);
		// $3 is the script because the arguments arrive as -t, TITLE, SCRIPT. The shell and
		// redirect variables expand here, so tmux receives one command string, such as bash
		// '/path/script' followed by an empty redirect.
		fStandIn = fSandbox.WriteFile("bin/terminal",
			"#!/bin/sh\n"
			"# -t TITLE SCRIPT: run SCRIPT in a detached tmux session\n"
			"exec tmux -L wrapper new-session -d -s run \"$WRAPPER_SHELL '$3' "
			"$WRAPPER_REDIRECT\"\n",
			0755);
		fScriptFile = fSandbox.WriteFile("work/tool.sh",
			"#!/bin/sh\n"
			"printf '%s|' \"$(pwd)\" \"$@\" > \"$MARKER\"\n",
			0755);
		mkdir(fSandbox.Sub("rundir").c_str(), 0700);
		BNode node(fScriptFile.c_str());
		// One string holding two arguments: the quotes must survive as grouping, so the tool sees
		// one and two words, not three words.
		std::string args = "one \"two words\"";
		std::string dir = fSandbox.Sub("rundir");
		node.WriteAttr("Cindral:Args", B_STRING_TYPE, 0, args.data(), args.size());
		node.WriteAttr("Cindral:Dir", B_STRING_TYPE, 0, dir.data(), dir.size());
	}

	void
	TearDown() override
	{
		// Googletest runs this after a failed or skipped test too. The tmux server is detached and
		// would otherwise outlive the test.
		Tmux({"kill-server"});
	}

	Environment
	Env(const std::string& shell) const
	{
		Environment env;
		env.set["TMPDIR"] = fSandbox.Sub("tmp");
		env.set["TMUX_TMPDIR"] = fSandbox.Sub("tmux");
		env.set["CINDRAL_TERMINAL"] = fStandIn;
		env.set["WRAPPER_SHELL"] = shell;
		// dash's complaint goes to a file; bash's prompt must reach the pane.
		if (shell == "dash")
			env.set["WRAPPER_REDIRECT"] = "2>>'" + fSandbox.Sub("errors") + "'";
		env.set["MARKER"] = fSandbox.Sub("marker");
		// With these gone, a run from inside tmux or a desktop session starts from the same
		// environment as one without them.
		env.unset = {"TMUX", "DISPLAY", "WAYLAND_DISPLAY"};
		return env;
	}

	std::string
	Tmux(const std::vector<std::string>& args, int* status = nullptr) const
	{
		std::vector<std::string> argv = {"tmux", "-L", "wrapper"};
		argv.insert(argv.end(), args.begin(), args.end());
		Environment env;
		env.set["TMUX_TMPDIR"] = fSandbox.Sub("tmux");
		env.unset = {"TMUX"};
		return ChildProcess::Output(argv, env, 5000, status);
	}

	bool
	SessionAlive() const
	{
		// Output writes the status on every path, so no initial value is needed. A timed-out tmux
		// call counts as not alive.
		int status;
		Tmux({"has-session", "-t", "run"}, &status);
		return status == 0;
	}

	// Polls `condition` for up to `ms` milliseconds.
	template<typename F>
	static bool
	WaitFor(F condition, int ms)
	{
		// Only the sleeps are counted, not the time the condition takes: 5000 ms means 100 checks
		// 50 ms apart, plus a last one after the final sleep.
		for (int waited = 0; waited < ms; waited += 50) {
			if (condition())
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		return condition();
	}

	int
	StartProgram(const std::string& shell)
	{
		// The child waited for is the program itself. The session belongs to the tmux server, so
		// it can go on after this returns.
		ChildProcess child;
		EXPECT_TRUE(child.Start({kProgram, fScriptFile}, Env(shell)));
		return child.Wait(20000);
	}

	TempFolder fSandbox;
	std::string fStandIn;
	std::string fScriptFile;
};

TEST_F(WrapperTest, WithBashTheFileRunsAndTheWindowWaitsForEnter)
{
	ASSERT_EQ(StartProgram("bash"), 0);
	std::string marker = fSandbox.Sub("marker");
	// The shell creates the marker before printf fills it, so the wait is for content, not for
	// existence.
	ASSERT_TRUE(WaitFor([&] { return !ReadWholeFile(marker).empty(); }, 5000));
	EXPECT_EQ(ReadWholeFile(marker), fSandbox.Sub("rundir") + "|one|two words|");

	ASSERT_TRUE(WaitFor(
		[&] {
			return Tmux({"capture-pane", "-p", "-t", "run"}).find("(Press Enter to quit)")
				!= std::string::npos;
		},
		5000))
		<< Tmux({"capture-pane", "-p", "-t", "run"});
	// Still there a while later: it waits.
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	EXPECT_TRUE(SessionAlive());

	Tmux({"send-keys", "-t", "run", "Enter"});
	EXPECT_TRUE(WaitFor([&] { return !SessionAlive(); }, 5000));
}

TEST_F(WrapperTest, WithDashThePromptFailsAndTheWindowCloses)
{
	ASSERT_EQ(StartProgram("dash"), 0);
	std::string marker = fSandbox.Sub("marker");
	ASSERT_TRUE(WaitFor([&] { return !ReadWholeFile(marker).empty(); }, 5000));
	EXPECT_TRUE(WaitFor([&] { return !SessionAlive(); }, 5000));
	// dash's read demands a variable name, so it fails at once instead of waiting for Enter, and
	// its message lands in the redirected file.
	EXPECT_NE(ReadWholeFile(fSandbox.Sub("errors")).find("read: arg count"), std::string::npos)
		<< ReadWholeFile(fSandbox.Sub("errors"));
}
