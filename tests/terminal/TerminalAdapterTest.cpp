// cindral-terminal as the program starts it: "-t TITLE SCRIPT", the title
// and path as plain arguments. Fake emulators on a PATH of our own record
// how they are called; tmux and xterm under Xvfb run the wrapper for real.
#include "ChildProcess.h"
#include "Eventually.h"
#include "TempFolder.h"
#include "Xvfb.h"

#include <algorithm>
#include <chrono>
#include <csignal>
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
const std::string kNotificationServer =
	std::string(CINDRAL_TERMINAL_FIXTURES) + "/notification-server";

// A title with everything a shell would act on, and a leading dash that an
// option parser could take for an option.
const std::string kNastyTitle = "-n it's; #1 (new) $HOME `id` \"q\"\\\ttab\nline.sh";

typedef std::vector<std::string> Strings;

Strings
SplitAtNul(const std::string& text)
{
	Strings parts;
	std::string::size_type start = 0, end;
	while ((end = text.find('\0', start)) != std::string::npos) {
		parts.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return parts;
}

// True when `actual` is `expected`, where "*" stands for any one argument.
bool
Matches(const Strings& expected, const Strings& actual)
{
	if (expected.size() != actual.size())
		return false;
	for (size_t i = 0; i < expected.size(); i++) {
		if (expected[i] != "*" && expected[i] != actual[i])
			return false;
	}
	return true;
}

std::string
Join(const Strings& parts)
{
	std::string text;
	for (const std::string& part : parts)
		text += "[" + part + "]";
	return text;
}

// A path as a shell reads it back as one word: the program escapes the
// file's path like this in the wrapper's run line.
std::string
ShellEscaped(const std::string& path)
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
std::string
WrapperText(const std::string& program, const std::string& arguments)
{
	return "#!/bin/sh\ncd  &&\n" + ShellEscaped(program) + " " + arguments + "\n"
		"read -p \"\n(Press Enter to quit)\"\n";
}

class AdapterTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		fBin = fFolder.Sub("bin");
		ASSERT_EQ(0, mkdir(fBin.c_str(), 0755));
		fRuntime = fFolder.Sub("runtime");
		ASSERT_EQ(0, mkdir(fRuntime.c_str(), 0700));
		AddTool("sh");
		AddTool("bash");
		AddTool("rm");
		AddTool("readlink");
		// A path with a space, a quote and a dollar sign, as a temporary
		// folder may have.
		fScript = fFolder.WriteFile("tmp 'q' $x/Tovanik Cindral/1", "echo ran\n", 0700);
		fEnvironment.set["PATH"] = fBin;
		fEnvironment.set["DISPLAY"] = ":97";
		fEnvironment.set["FAKE_ARGV_LOG"] = fFolder.Sub("argv");
		fEnvironment.set["TMUX_TMPDIR"] = fFolder.Sub("");
		fEnvironment.set["XDG_RUNTIME_DIR"] = fRuntime;
		fEnvironment.unset = {
			"WAYLAND_DISPLAY", "TERMINAL", "TMUX", "FAKE_FAIL", "FAKE_RUN", "FAKE_HOLD"};
	}

	void
	AddTool(const std::string& name)
	{
		std::string real = FindProgram(name);
		ASSERT_FALSE(real.empty()) << name << " is not installed";
		ASSERT_EQ(0, symlink(real.c_str(), (fBin + "/" + name).c_str()));
	}

	// Runs the adapter again and again, each time removing the emulator it
	// chose: they must come in `order`, and then none is left.
	void
	ExpectTriedInTurn(const std::vector<std::string>& order)
	{
		for (const std::string& emulator : order) {
			RunOnScript("t");
			ASSERT_FALSE(fArgv.empty()) << fErrors;
			EXPECT_EQ(emulator, fArgv[0]);
			Remove(emulator);
		}
		RunOnScript("t");
		EXPECT_EQ(1, fStatus);
		EXPECT_TRUE(fArgv.empty()) << Join(fArgv);
	}

	void
	AddFake(const std::string& name, const std::string& folder = "")
	{
		std::string target = (folder.empty() ? fBin : folder) + "/" + name;
		ASSERT_EQ(0, symlink(kFakeEmulator.c_str(), target.c_str()));
	}

	// x-terminal-emulator as Debian's alternatives lay it out: a link on the
	// PATH to a link in another folder, which leads to the real program, here
	// a copy of the fake named `real` in `folder`.
	void
	AddAlternative(const std::string& real, const std::string& folder)
	{
		mkdir(folder.c_str(), 0755);
		std::string program = folder + "/" + real;
		unlink(program.c_str());
		WriteCopy(kFakeEmulator, program);
		std::string alternatives = fFolder.Sub("alternatives");
		mkdir(alternatives.c_str(), 0755);
		std::string link = alternatives + "/x-terminal-emulator";
		unlink(link.c_str());
		ASSERT_EQ(0, symlink(program.c_str(), link.c_str()));
		Remove("x-terminal-emulator");
		ASSERT_EQ(0, symlink(link.c_str(), (fBin + "/x-terminal-emulator").c_str()));
	}

	void
	WriteCopy(const std::string& from, const std::string& to)
	{
		std::string content = ReadWholeFile(from);
		ASSERT_FALSE(content.empty()) << from;
		FILE* file = fopen(to.c_str(), "w");
		ASSERT_NE(nullptr, file) << to;
		fwrite(content.data(), 1, content.size(), file);
		fclose(file);
		ASSERT_EQ(0, chmod(to.c_str(), 0755));
	}

	void
	Remove(const std::string& name)
	{
		unlink((fBin + "/" + name).c_str());
	}

	// Runs the adapter to its end; fStatus, fErrors, fArgv (the last fake's
	// name, then its arguments) and fCalls (the fakes' names in the order
	// they were started) tell what happened.
	void
	Run(const Strings& arguments)
	{
		unlink(fFolder.Sub("argv").c_str());
		unlink(fFolder.Sub("argv.calls").c_str());
		Strings argv = {kAdapter};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		ChildProcess adapter;
		ASSERT_TRUE(adapter.Start(argv, fEnvironment, "", fFolder.Sub("errors")))
			<< adapter.Error();
		fStatus = adapter.Wait(10000);
		fErrors = ReadWholeFile(fFolder.Sub("errors"));
		fArgv = SplitAtNul(ReadWholeFile(fFolder.Sub("argv")));
		fCalls = ReadWholeFile(fFolder.Sub("argv.calls"));
		// Whatever happened, the adapter leaves nothing of its own behind.
		EXPECT_EQ("", RunAndCapture("ls -A '" + fRuntime + "'"));
	}

	void
	RunOnScript(const std::string& title = kNastyTitle)
	{
		Run({"-t", title, fScript});
	}

	std::string
	Runner() const
	{
		return fBin + "/bash";
	}

	// Checks `command`, what an emulator was given to run, and runs it as the
	// emulator would: sh's short line, which removes the marker the
	// adapter waits on and, when `titled`, sends the title as an escape
	// sequence free of control characters, then becomes the script.
	void
	CheckCommand(const Strings& command, bool titled, const std::string& title)
	{
		ASSERT_GE(command.size(), 4u) << Join(command);
		EXPECT_EQ(fBin + "/sh", command[0]);
		EXPECT_EQ("-c", command[1]);
		const std::string marker = command[3];
		EXPECT_EQ(0u, marker.find(fRuntime + "/cindral-terminal.")) << marker;
		Strings tail(command.begin() + (titled ? 5 : 4), command.end());
		EXPECT_EQ(Join({Runner(), fScript}), Join(tail));
		std::string cleaned = title;
		for (char& c : cleaned) {
			if ((unsigned char)c < 0x20 || c == 0x7f)
				c = ' ';
		}
		if (titled) {
			ASSERT_GE(command.size(), 5u);
			EXPECT_EQ(cleaned, command[4]);
		}

		fFolder.WriteFile("runtime/" + marker.substr(marker.rfind('/') + 1), "");
		ChildProcess run;
		ASSERT_TRUE(run.Start(command, fEnvironment, fFolder.Sub("out"), fFolder.Sub("err")));
		EXPECT_EQ(0, run.Wait(10000)) << ReadWholeFile(fFolder.Sub("err"));
		EXPECT_EQ((titled ? "\033]2;" + cleaned + "\007" : std::string()) + "ran\n",
			ReadWholeFile(fFolder.Sub("out")));
		EXPECT_NE(0, access(marker.c_str(), F_OK)) << "the marker was left behind";
	}

	// Runs the adapter on a private session bus whose notification service
	// records every Notify call; with `onTerminal`, its stderr is a
	// terminal (script's). Returns the calls, one JSON line each.
	std::string
	RunNotified(const std::string& title, bool onTerminal)
	{
		std::string missing = MissingPrograms({"dbus-run-session", "dbus-daemon", "gdbus", "script"});
		if (!missing.empty() || RunAndCapture("/usr/bin/python3 -c 'import gi' 2>&1") != "")
			return "missing: " + missing + " python3-gi?";
		if (access((fBin + "/gdbus").c_str(), F_OK) != 0)
			AddTool("gdbus");
		std::string log = fFolder.Sub("notifications");
		Strings argv = {FindProgram("dbus-run-session"),
			"--dbus-daemon=" + FindProgram("dbus-daemon"), "--", kNotificationServer, log};
		if (onTerminal) {
			argv.insert(argv.end(), {FindProgram("script"), "-qec",
				ShellEscaped(kAdapter) + " -t " + ShellEscaped(title) + " " + ShellEscaped(fScript),
				"/dev/null"});
		} else
			argv.insert(argv.end(), {kAdapter, "-t", title, fScript});
		ChildProcess bus;
		EXPECT_TRUE(bus.Start(argv, fEnvironment, fFolder.Sub("out"), fFolder.Sub("errors")))
			<< bus.Error();
		fStatus = bus.Wait(60000);
		fErrors = ReadWholeFile(fFolder.Sub("errors")) + ReadWholeFile(fFolder.Sub("out"));
		return ReadWholeFile(log);
	}

	TempFolder fFolder;
	std::string fBin;
	std::string fRuntime;
	std::string fScript;
	Environment fEnvironment;
	int fStatus = -1;
	std::string fErrors;
	Strings fArgv;
	std::string fCalls;
};

const char* kPreference[] = {"xdg-terminal-exec", "x-terminal-emulator", "xterm", "gnome-terminal",
	"konsole", "xfce4-terminal", "foot", "kitty", "alacritty", "wezterm", "tilix", "lxterminal",
	"urxvt", "st", "stterm", "mate-terminal", "terminator", "sakura", "qterminal", "Eterm"};

// How the command reaches an emulator: as arguments after its options, or
// as one string that it splits like a shell does.
enum CommandForm { kArguments, kOneString };

struct Syntax {
	const char* emulator;
	Strings options;
	CommandForm form;
	// The title goes as an escape sequence from the command's own line: the
	// emulator has no title option, or one that cuts the title short.
	bool titled;
};

std::vector<Syntax>
Syntaxes(const std::string& t)
{
	std::string konsoleTitle = t;
	for (char& c : konsoleTitle) {
		if (c == ';')
			c = ',';
	}
	return {
		{"xdg-terminal-exec", {"--title=" + t}, kArguments, false},
		{"xterm", {"-T", t, "-e"}, kArguments, false},
		{"uxterm", {"-T", t, "-e"}, kArguments, false},
		{"gnome-terminal", {"--"}, kArguments, true},
		{"konsole", {"-p", "tabtitle=" + konsoleTitle, "-e"}, kArguments, false},
		{"xfce4-terminal", {"--title=" + t, "-x"}, kArguments, false},
		{"mate-terminal", {"--title=" + t, "-x"}, kArguments, false},
		{"terminator", {"-T", t, "-x"}, kArguments, false},
		{"foot", {"--title=" + t}, kArguments, false},
		{"footclient", {"--title=" + t}, kArguments, false},
		{"kitty", {"--title=" + t}, kArguments, false},
		{"alacritty", {"--title=" + t, "-e"}, kArguments, false},
		{"lxterminal", {"--title=" + t, "-e"}, kArguments, false},
		{"wezterm", {"start", "--"}, kArguments, true},
		{"tilix", {"-e"}, kOneString, true},
		{"sakura", {"-t", t, "-e"}, kOneString, false},
		{"qterminal", {"-e"}, kArguments, true},
		{"urxvt", {"-title", t, "-e"}, kArguments, false},
		{"rxvt-unicode", {"-title", t, "-e"}, kArguments, false},
		{"st", {"-T", t, "-e"}, kArguments, false},
		{"stterm", {"-T", t, "-e"}, kArguments, false},
		{"Eterm", {"-T", t, "-e"}, kArguments, false},
	};
}

// Each emulator gets its own syntax however it was reached: found in the
// list, named in TERMINAL, or as the program x-terminal-emulator leads to.
TEST_F(AdapterTest, EachEmulatorGetsItsOwnSyntaxHoweverItIsReached)
{
	const std::string real = fFolder.Sub("real");
	for (const Syntax& syntax : Syntaxes(kNastyTitle)) {
		const std::string name = syntax.emulator;
		const bool inList = std::find(std::begin(kPreference), std::end(kPreference), name)
			!= std::end(kPreference);
		for (const char* way : {"list", "TERMINAL", "x-terminal-emulator"}) {
			const std::string how = way;
			if (how == "list" && !inList)
				continue;
			SCOPED_TRACE(name + " through " + how);
			fEnvironment.unset = {"WAYLAND_DISPLAY", "TERMINAL", "TMUX"};
			fEnvironment.set.erase("TERMINAL");
			if (how == "x-terminal-emulator") {
				AddAlternative(name, real);
			} else {
				AddFake(name);
				if (how == "TERMINAL")
					fEnvironment.set["TERMINAL"] = name;
			}
			RunOnScript();
			EXPECT_EQ(0, fStatus) << fErrors;
			EXPECT_EQ(name + "\n", fCalls) << fErrors;
			ASSERT_GT(fArgv.size(), syntax.options.size()) << Join(fArgv);
			Strings options(fArgv.begin() + 1, fArgv.begin() + 1 + (long)syntax.options.size());
			EXPECT_EQ(Join(syntax.options), Join(options));
			Strings command(fArgv.begin() + 1 + (long)syntax.options.size(), fArgv.end());
			if (syntax.form == kOneString) {
				ASSERT_EQ(1u, command.size()) << Join(command);
				std::string words = ChildProcess::Output({"/bin/sh", "-c",
					"eval \"set -- $1\"; for w in \"$@\"; do printf '%s\\0' \"$w\"; done", "sh",
					command[0]});
				command = SplitAtNul(words);
			}
			CheckCommand(command, syntax.titled, kNastyTitle);
			Remove(name);
			Remove("x-terminal-emulator");
		}
	}
}

// A name the adapter does not know: through x-terminal-emulator it speaks
// xterm's options, as Debian asks of every alternative; named in TERMINAL,
// it shares only -e and is titled by the escape sequence. Debian's wrapper
// alternatives are passed over for the program beside them.
TEST_F(AdapterTest, ProgramsItDoesNotKnowAndDebianWrappers)
{
	const std::string real = fFolder.Sub("real");
	const std::string t = "my;job.sh";

	AddAlternative("someterm", real);
	RunOnScript(t);
	ASSERT_EQ(0, fStatus) << fErrors;
	ASSERT_GE(fArgv.size(), 4u);
	EXPECT_EQ(Join({"x-terminal-emulator", "-T", t, "-e"}),
		Join(Strings(fArgv.begin(), fArgv.begin() + 4)));
	CheckCommand(Strings(fArgv.begin() + 4, fArgv.end()), false, t);

	AddAlternative("gnome-terminal.wrapper", real);
	WriteCopy(kFakeEmulator, real + "/gnome-terminal");
	RunOnScript(t);
	ASSERT_EQ(0, fStatus) << fErrors;
	ASSERT_GE(fArgv.size(), 2u);
	EXPECT_EQ(Join({"gnome-terminal", "--"}), Join(Strings(fArgv.begin(), fArgv.begin() + 2)));
	CheckCommand(Strings(fArgv.begin() + 2, fArgv.end()), true, t);

	// A wrapper with nothing beside it is still an xterm-like alternative,
	// reached through the list or named in TERMINAL.
	unlink((real + "/gnome-terminal").c_str());
	for (const char* terminal : {"", "x-terminal-emulator"}) {
		SCOPED_TRACE(terminal);
		fEnvironment.set["TERMINAL"] = terminal;
		RunOnScript(t);
		ASSERT_GE(fArgv.size(), 4u) << fErrors;
		EXPECT_EQ(Join({"x-terminal-emulator", "-T", t, "-e"}),
			Join(Strings(fArgv.begin(), fArgv.begin() + 4)));
	}
	fEnvironment.set.erase("TERMINAL");
	Remove("x-terminal-emulator");

	const std::string elsewhere = fFolder.Sub("elsewhere");
	ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0755));
	AddFake("myterm", elsewhere);
	fEnvironment.set["TERMINAL"] = elsewhere + "/myterm";
	RunOnScript(t);
	ASSERT_EQ(0, fStatus) << fErrors;
	ASSERT_GE(fArgv.size(), 2u);
	EXPECT_EQ(Join({"myterm", "-e"}), Join(Strings(fArgv.begin(), fArgv.begin() + 2)));
	CheckCommand(Strings(fArgv.begin() + 2, fArgv.end()), true, t);

	// A link of the user's own to a known emulator is that emulator.
	WriteCopy(kFakeEmulator, real + "/kitty");
	ASSERT_EQ(0, symlink((real + "/kitty").c_str(), (elsewhere + "/term").c_str()));
	fEnvironment.set["TERMINAL"] = elsewhere + "/term";
	RunOnScript(t);
	EXPECT_EQ(Join({"kitty", "--title=" + t}), Join(Strings(fArgv.begin(), fArgv.begin() + 2)));
}

TEST_F(AdapterTest, EmulatorsAreTriedInTheirOrderOfPreference)
{
	for (const char* emulator : kPreference)
		AddFake(emulator);
	ExpectTriedInTurn(std::vector<std::string>(std::begin(kPreference), std::end(kPreference)));
	EXPECT_NE(fErrors.find("no terminal emulator found"), std::string::npos) << fErrors;
}

// With Wayland and no X display, emulators that speak only X are passed
// over (they could only fail), x-terminal-emulator too when it is one of
// them, and foot comes first after it; $TERMINAL is still the user's word.
TEST_F(AdapterTest, OnWaylandAloneOnlyNativeEmulatorsAreTriedFootFirst)
{
	fEnvironment.set["WAYLAND_DISPLAY"] = "wayland-0";
	fEnvironment.set.erase("DISPLAY");
	fEnvironment.unset.push_back("DISPLAY");
	for (const char* emulator : kPreference) {
		std::string name = emulator;
		if (name != "x-terminal-emulator" && name != "xdg-terminal-exec")
			AddFake(name);
	}
	AddAlternative("xterm", fFolder.Sub("real"));
	ExpectTriedInTurn({"foot", "gnome-terminal", "konsole", "xfce4-terminal", "kitty", "alacritty",
		"wezterm", "tilix", "lxterminal", "mate-terminal", "terminator", "sakura", "qterminal"});
	EXPECT_EQ(fErrors.find("exited with status"), std::string::npos) << fErrors;

	fEnvironment.set["TERMINAL"] = "xterm";
	RunOnScript("t");
	ASSERT_FALSE(fArgv.empty()) << fErrors;
	EXPECT_EQ("xterm", fArgv[0]);
}

// An emulator that cannot start makes way for the next; one that has begun
// the command is never replaced, so that a script never runs twice.
TEST_F(AdapterTest, AnEmulatorThatCannotStartMakesWayForTheNext)
{
	const std::string missing = fFolder.Sub("nowhere/term");
	struct Case {
		const char* what;
		Strings fakes;
		const char* terminal;
		std::string fail;
		const char* run; // FAKE_RUN: the emulator begins the command, then exits so
		std::string calls;
		int status;
		Strings messages;
	} cases[] = {
		{"not found", {"xterm"}, missing.c_str(), "", nullptr, "xterm\n", 0,
			{"TERMINAL=" + missing + " is not a program; trying the usual terminals"}},
		// foot without a Wayland display, qterminal or sakura rejecting an
		// option: an error exit before the command began.
		{"an error exit first", {"foot", "xterm"}, "foot", "foot", nullptr, "foot\nxterm\n", 0,
			{"foot exited with status 3 before the command began; trying the next terminal"}},
		{"one error after another", {"xterm", "kitty", "lxterminal"}, nullptr, "xterm kitty",
			nullptr, "xterm\nkitty\nlxterminal\n", 0, {"xterm exited", "kitty exited"}},
		{"none left", {"xterm", "kitty"}, "kitty", "xterm kitty", nullptr, "kitty\nxterm\n", 1,
			{"no terminal emulator could start, and tmux is not installed"}},
		{"an error after the command began", {"xterm", "kitty"}, nullptr, "", "5", "xterm\n", 5,
			{}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		for (const std::string& fake : c.fakes)
			AddFake(fake);
		fEnvironment.set["FAKE_FAIL"] = c.fail;
		fEnvironment.set.erase("TERMINAL");
		fEnvironment.set.erase("FAKE_RUN");
		if (c.terminal != nullptr)
			fEnvironment.set["TERMINAL"] = c.terminal;
		if (c.run != nullptr)
			fEnvironment.set["FAKE_RUN"] = c.run;
		RunOnScript("T");
		EXPECT_EQ(c.status, fStatus) << fErrors;
		EXPECT_EQ(c.calls, fCalls) << fErrors;
		for (const std::string& message : c.messages)
			EXPECT_NE(fErrors.find(message), std::string::npos) << fErrors;
		if (c.status == 1) {
			// The last line says it, once.
			const std::string last = "no terminal emulator could start";
			std::string::size_type end = fErrors.rfind('\n', fErrors.size() - 2);
			std::string lastLine = fErrors.substr(end == std::string::npos ? 0 : end + 1);
			EXPECT_NE(lastLine.find(last), std::string::npos) << fErrors;
			EXPECT_EQ(fErrors.find(last), fErrors.rfind(last)) << fErrors;
		}
		for (const std::string& fake : c.fakes)
			Remove(fake);
	}
}

// With no folder to keep a marker in, the adapter cannot tell an emulator
// that failed early from one that ran the script and then failed: it runs
// the command as it is and tries no other, so that nothing runs twice.
TEST_F(AdapterTest, WithoutAMarkerNoEmulatorIsTriedAfterAnother)
{
	AddFake("xterm");
	AddFake("kitty");
	fEnvironment.set["XDG_RUNTIME_DIR"] = fFolder.Sub("gone");
	fEnvironment.set["TMPDIR"] = fFolder.Sub("gone too");
	fEnvironment.set["FAKE_FAIL"] = "xterm";
	RunOnScript("T");
	EXPECT_EQ(3, fStatus) << fErrors;
	EXPECT_EQ("xterm\n", fCalls);
	EXPECT_EQ(Join({"xterm", "-T", "T", "-e", Runner(), fScript}), Join(fArgv));
}

// Without a private runtime folder the marker goes into the temporary
// folder, which others can write: a link left at every name it may take
// (the adapter's pid is known to whoever watches) is never written
// through. The adapter then has no marker and runs the command as it is.
TEST_F(AdapterTest, AMarkerNeverWritesThroughALinkLeftAtItsName)
{
	AddFake("xterm");
	const std::string shared = fFolder.Sub("shared tmp");
	ASSERT_EQ(0, mkdir(shared.c_str(), 0700));
	ASSERT_EQ(0, chmod(shared.c_str(), 01777));
	const std::string victim = fFolder.WriteFile("victim", "precious\n", 0644);
	fEnvironment.set.erase("XDG_RUNTIME_DIR");
	fEnvironment.unset.push_back("XDG_RUNTIME_DIR");
	fEnvironment.set["TMPDIR"] = shared;
	// The shell plants the links under its own pid, then becomes the
	// adapter, which keeps that pid.
	ChildProcess adapter;
	ASSERT_TRUE(adapter.Start({"/bin/sh", "-c",
								  "for n in 0 1 2 3 4 5 6 7 8 9; do"
								  " \"$1\" -s \"$2\" \"$TMPDIR/cindral-terminal.$$.$n\" || exit 90;"
								  " done; shift 2; exec \"$@\"",
								  "sh", FindProgram("ln"), victim, kAdapter, "-t", "T", fScript},
		fEnvironment, "", fFolder.Sub("errors")))
		<< adapter.Error();
	EXPECT_EQ(0, adapter.Wait(kHangMs)) << ReadWholeFile(fFolder.Sub("errors"));
	EXPECT_EQ("precious\n", ReadWholeFile(victim)) << "written through a link";
	EXPECT_EQ("xterm\n", ReadWholeFile(fFolder.Sub("argv.calls")));
	EXPECT_EQ(Join({"xterm", "-T", "T", "-e", Runner(), fScript}),
		Join(SplitAtNul(ReadWholeFile(fFolder.Sub("argv")))));
	EXPECT_EQ("10\n", RunAndCapture("find '" + shared + "' -type l | wc -l"))
		<< "a link was replaced";
}

// x-terminal-emulator leads to a program of the list: one that failed once
// is not started a second time under its own name.
TEST_F(AdapterTest, AProgramReachedTwiceIsTriedOnce)
{
	AddAlternative("terminator", fBin);
	AddFake("sakura");
	fEnvironment.set["FAKE_FAIL"] = "terminator";
	RunOnScript("T");
	EXPECT_EQ(0, fStatus) << fErrors;
	EXPECT_EQ("terminator\nsakura\n", fCalls);
}

// The adapter stays for as long as the emulator, as it did when it became
// the emulator, and a signal that ends it ends the emulator too.
TEST_F(AdapterTest, TheAdapterLastsAsLongAsTheEmulator)
{
	AddTool("sleep");
	AddFake("xterm");
	fEnvironment.set["FAKE_HOLD"] = "1";
	ChildProcess adapter;
	ASSERT_TRUE(
		adapter.Start({kAdapter, "-t", "T", fScript}, fEnvironment, "", fFolder.Sub("errors")))
		<< adapter.Error();
	ASSERT_TRUE(Eventually([&] { return !ReadWholeFile(fFolder.Sub("argv.pid")).empty(); }));
	EXPECT_EQ(ChildProcess::kTimedOut, adapter.Wait(500));
	pid_t emulator = (pid_t)atol(ReadWholeFile(fFolder.Sub("argv.pid")).c_str());
	ASSERT_GT(emulator, 0);
	EXPECT_EQ(0, kill(emulator, 0));
	kill(adapter.Pid(), SIGTERM);
	EXPECT_EQ(128 + SIGTERM, adapter.Wait(10000)) << ReadWholeFile(fFolder.Sub("errors"));
	// The adapter has reaped it: gone, not a zombie left for anyone.
	EXPECT_NE(0, kill(emulator, 0));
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

// Started by a file manager, nobody reads the adapter's stderr: what it
// could not do shows as a notification of the desktop's, and only then.
TEST_F(AdapterTest, WhenNoTerminalCanOpenTheDesktopIsNotifiedUnlessStderrIsATerminal)
{
	AddFake("xterm");
	fEnvironment.set["FAKE_FAIL"] = "xterm";
	std::string calls = RunNotified(kNastyTitle, false);
	if (calls.rfind("missing:", 0) == 0)
		GTEST_SKIP() << calls;
	EXPECT_EQ(1, fStatus) << fErrors;
	EXPECT_NE(std::string::npos,
		fErrors.find("no terminal emulator could start, and tmux is not installed"))
		<< fErrors;
	// The title arrives whole, quotes, backslash, tab and line break too.
	std::string title = "-n it's; #1 (new) $HOME `id` \\\"q\\\"\\\\\\ttab\\nline.sh";
	EXPECT_EQ("[\"Cindral\", \"utilities-terminal\", \"Cannot run " + title
			+ "\", \"no terminal emulator could start, and tmux is not installed: cannot open a"
			  " terminal\"]\n",
		calls);

	calls = RunNotified("T", true);
	EXPECT_EQ(1, fStatus) << fErrors;
	EXPECT_NE(std::string::npos, fErrors.find("cannot open a terminal")) << fErrors;
	EXPECT_EQ("", calls);
}

TEST_F(AdapterTest, TheScriptRunsWithBashWhereInstalledElseWithSh)
{
	AddFake("xterm");
	// The line in front of the script is sh's where there is one.
	struct Case {
		std::string line;
		std::string runner;
	} cases[] = {
		{fBin + "/sh", fBin + "/bash"},
		{fBin + "/sh", fBin + "/sh"},
		{"/bin/sh", "/bin/sh"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.runner);
		RunOnScript("T");
		EXPECT_TRUE(
			Matches({"xterm", "-T", "T", "-e", c.line, "-c", "*", "*", c.runner, fScript}, fArgv))
			<< Join(fArgv);
		Remove(c.runner.substr(c.runner.rfind('/') + 1));
	}
}

TEST_F(AdapterTest, ArgumentsAfterTheScriptAndUsageErrors)
{
	AddFake("xterm");
	const std::string r = Runner();
	const std::string line = fBin + "/sh";
	Run({"-t", "T", fScript, "one", "two words"});
	EXPECT_TRUE(Matches(
		{"xterm", "-T", "T", "-e", line, "-c", "*", "*", r, fScript, "one", "two words"}, fArgv))
		<< Join(fArgv);
	// An empty title is a title, not a missing one.
	Run({"-t", "", fScript});
	EXPECT_TRUE(Matches({"xterm", "-T", "", "-e", line, "-c", "*", "*", r, fScript}, fArgv))
		<< Join(fArgv);
	for (const Strings& wrong :
		{Strings {}, Strings {"-t", "T"}, Strings {"-t"}, Strings {"-x", "T", fScript}}) {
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
	std::string job =
		folder.WriteFile("my job.sh", "#!/bin/sh\necho ran > '" + marker + "'\n", 0755);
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
		ASSERT_TRUE(run.Start(
			{"/bin/sh", "-c", "exec \"$0\" \"$1\" < \"$2\"", shell, wrapper, fifo}, {}, "", errors))
			<< run.Error();
		ASSERT_TRUE(Eventually([&] { return ReadWholeFile(marker) == "ran\n"; }));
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
	void
	SetUp() override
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
		fScript = fFolder.WriteFile("Tovanik Cindral/1", WrapperText(job, "one 'two words'"), 0700);
	}

	void
	TearDown() override
	{
		if (IsSkipped())
			return;
		std::string pid = Tmux({"display-message", "-p", "#{pid}"});
		Tmux({"kill-server"});
		// The server was started in the background and is now our child
		// (the test runner is a subreaper): reap it.
		if (!pid.empty()) {
			pid_t server = (pid_t)atol(pid.c_str());
			Eventually([&] { return waitpid(server, nullptr, WNOHANG) != 0; });
		}
	}

	std::string
	Tmux(const Strings& arguments, int* status = nullptr)
	{
		Strings argv = {"tmux"};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		Environment environment = fEnvironment;
		environment.set["PATH"] = fBin;
		return ChildProcess::Output(argv, environment, 10000, status);
	}

	bool
	HasSession(const std::string& name)
	{
		int status = -1;
		Tmux({"has-session", "-t", "=" + name}, &status);
		return status == 0;
	}

	std::string
	Pane(const std::string& target)
	{
		return Tmux({"capture-pane", "-p", "-t", target});
	}

	bool
	RanInHome()
	{
		return ReadWholeFile(fMarker)
			== "pwd=" + std::string(getenv("HOME")) + " args=one|two words|";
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
	EXPECT_TRUE(Eventually([&] { return RanInHome(); })) << ReadWholeFile(fMarker);
	EXPECT_TRUE(Eventually([&] {
		return Pane("=" + name + ":").find("(Press Enter to quit)") != std::string::npos;
	})) << Pane("=" + name + ":");

	// A second run of the same name gets a session of its own.
	RunOnScript(title);
	EXPECT_NE(fErrors.find("tmux attach -t " + name + "-2\n"), std::string::npos) << fErrors;
	EXPECT_TRUE(HasSession(name + "-2"));

	Tmux({"send-keys", "-t", "=" + name + ":", "Enter"});
	EXPECT_TRUE(Eventually([&] { return !HasSession(name); }));
	EXPECT_TRUE(HasSession(name + "-2"));
}

// Terminals for files of one name, started at the same moment: each gets a
// session of its own, none fails on a name another one took first.
TEST_F(AdapterTmuxTest, ADetachedSessionIsAnnouncedToTheDesktopToo)
{
	std::string calls = RunNotified("job.sh", false);
	if (calls.rfind("missing:", 0) == 0)
		GTEST_SKIP() << calls;
	EXPECT_EQ(0, fStatus) << fErrors;
	EXPECT_TRUE(HasSession("cindral-job_sh"));
	EXPECT_EQ("[\"Cindral\", \"utilities-terminal\", \"job.sh runs in a tmux session\", \"no "
			  "display (DISPLAY and WAYLAND_DISPLAY are unset); running in the detached tmux "
			  "session cindral-job_sh; attach with: tmux attach -t cindral-job_sh\"]\n",
		calls);
}

TEST_F(AdapterTmuxTest, StartsAtTheSameMomentEachGetASession)
{
	RunOnScript("same.sh");
	ASSERT_EQ(0, fStatus) << fErrors;
	const int kStarts = 8;
	std::vector<std::unique_ptr<ChildProcess>> adapters;
	for (int i = 0; i < kStarts; i++) {
		adapters.push_back(std::make_unique<ChildProcess>());
		ASSERT_TRUE(adapters.back()->Start({kAdapter, "-t", "same.sh", fScript}, fEnvironment, "",
			fFolder.Sub("errors" + std::to_string(i))));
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
	EXPECT_TRUE(Eventually([&] { return RanInHome(); })) << ReadWholeFile(fMarker);
	std::string window = "=outer:" + std::to_string(1);
	EXPECT_TRUE(Eventually([&] {
		return Pane(window).find("(Press Enter to quit)") != std::string::npos;
	})) << Pane(window);
	Tmux({"send-keys", "-t", window, "Enter"});
	EXPECT_TRUE(Eventually([&] {
		return Tmux({"list-windows", "-t", "=outer", "-F", "#{window_name}"}).find(title)
			== std::string::npos;
	}));
}

// A real xterm on a private X server, started the way the program starts
// the adapter.
class AdapterXtermTest : public AdapterTest {
protected:
	void
	SetUp() override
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
		fScript = fFolder.WriteFile("Tovanik Cindral/1", WrapperText(job, "one 'two words'"), 0700);
	}

	bool
	Ran()
	{
		return ReadWholeFile(fMarker)
			== "pwd=" + std::string(getenv("HOME")) + " args=one|two words|";
	}

	std::unique_ptr<Xvfb> fServer;
	std::string fMarker;
};

TEST_F(AdapterXtermTest, TheWindowIsTitledRunsTheScriptAndStaysUntilEnter)
{
	ChildProcess terminal;
	ASSERT_TRUE(terminal.Start(
		{kAdapter, "-t", "build it.sh", fScript}, fEnvironment, "", fFolder.Sub("errors")))
		<< terminal.Error();
	std::string window = fServer->FindWindow("^build it\\.sh$");
	ASSERT_FALSE(window.empty()) << ReadWholeFile(fFolder.Sub("errors"));
	EXPECT_EQ("build it.sh", fServer->WindowName(window));
	EXPECT_TRUE(Eventually([&] { return Ran(); })) << ReadWholeFile(fMarker);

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
	ASSERT_TRUE(terminal.Start(
		{kAdapter, "-t", "build it.sh", fScript}, fEnvironment, "", fFolder.Sub("errors")))
		<< terminal.Error();
	EXPECT_TRUE(Eventually([&] { return Ran(); })) << ReadWholeFile(fMarker);
	EXPECT_NE(ChildProcess::kTimedOut, terminal.Wait(10000))
		<< "the window waited although no key was sent";
}

}

// A runtime folder the user cannot write (another user's, still named
// after su, say) is passed over for the marker as if there were none: the
// temporary folder takes it, and an emulator that fails before the command
// begins still makes way for the next. Run as another user, since root
// may write anywhere.
TEST(AdapterAsAnotherUserTest, ARuntimeFolderTheUserCannotWriteIsPassedOver)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "acting as another user needs root";
	std::string missing = MissingPrograms({"setpriv"});
	if (!missing.empty())
		GTEST_SKIP() << "missing: " << missing;
	// Everything the other user needs, in a folder open to them.
	std::string pattern = std::string(P_tmpdir) + "/cindral-adapter-XXXXXX";
	ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
	const std::string base = pattern;
	struct Remove {
		std::string path;
		~Remove() { RemoveTree(path); }
	} remove {base};
	ASSERT_EQ(0, chmod(base.c_str(), 0755));
	const std::string bin = base + "/bin", runtime = base + "/runtime", tmp = base + "/tmp",
					  log = base + "/log";
	for (const std::string& folder : {bin, runtime, tmp, log})
		ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
	ASSERT_EQ(0, chmod(tmp.c_str(), 01777));
	ASSERT_EQ(0, chmod(log.c_str(), 0777));
	for (const char* tool : {"sh", "bash", "rm", "readlink"})
		ASSERT_EQ(0, symlink(FindProgram(tool).c_str(), (bin + "/" + tool).c_str())) << tool;
	int status = -1;
	RunAndCapture("cp '" + kFakeEmulator + "' '" + bin + "/xterm' && cp '" + kFakeEmulator + "' '"
			+ bin + "/kitty' && cp '" + kAdapter + "' '" + bin + "/cindral-terminal'",
		&status);
	ASSERT_EQ(0, status);
	const std::string script = base + "/script";
	FILE* file = fopen(script.c_str(), "w");
	ASSERT_NE(file, nullptr);
	fputs("echo ran\n", file);
	fclose(file);
	ASSERT_EQ(0, chmod(script.c_str(), 0755));

	Environment env;
	env.set["PATH"] = bin;
	env.set["DISPLAY"] = ":97";
	env.set["XDG_RUNTIME_DIR"] = runtime;
	env.set["TMPDIR"] = tmp;
	env.set["FAKE_ARGV_LOG"] = log + "/argv";
	env.set["FAKE_FAIL"] = "xterm";
	env.unset = {"WAYLAND_DISPLAY", "TERMINAL", "TMUX", "FAKE_RUN", "FAKE_HOLD"};
	ChildProcess adapter;
	ASSERT_TRUE(adapter.Start({FindProgram("setpriv"), "--reuid=65534", "--regid=65534",
								  "--clear-groups", bin + "/cindral-terminal", "-t", "T", script},
		env, "", base + "/errors"))
		<< adapter.Error();
	EXPECT_EQ(0, adapter.Wait(kHangMs)) << ReadWholeFile(base + "/errors");
	EXPECT_EQ("xterm\nkitty\n", ReadWholeFile(log + "/argv.calls"))
		<< ReadWholeFile(base + "/errors");
	EXPECT_EQ("", RunAndCapture("ls -A '" + runtime + "'"));
}
