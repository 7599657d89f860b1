// The wrapper script as a terminal really runs it: a stand-in for the
// terminal starts it in a tmux session with bash, as the adapter does, or
// with dash, to show what the adapter's choice of bash avoids.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "StoredBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>

// Each test runs the program on a script whose saved settings SetUp wrote, then watches the result
// through tmux. The session's only command is the wrapper script, so the session ends when the
// script does, and SessionAlive tells whether the wrapper is still waiting.
class WrapperTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = MissingPrograms({"tmux", "bash", "dash"});
		if (!missing.empty())
			GTEST_SKIP() << "not installed: " << missing;
		mkdir(fSandbox.Sub("tmux").c_str(), 0700);
		// The shell and the redirect come from the environment Env builds. With -d tmux returns at
		// once, so the program can exit before the script has run, and the tests have to poll for
		// its effects.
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
		// The quotes must survive up to the shell: the tool should see two arguments, one and two
		// words, not three.
		ASSERT_TRUE(WriteText(fScriptFile, "Cindral:Args", "one \"two words\""));
		ASSERT_TRUE(WriteText(fScriptFile, "Cindral:Dir", fSandbox.Sub("rundir")));
	}

	void
	TearDown() override
	{
		// A detached session belongs to the tmux server, not to the test, so one left waiting for
		// Enter would outlive a failed test.
		Tmux({"kill-server"});
	}

	Environment
	Env(const std::string& shell) const
	{
		Environment env = fSandbox.Env();
		env.set["TMUX_TMPDIR"] = fSandbox.Sub("tmux");
		env.set["CINDRAL_TERMINAL"] = fStandIn;
		env.set["WRAPPER_SHELL"] = shell;
		// dash's complaint goes to a file; bash's prompt must reach the pane.
		if (shell == "dash")
			env.set["WRAPPER_REDIRECT"] = "2>>'" + fSandbox.Sub("errors") + "'";
		env.set["MARKER"] = fSandbox.Sub("marker");
		env.unset.push_back("TMUX");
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
		// The status is also nonzero when the whole server is gone, as it is once its last session
		// ends.
		int status;
		Tmux({"has-session", "-t", "run"}, &status);
		return status == 0;
	}

	int
	StartProgram(const std::string& shell)
	{
		ChildProcess child;
		EXPECT_TRUE(child.Start({kCindral, fScriptFile}, Env(shell)));
		return child.Wait(20000);
	}

	ProgramSandbox fSandbox;
	std::string fStandIn;
	std::string fScriptFile;
};

TEST_F(WrapperTest, WithBashTheFileRunsAndTheWindowWaitsForEnter)
{
	ASSERT_EQ(StartProgram("bash"), 0);
	std::string marker = fSandbox.Sub("marker");
	// The shell creates the marker before printf fills it, so the wait is for content, not for the
	// file.
	ASSERT_TRUE(Eventually([&] { return !ReadWholeFile(marker).empty(); }));
	EXPECT_EQ(ReadWholeFile(marker), fSandbox.Sub("rundir") + "|one|two words|");

	ASSERT_TRUE(Eventually(
		[&] {
			return Tmux({"capture-pane", "-p", "-t", "run"}).find("(Press Enter to quit)")
				!= std::string::npos;
		}))
		<< Tmux({"capture-pane", "-p", "-t", "run"});
	// Still there a while later: it waits.
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	EXPECT_TRUE(SessionAlive());

	Tmux({"send-keys", "-t", "run", "Enter"});
	EXPECT_TRUE(Eventually([&] { return !SessionAlive(); }));
}

TEST_F(WrapperTest, WithDashThePromptFailsAndTheWindowCloses)
{
	ASSERT_EQ(StartProgram("dash"), 0);
	std::string marker = fSandbox.Sub("marker");
	ASSERT_TRUE(Eventually([&] { return !ReadWholeFile(marker).empty(); }));
	// The session's end comes first, so that dash has written its complaint by the time the errors
	// are read.
	EXPECT_TRUE(Eventually([&] { return !SessionAlive(); }));
	EXPECT_NE(ReadWholeFile(fSandbox.Sub("errors")).find("read: arg count"), std::string::npos)
		<< ReadWholeFile(fSandbox.Sub("errors"));
}
