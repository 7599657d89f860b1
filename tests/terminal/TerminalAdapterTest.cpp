// cindral-terminal as the program starts it: "-t TITLE SCRIPT", the title
// and path as plain arguments. Fake emulators on a PATH of our own record
// how they are called; tmux and xterm under Xvfb run the wrapper for real.
#include "ChildProcess.h"
#include "TempFolder.h"
#include "Xvfb.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string kAdapter = std::string(CINDRAL_BUILD_DIR) + "/cindral-terminal";
const std::string kFakeEmulator = std::string(CINDRAL_TERMINAL_FIXTURES) + "/fake-emulator";

// A title with everything a shell would act on, and a leading dash that an
// option parser could take for an option.
const std::string kNastyTitle = "-n it's; #1 (new) $HOME `id` \"q\"\\\ttab\nline.sh";

typedef std::vector<std::string> Strings;

Strings SplitAtNul(const std::string& text)
{
	Strings parts;
	std::string::size_type start = 0, end;
	while ((end = text.find('\0', start)) != std::string::npos) {
		parts.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return parts;
}

std::string Join(const Strings& parts)
{
	std::string text;
	for (const std::string& part : parts)
		text += "[" + part + "]";
	return text;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (!condition()) {
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(25));
	}
	return true;
}

// A path as a shell reads it back as one word: the program escapes the
// file's path like this in the wrapper's run line.
std::string ShellEscaped(const std::string& path)
{
	std::string escaped;
	for (char c : path) {
		if (!isalnum((unsigned char)c) && c != '/' && c != '.' && c != '_' && c != '-')
			escaped += '\\';
		escaped += c;
	}
	return escaped;
}

// The wrapper the program writes for a file without a working directory,
// with `arguments`, keeping the window open.
std::string WrapperText(const std::string& program, const std::string& arguments)
{
	return "#!/bin/sh\ncd \n" + ShellEscaped(program) + " " + arguments + "\n"
		"read -p \"\n(Press Enter to quit)\"\n";
}

class AdapterTest : public testing::Test {
protected:
	void SetUp() override
	{
		fBin = fFolder.Sub("bin");
		ASSERT_EQ(0, mkdir(fBin.c_str(), 0755));
		AddTool("sh");
		AddTool("bash");
		// A path with a space, a quote and a dollar sign, as a temporary
		// folder may have.
		fScript = fFolder.WriteFile("tmp 'q' $x/Tovanik Cindral/1", "echo ran\n", 0700);
		fEnvironment.set["PATH"] = fBin;
		fEnvironment.set["DISPLAY"] = ":97";
		fEnvironment.set["FAKE_ARGV_LOG"] = fFolder.Sub("argv");
		fEnvironment.set["TMUX_TMPDIR"] = fFolder.Sub("");
		fEnvironment.unset = {"WAYLAND_DISPLAY", "TERMINAL", "TMUX"};
	}

	void AddTool(const std::string& name)
	{
		std::string real = FindProgram(name);
		ASSERT_FALSE(real.empty()) << name << " is not installed";
		ASSERT_EQ(0, symlink(real.c_str(), (fBin + "/" + name).c_str()));
	}

	void AddFake(const std::string& name, const std::string& folder = "")
	{
		std::string target = (folder.empty() ? fBin : folder) + "/" + name;
		ASSERT_EQ(0, symlink(kFakeEmulator.c_str(), target.c_str()));
	}

	void Remove(const std::string& name) { unlink((fBin + "/" + name).c_str()); }

	// Runs the adapter to its end; fStatus, fErrors and fArgv (the fake's
	// name, then its arguments) tell what happened.
	void Run(const Strings& arguments)
	{
		unlink(fFolder.Sub("argv").c_str());
		Strings argv = {kAdapter};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		ChildProcess adapter;
		ASSERT_TRUE(adapter.Start(argv, fEnvironment, "", fFolder.Sub("errors")))
			<< adapter.Error();
		fStatus = adapter.Wait(10000);
		fErrors = ReadWholeFile(fFolder.Sub("errors"));
		fArgv = SplitAtNul(ReadWholeFile(fFolder.Sub("argv")));
	}

	void RunOnScript(const std::string& title = kNastyTitle) { Run({"-t", title, fScript}); }

	std::string Runner() const { return fBin + "/bash"; }

	TempFolder fFolder;
	std::string fBin;
	std::string fScript;
	Environment fEnvironment;
	int fStatus = -1;
	std::string fErrors;
	Strings fArgv;
};

const char* kPreference[] = {"xdg-terminal-exec", "x-terminal-emulator", "xterm",
	"gnome-terminal", "konsole", "xfce4-terminal", "foot", "kitty", "alacritty", "wezterm",
	"tilix", "lxterminal", "urxvt", "st"};

TEST_F(AdapterTest, EachEmulatorGetsTheTitleAndCommandInItsOwnSyntax)
{
	const std::string t = kNastyTitle;
	std::string konsoleTitle = t;
	konsoleTitle[konsoleTitle.find(';')] = ',';
	const std::string r = Runner(), s = fScript;
	struct Case {
		const char* emulator;
		Strings arguments;
	} cases[] = {
		{"xdg-terminal-exec", {"--title=" + t, r, s}},
		{"x-terminal-emulator", {"-T", t, "-e", r, s}},
		{"xterm", {"-T", t, "-e", r, s}},
		{"gnome-terminal", {"--title=" + t, "--", r, s}},
		{"konsole", {"-p", "tabtitle=" + konsoleTitle, "-e", r, s}},
		{"xfce4-terminal", {"--title=" + t, "-x", r, s}},
		{"foot", {"--title=" + t, r, s}},
		{"kitty", {"--title=" + t, r, s}},
		{"alacritty", {"--title=" + t, "-e", r, s}},
		{"lxterminal", {"--title=" + t, "-e", r, s}},
		{"urxvt", {"-title", t, "-e", r, s}},
		{"st", {"-t", t, "-e", r, s}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.emulator);
		AddFake(c.emulator);
		RunOnScript();
		EXPECT_EQ(0, fStatus) << fErrors;
		Strings expected = {c.emulator};
		expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
		EXPECT_EQ(Join(expected), Join(fArgv));
		Remove(c.emulator);
	}
}

// tilix takes its command as one string that it splits like a shell: a
// shell must split it back into exactly the runner and the script.
TEST_F(AdapterTest, TilixGetsACommandStringThatSplitsBackIntoTheArguments)
{
	AddFake("tilix");
	RunOnScript();
	ASSERT_EQ(0, fStatus) << fErrors;
	ASSERT_EQ(4u, fArgv.size()) << Join(fArgv);
	EXPECT_EQ("--title=" + kNastyTitle, fArgv[1]);
	EXPECT_EQ("-e", fArgv[2]);
	std::string words = ChildProcess::Output({"/bin/sh", "-c",
		"eval \"set -- $1\"; for w in \"$@\"; do printf '%s\\0' \"$w\"; done", "sh", fArgv[3]});
	EXPECT_EQ(Join({Runner(), fScript}), Join(SplitAtNul(words)));
}

// wezterm has no title option: the adapter runs the command through a small
// shell line that sends the title as an escape sequence first. Running what
// wezterm would run shows the sequence, with control characters taken out,
// and then the script's own output.
TEST_F(AdapterTest, WeztermGetsTheTitleAsAnEscapeSequenceFreeOfControlCharacters)
{
	AddFake("wezterm");
	RunOnScript("a\033]2;evil\007b\tc.sh");
	ASSERT_EQ(0, fStatus) << fErrors;
	ASSERT_GE(fArgv.size(), 4u) << Join(fArgv);
	EXPECT_EQ("start", fArgv[1]);
	EXPECT_EQ("--", fArgv[2]);
	Strings command(fArgv.begin() + 3, fArgv.end());
	ChildProcess run;
	ASSERT_TRUE(run.Start(command, {}, fFolder.Sub("out"), fFolder.Sub("err")));
	EXPECT_EQ(0, run.Wait(10000)) << ReadWholeFile(fFolder.Sub("err"));
	std::string output = ReadWholeFile(fFolder.Sub("out"));
	EXPECT_EQ("\033]2;a ]2;evil b c.sh\007ran\n", output);
}

TEST_F(AdapterTest, EmulatorsAreTriedInTheirOrderOfPreference)
{
	for (const char* emulator : kPreference)
		AddFake(emulator);
	for (const char* emulator : kPreference) {
		RunOnScript("t");
		ASSERT_FALSE(fArgv.empty()) << fErrors;
		EXPECT_EQ(emulator, fArgv[0]);
		Remove(emulator);
	}
	RunOnScript("t");
	EXPECT_EQ(1, fStatus);
	EXPECT_TRUE(fArgv.empty());
	EXPECT_NE(fErrors.find("no terminal emulator found"), std::string::npos) << fErrors;
}

TEST_F(AdapterTest, TerminalVariableComesFirst)
{
	for (const char* emulator : kPreference)
		AddFake(emulator);
	std::string elsewhere = fFolder.Sub("elsewhere");
	ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0755));
	AddFake("myterm", elsewhere);
	const std::string r = Runner(), s = fScript;
	struct Case {
		std::string terminal;
		Strings expected;
		const char* message;
	} cases[] = {
		// Unknown programs share only -e; a path works as well as a name.
		{elsewhere + "/myterm", {"myterm", "-e", r, s}, nullptr},
		// A known emulator keeps its own syntax.
		{"kitty", {"kitty", "--title=T", r, s}, nullptr},
		{"foot", {"foot", "--title=T", r, s}, nullptr},
		// One that is not there is reported, and the usual order follows.
		{elsewhere + "/missing", {"xdg-terminal-exec", "--title=T", r, s}, "is not a program"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.terminal);
		fEnvironment.set["TERMINAL"] = c.terminal;
		RunOnScript("T");
		EXPECT_EQ(0, fStatus) << fErrors;
		EXPECT_EQ(Join(c.expected), Join(fArgv));
		if (c.message != nullptr)
			EXPECT_NE(fErrors.find(c.message), std::string::npos) << fErrors;
		else
			EXPECT_EQ("", fErrors);
	}
}

TEST_F(AdapterTest, AnEmulatorIsUsedOnlyWithADisplay)
{
	AddFake("xterm");
	fEnvironment.set["TERMINAL"] = "xterm";
	fEnvironment.unset.push_back("DISPLAY");
	fEnvironment.set.erase("DISPLAY");
	RunOnScript("T");
	EXPECT_EQ(1, fStatus);
	EXPECT_TRUE(fArgv.empty()) << Join(fArgv);
	EXPECT_NE(fErrors.find("no display"), std::string::npos) << fErrors;
	EXPECT_NE(fErrors.find("tmux is not installed"), std::string::npos) << fErrors;

	fEnvironment.set["WAYLAND_DISPLAY"] = "wayland-0";
	fEnvironment.unset = {"DISPLAY", "TMUX"};
	RunOnScript("T");
	EXPECT_EQ(0, fStatus) << fErrors;
	ASSERT_FALSE(fArgv.empty());
	EXPECT_EQ("xterm", fArgv[0]);
}

TEST_F(AdapterTest, TheScriptRunsWithBashWhereInstalledElseWithSh)
{
	AddFake("xterm");
	RunOnScript("T");
	EXPECT_EQ(Join({"xterm", "-T", "T", "-e", fBin + "/bash", fScript}), Join(fArgv));
	Remove("bash");
	RunOnScript("T");
	EXPECT_EQ(Join({"xterm", "-T", "T", "-e", fBin + "/sh", fScript}), Join(fArgv));
	Remove("sh");
	RunOnScript("T");
	EXPECT_EQ(Join({"xterm", "-T", "T", "-e", "/bin/sh", fScript}), Join(fArgv));
}

TEST_F(AdapterTest, ArgumentsAfterTheScriptAndUsageErrors)
{
	AddFake("xterm");
	Run({"-t", "T", fScript, "one", "two words"});
	EXPECT_EQ(Join({"xterm", "-T", "T", "-e", Runner(), fScript, "one", "two words"}),
		Join(fArgv));
	// An empty title is a title, not a missing one.
	Run({"-t", "", fScript});
	EXPECT_EQ(Join({"xterm", "-T", "", "-e", Runner(), fScript}), Join(fArgv));
	for (const Strings& wrong : {Strings{}, Strings{"-t", "T"}, Strings{"-t"},
			Strings{"-x", "T", fScript}}) {
		SCOPED_TRACE(Join(wrong));
		Run(wrong);
		EXPECT_EQ(2, fStatus);
		EXPECT_TRUE(fArgv.empty());
		EXPECT_NE(fErrors.find("usage: cindral-terminal -t TITLE COMMAND"), std::string::npos)
			<< fErrors;
	}
}

// The wrapper's keep-open prompt is bash's "read -p" without a variable
// name. bash waits on it for a line; dash rejects it at once, so a window
// running the wrapper with dash would close without waiting.
TEST(WrapperPromptTest, BashWaitsForEnterWhereDashGivesUp)
{
	std::string missing = MissingPrograms({"bash", "dash"});
	if (!missing.empty())
		GTEST_SKIP() << "missing: " << missing;
	TempFolder folder;
	std::string marker = folder.Sub("marker");
	std::string job = folder.WriteFile("my job.sh", "#!/bin/sh\necho ran > '" + marker + "'\n",
		0755);
	std::string wrapper = folder.WriteFile("1", WrapperText(job, ""), 0700);
	std::string fifo = folder.Sub("input");
	ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
	// Held open for writing, so the shell's read neither blocks on open nor
	// sees an end of input.
	int input = open(fifo.c_str(), O_RDWR);
	ASSERT_GE(input, 0);

	for (const char* shell : {"dash", "bash"}) {
		SCOPED_TRACE(shell);
		unlink(marker.c_str());
		ChildProcess run;
		std::string errors = folder.Sub(std::string(shell) + ".errors");
		ASSERT_TRUE(run.Start({"/bin/sh", "-c", "exec \"$0\" \"$1\" < \"$2\"", shell, wrapper,
			fifo}, {}, "", errors)) << run.Error();
		ASSERT_TRUE(WaitFor([&] { return ReadWholeFile(marker) == "ran\n"; }));
		if (std::string(shell) == "dash") {
			EXPECT_NE(0, run.Wait(5000));
			EXPECT_NE(ReadWholeFile(errors).find("read: arg count"), std::string::npos)
				<< ReadWholeFile(errors);
		} else {
			EXPECT_EQ(ChildProcess::kTimedOut, run.Wait(1000)) << "bash did not wait";
			ASSERT_EQ(1, write(input, "\n", 1));
			EXPECT_EQ(0, run.Wait(5000)) << ReadWholeFile(errors);
		}
	}
	close(input);
}

// tmux as the adapter finds it without a display: a real server, kept in
// the test's folder through TMUX_TMPDIR.
class AdapterTmuxTest : public AdapterTest {
protected:
	void SetUp() override
	{
		if (FindProgram("tmux").empty())
			GTEST_SKIP() << "missing: tmux";
		AdapterTest::SetUp();
		AddTool("tmux");
		fEnvironment.set.erase("DISPLAY");
		fEnvironment.unset.push_back("DISPLAY");
		fMarker = fFolder.Sub("marker");
		std::string job = fFolder.WriteFile("work dir/job.sh",
			"#!/bin/sh\nprintf 'pwd=%s args=' \"$PWD\" > '" + fMarker + "'\n"
			"printf '%s|' \"$@\" >> '" + fMarker + "'\n", 0755);
		fScript = fFolder.WriteFile("Tovanik Cindral/1", WrapperText(job, "one 'two words'"),
			0700);
	}

	void TearDown() override
	{
		if (IsSkipped())
			return;
		std::string pid = Tmux({"display-message", "-p", "#{pid}"});
		Tmux({"kill-server"});
		// The server was started in the background and is now our child
		// (the test runner is a subreaper): reap it.
		if (!pid.empty()) {
			pid_t server = (pid_t)atol(pid.c_str());
			WaitFor([&] { return waitpid(server, nullptr, WNOHANG) != 0; }, 5000);
		}
	}

	std::string Tmux(const Strings& arguments, int* status = nullptr)
	{
		Strings argv = {"tmux"};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		Environment environment = fEnvironment;
		environment.set["PATH"] = fBin;
		return ChildProcess::Output(argv, environment, 10000, status);
	}

	bool HasSession(const std::string& name)
	{
		int status = -1;
		Tmux({"has-session", "-t", "=" + name}, &status);
		return status == 0;
	}

	std::string Pane(const std::string& target)
	{
		return Tmux({"capture-pane", "-p", "-t", target});
	}

	bool RanInHome()
	{
		return ReadWholeFile(fMarker) == "pwd=" + std::string(getenv("HOME"))
			+ " args=one|two words|";
	}

	std::string fMarker;
};

TEST_F(AdapterTmuxTest, WithoutTmuxRunningADetachedSessionRunsTheScriptAndWaits)
{
	const std::string title = "build #1 it's.sh";
	RunOnScript(title);
	ASSERT_EQ(0, fStatus) << fErrors;
	const std::string name = "cindral-build__1_it_s_sh";
	EXPECT_NE(fErrors.find("attach with: tmux attach -t " + name + "\n"), std::string::npos)
		<< fErrors;
	ASSERT_TRUE(HasSession(name));
	EXPECT_EQ(title + "\n", Tmux({"list-windows", "-t", "=" + name, "-F", "#{window_name}"}));
	EXPECT_TRUE(WaitFor([&] { return RanInHome(); })) << ReadWholeFile(fMarker);
	EXPECT_TRUE(WaitFor([&] {
		return Pane("=" + name + ":").find("(Press Enter to quit)") != std::string::npos;
	})) << Pane("=" + name + ":");

	// A second run of the same name gets a session of its own.
	RunOnScript(title);
	EXPECT_NE(fErrors.find("tmux attach -t " + name + "-2\n"), std::string::npos) << fErrors;
	EXPECT_TRUE(HasSession(name + "-2"));

	Tmux({"send-keys", "-t", "=" + name + ":", "Enter"});
	EXPECT_TRUE(WaitFor([&] { return !HasSession(name); }));
	EXPECT_TRUE(HasSession(name + "-2"));
}

// Terminals for files of one name, started at the same moment: each gets a
// session of its own, none fails on a name another one took first.
TEST_F(AdapterTmuxTest, StartsAtTheSameMomentEachGetASession)
{
	RunOnScript("same.sh");
	ASSERT_EQ(0, fStatus) << fErrors;
	const int kStarts = 8;
	std::vector<std::unique_ptr<ChildProcess>> adapters;
	for (int i = 0; i < kStarts; i++) {
		adapters.push_back(std::make_unique<ChildProcess>());
		ASSERT_TRUE(adapters.back()->Start({kAdapter, "-t", "same.sh", fScript}, fEnvironment,
			"", fFolder.Sub("errors" + std::to_string(i))));
	}
	for (int i = 0; i < kStarts; i++) {
		EXPECT_EQ(0, adapters[(size_t)i]->Wait(10000))
			<< ReadWholeFile(fFolder.Sub("errors" + std::to_string(i)));
	}
	EXPECT_TRUE(HasSession("cindral-same_sh"));
	for (int i = 2; i <= kStarts + 1; i++)
		EXPECT_TRUE(HasSession("cindral-same_sh-" + std::to_string(i))) << i;
}

TEST_F(AdapterTmuxTest, InsideTmuxANewWindowNamedAfterTheTitle)
{
	int status = -1;
	Tmux({"new-session", "-d", "-s", "outer", "--", FindProgram("sleep"), "600"}, &status);
	ASSERT_EQ(0, status);
	std::string socket = Tmux({"display-message", "-p", "-t", "outer", "#{socket_path},#{pid},0"});
	ASSERT_FALSE(socket.empty());
	socket.pop_back();
	fEnvironment.set["TMUX"] = socket;

	// "#" would start a tmux format in a window name.
	const std::string title = "a #{session_name} b.sh";
	RunOnScript(title);
	ASSERT_EQ(0, fStatus) << fErrors;
	EXPECT_EQ("", fErrors);
	std::string windows = Tmux({"list-windows", "-t", "=outer", "-F", "#{window_name}"});
	EXPECT_NE(windows.find(title + "\n"), std::string::npos) << windows;
	EXPECT_TRUE(WaitFor([&] { return RanInHome(); })) << ReadWholeFile(fMarker);
	std::string window = "=outer:" + std::to_string(1);
	EXPECT_TRUE(WaitFor([&] {
		return Pane(window).find("(Press Enter to quit)") != std::string::npos;
	})) << Pane(window);
	Tmux({"send-keys", "-t", window, "Enter"});
	EXPECT_TRUE(WaitFor([&] {
		return Tmux({"list-windows", "-t", "=outer", "-F", "#{window_name}"}).find(title)
			== std::string::npos;
	}));
}

// A real xterm on a private X server, started the way the program starts
// the adapter.
class AdapterXtermTest : public AdapterTest {
protected:
	void SetUp() override
	{
		std::string missing = Xvfb::MissingTools() + " " + MissingPrograms({"xterm"});
		if (missing != " ")
			GTEST_SKIP() << "missing: " << missing;
		AdapterTest::SetUp();
		fServer.reset(new Xvfb());
		ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
		AddTool("xterm");
		fEnvironment.set["DISPLAY"] = fServer->Display();
		fMarker = fFolder.Sub("marker");
		std::string job = fFolder.WriteFile("my scripts/build it.sh",
			"#!/bin/sh\nprintf 'pwd=%s args=' \"$PWD\" > '" + fMarker + "'\n"
			"printf '%s|' \"$@\" >> '" + fMarker + "'\n", 0755);
		fScript = fFolder.WriteFile("Tovanik Cindral/1", WrapperText(job, "one 'two words'"),
			0700);
	}

	bool Ran()
	{
		return ReadWholeFile(fMarker) == "pwd=" + std::string(getenv("HOME"))
			+ " args=one|two words|";
	}

	std::unique_ptr<Xvfb> fServer;
	std::string fMarker;
};

TEST_F(AdapterXtermTest, TheWindowIsTitledRunsTheScriptAndStaysUntilEnter)
{
	ChildProcess terminal;
	ASSERT_TRUE(terminal.Start({kAdapter, "-t", "build it.sh", fScript}, fEnvironment, "",
		fFolder.Sub("errors"))) << terminal.Error();
	std::string window = fServer->FindWindow("^build it\\.sh$");
	ASSERT_FALSE(window.empty()) << ReadWholeFile(fFolder.Sub("errors"));
	EXPECT_EQ("build it.sh", fServer->WindowName(window));
	EXPECT_TRUE(WaitFor([&] { return Ran(); })) << ReadWholeFile(fMarker);

	EXPECT_EQ(ChildProcess::kTimedOut, terminal.Wait(1500)) << "the window did not wait";
	EXPECT_FALSE(fServer->FindWindow("^build it\\.sh$", 0).empty());

	// xterm ignores synthetic key events, so the key goes in through XTEST
	// to the focused window.
	fServer->Run({"xdotool", "windowfocus", "--sync", window});
	fServer->Run({"xdotool", "key", "Return"});
	EXPECT_EQ(0, terminal.Wait(10000)) << ReadWholeFile(fFolder.Sub("errors"));
	EXPECT_TRUE(fServer->WaitForNoWindow("^build it\\.sh$"));
}

// Without bash the wrapper runs with sh, which here is dash: the job still
// runs, but the prompt fails and the window closes by itself.
TEST_F(AdapterXtermTest, WithDashTheWindowClosesWithoutWaiting)
{
	if (FindProgram("dash").empty())
		GTEST_SKIP() << "missing: dash";
	Remove("sh");
	Remove("bash");
	ASSERT_EQ(0, symlink(FindProgram("dash").c_str(), (fBin + "/sh").c_str()));
	ChildProcess terminal;
	ASSERT_TRUE(terminal.Start({kAdapter, "-t", "build it.sh", fScript}, fEnvironment, "",
		fFolder.Sub("errors"))) << terminal.Error();
	EXPECT_TRUE(WaitFor([&] { return Ran(); })) << ReadWholeFile(fMarker);
	EXPECT_NE(ChildProcess::kTimedOut, terminal.Wait(10000))
		<< "the window waited although no key was sent";
}

}
