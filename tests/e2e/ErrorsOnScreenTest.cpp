// What a user sees when a file cannot be run. Started as a file manager
// starts it (no terminal on any standard stream, a display), the program
// shows why in one warning box and ends with its status once the box is
// closed; started from a shell, it says so in one line and shows nothing.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

class ErrorsOnScreenTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = Xvfb::MissingTools(true) + MissingPrograms({"script", "xdotool"});
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		fServer = std::make_unique<Xvfb>(true);
		ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
		fRecorder = fSandbox.WriteFile(
			"bin/recorder", "#!/bin/sh\nprintf '%s\\n' \"$2\" >> \"$RECORD\"\n", 0755);
		fSandbox.WriteFile("work/ok.sh", "#!/bin/sh\n", 0755);
	}

	Environment
	Env() const
	{
		Environment env = fSandbox.Env(fServer->Display());
		env.set["CINDRAL_TERMINAL"] = fRecorder;
		env.set["RECORD"] = fSandbox.Sub("record");
		return env;
	}

	// As a file manager starts it: stdin /dev/null, stdout and stderr files.
	void
	Launch(ChildProcess* program, const std::vector<std::string>& args, const Environment& env)
	{
		std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh",
			fSandbox.Sub("work"), kCindral};
		argv.insert(argv.end(), args.begin(), args.end());
		ASSERT_TRUE(program->Start(argv, env, fSandbox.Sub("stdout"), fSandbox.Sub("stderr")))
			<< program->Error();
	}

	std::string
	Errors() const
	{
		return ReadWholeFile(fSandbox.Sub("stderr"));
	}

	ProgramSandbox fSandbox;
	std::unique_ptr<Xvfb> fServer;
	std::string fRecorder;
};

TEST_F(ErrorsOnScreenTest, NobodyReadingStderrTheBoxSaysWhyAndTheStatusFollowsItsClose)
{
	struct Case {
		const char* what;
		std::vector<std::string> args;
		bool unsafeFolder;
		std::string said; // stderr, whole
		int status;
		const char* ran; // what reached the terminal, one title a line
	} cases[] = {
		{"a missing file and a web address among files that run",
			{"typo.sh", "ok.sh", "http://example.org/x.sh"}, false,
			"cindral: cannot run typo.sh: it does not exist\n"
			"cindral: cannot run http://example.org/x.sh: it is an address, not a file (only "
			"file:// addresses can be run)\n",
			1, "ok.sh\n"},
		{"a temporary folder open to others", {"ok.sh"}, true,
			"cindral: cannot set up the temporary folder: " + fSandbox.Sub("open/cindral-")
				+ std::to_string(getuid()) + " (others have access to it)\n",
			255, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		unlink(fSandbox.Sub("record").c_str());
		Environment env = Env();
		if (c.unsafeFolder) {
			std::string open = fSandbox.Sub("open");
			mkdir(open.c_str(), 0700);
			mkdir((open + "/cindral-" + std::to_string(getuid())).c_str(), 0777);
			chmod((open + "/cindral-" + std::to_string(getuid())).c_str(), 0777);
			env.set["TMPDIR"] = open;
			env.unset.push_back("XDG_RUNTIME_DIR");
			env.set.erase("XDG_RUNTIME_DIR");
		}
		ChildProcess program;
		Launch(&program, c.args, env);
		std::string box = fServer->FindWindow("^Cindral$");
		ASSERT_FALSE(box.empty()) << Errors() << fServer->WindowTree();
		// It waits for the box, having said the same on stderr; what could
		// run has run, and nothing else did.
		EXPECT_TRUE(program.Running());
		EXPECT_TRUE(Eventually([&] { return Errors() == c.said; })) << Errors();
		EXPECT_TRUE(Eventually([&] { return ReadWholeFile(fSandbox.Sub("record")) == c.ran; }))
			<< ReadWholeFile(fSandbox.Sub("record"));
		fServer->Screenshot(fSandbox.Sub("box.png"));
		// With no window of its own to stand over, the box is in the middle
		// of the screen (1280 x 1024), not in a corner of it.
		// (Once it has come to rest: a box is shown, then fitted to its text.)
		WindowPlace place;
		EXPECT_TRUE(Eventually([&] {
			place = fServer->Place(box);
			return std::abs(place.x + place.width / 2 - 640) <= 1
				&& std::abs(place.y + place.height / 2 - 512) <= 1;
		})) << place.x << " wide " << place.width << ", " << place.y << " high " << place.height;
		EXPECT_NE(fServer->Run({"xprop", "-id", box, "_NET_WM_WINDOW_TYPE"})
					  .find("_NET_WM_WINDOW_TYPE_DIALOG"),
			std::string::npos);

		EXPECT_TRUE(fServer->PressUntilGone(box, "Return"));
		EXPECT_EQ(c.status, program.Wait(kHangMs)) << Errors();
		EXPECT_TRUE(fServer->WaitForNoWindow("^Cindral$"));
		EXPECT_EQ(c.ran, ReadWholeFile(fSandbox.Sub("record")));
	}
}

// From a shell, stderr is read: one line, no box, and the status at once
// (a box would hold the program until someone closed it).
TEST_F(ErrorsOnScreenTest, FromAShellOneLineAndNoBox)
{
	ChildProcess shell;
	// The terminal starts in the background; the shell stays until it has,
	// since the end of script's session would hang it up.
	std::string command = "cd '" + fSandbox.Sub("work") + "' && '" + kCindral
		+ "' typo.sh ok.sh file:///nowhere/at%20all.sh; s=$?; i=0; while [ ! -s \"$RECORD\" ]"
		  " && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done; exit $s";
	ASSERT_TRUE(shell.Start({"script", "-qec", command, "/dev/null"}, Env(),
		fSandbox.Sub("stdout"), fSandbox.Sub("stderr")));
	EXPECT_EQ(1, shell.Wait(kHangMs)) << Errors();
	EXPECT_EQ("cindral: cannot run typo.sh: it does not exist\r\n"
			  "cindral: cannot run file:///nowhere/at%20all.sh: its folder does not exist\r\n",
		ReadWholeFile(fSandbox.Sub("stdout")));
	EXPECT_TRUE(Eventually([&] { return ReadWholeFile(fSandbox.Sub("record")) == "ok.sh\n"; }))
		<< ReadWholeFile(fSandbox.Sub("record"));
	EXPECT_EQ("", fServer->FindWindow("^Cindral$", 0));
}
