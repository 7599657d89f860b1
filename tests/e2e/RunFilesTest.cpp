// The real program started as a user starts it, with files: every file's
// wrapper script is written and its Terminal started in order, and the
// program ends with status 0 while the terminals go on.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "Unmounting.h"
#include "StoredBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <set>
#include <thread>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class RunFilesTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// A terminal stand-in that records its arguments and returns at once.
		fRecorder = fSandbox.WriteFile("bin/recorder",
			"#!/bin/sh\n"
			"line=''; for a in \"$@\"; do line=\"$line$a$(printf '\\037')\"; done\n"
			"printf '%s\\n' \"$line\" >> \"$RECORD\"\n",
			0755);
		fRecord = fSandbox.Sub("record");
	}

	Environment
	Env() const
	{
		Environment env = fSandbox.Env();
		env.set["CINDRAL_TERMINAL"] = fRecorder;
		env.set["RECORD"] = fRecord;
		return env;
	}

	// Runs the program from `cwd` with `args`; returns its exit status.
	int
	Start(const std::string& cwd, const std::vector<std::string>& args, const Environment& env,
		std::string* errors = nullptr)
	{
		std::vector<std::string> argv = {
			"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", cwd, kCindral};
		argv.insert(argv.end(), args.begin(), args.end());
		std::string errorFile = fSandbox.Sub("stderr");
		ChildProcess child;
		EXPECT_TRUE(child.Start(argv, env, "", errorFile)) << child.Error();
		int status = child.Wait(20000);
		if (errors != nullptr)
			*errors = ReadWholeFile(errorFile);
		return status;
	}

	// The recorded terminal starts, each as its list of arguments. The
	// terminals run in the background, so the program may end before they
	// have all written: wait a while for `expected` of them.
	std::vector<std::vector<std::string>>
	Recorded(size_t expected = 0) const
	{
		Eventually([&] {
			std::string all = ReadWholeFile(fRecord);
			return (size_t)std::count(all.begin(), all.end(), '\n') >= expected;
		});
		std::vector<std::vector<std::string>> starts;
		std::istringstream lines(ReadWholeFile(fRecord));
		std::string line;
		while (std::getline(lines, line)) {
			std::vector<std::string> args;
			std::string::size_type start = 0, end;
			while ((end = line.find('\037', start)) != std::string::npos) {
				args.push_back(line.substr(start, end - start));
				start = end + 1;
			}
			starts.push_back(args);
		}
		// The terminals run side by side, so they may write in any order;
		// the scripts' numbers say the order in which they were started.
		std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) {
			return a.size() == 3 && b.size() == 3 && ScriptNumber(a[2]) < ScriptNumber(b[2]);
		});
		return starts;
	}

	static long
	ScriptNumber(const std::string& path)
	{
		return strtol(path.substr(path.rfind('/') + 1).c_str(), nullptr, 10);
	}

	std::string
	Folder() const
	{
		return fSandbox.Runtime() + "/Tovanik Cindral";
	}
	std::string
	ScriptLine3(const std::string& name) const
	{
		std::istringstream lines(ReadWholeFile(Folder() + "/" + name));
		std::string line;
		for (int i = 0; i < 3; i++)
			std::getline(lines, line);
		return line;
	}

	ProgramSandbox fSandbox;
	std::string fRecorder;
	std::string fRecord;
};

TEST_F(RunFilesTest, ArgumentsRunInOrderAndTheProgramEnds)
{
	TempFolder work, other;
	work.WriteFile("a.sh", "");
	work.WriteFile("sub/c.sh", "");
	std::string absolute = other.WriteFile("b.sh", "");

	ASSERT_EQ(Start(work.Path(), {"a.sh", absolute, "sub/c.sh"}, Env()), 0);

	EXPECT_EQ(ScriptLine3("1"), work.Path() + "/a.sh ");
	EXPECT_EQ(ScriptLine3("2"), absolute + " ");
	EXPECT_EQ(ScriptLine3("3"), work.Path() + "/sub/c.sh ");
	auto starts = Recorded(3);
	ASSERT_EQ(starts.size(), 3u);
	const char* titles[] = {"a.sh", "b.sh", "c.sh"};
	for (int i = 0; i < 3; i++) {
		std::vector<std::string> expected = {
			"-t", titles[i], Folder() + "/" + std::to_string(i + 1)};
		EXPECT_EQ(starts[(size_t)i], expected);
	}
	// The folder is inside one private to the user.
	struct stat st;
	EXPECT_EQ(stat(fSandbox.Runtime().c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A file opened from the file manager, which hands the program its path:
// the five-line script "1", the terminal titled with the name, the window's
// frame saved although it was never shown, and the program gone while the
// terminal still runs. No display is opened for a start with files.
TEST_F(RunFilesTest, TheRoadOfOneFile)
{
	TempFolder data;
	std::string file = data.WriteFile("tools/build.sh", "echo building\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	std::string slowTerminal = fSandbox.WriteFile(
		"bin/slow-terminal", "#!/bin/sh\n\"" + fRecorder + "\" \"$@\"\nsleep 60 </dev/null >/dev/null 2>&1\n", 0755);
	Environment env = Env();
	env.set["CINDRAL_TERMINAL"] = slowTerminal;
	env.set["DISPLAY"] = ":9999";

	// The start has returned while its terminal still runs: it does not
	// wait for the run.
	ASSERT_EQ(Start("/", {file}, env), 0);

	EXPECT_EQ(ReadWholeFile(Folder() + "/1"),
		"#!/bin/sh\ncd  &&\n" + file + " \nread -p \"\n(Press Enter to quit)\"\n");
	auto starts = Recorded(1);
	ASSERT_EQ(starts.size(), 1u);
	EXPECT_EQ(starts[0], (std::vector<std::string> {"-t", "build.sh", Folder() + "/1"}));
	int status;
	RunAndCapture("pgrep -f '" + slowTerminal + "' >/dev/null", &status);
	EXPECT_EQ(status, 0) << "the terminal should still run";
	RunAndCapture("pkill -f '" + slowTerminal + "'");

	std::string settings = ReadWholeFile(fSandbox.SettingsFile());
	EXPECT_EQ(settings.size(), 49u);
	EXPECT_EQ(settings.substr(0, 4), "1BOF");
}

// A start with files builds the main window, whose frame it saves, but
// never shows it: it opens no font file and neither the text nor the
// display module, with a display named or not, and the frame it stores is
// the one the fonts give. Fonts in a folder the build did not see are read
// (which shows the trace would see a font opened), and give the same frame.
TEST_F(RunFilesTest, AStartWithFilesOpensNoFontAndNoModule)
{
	std::string missing = MissingPrograms({"strace"});
	if (!missing.empty())
		GTEST_SKIP() << "missing: " << missing;
	int traced = 0;
	RunAndCapture("strace -o /dev/null true 2>&1", &traced);
	if (traced != 0)
		GTEST_SKIP() << "strace cannot trace processes here";
	std::string regular = std::string(CINDRAL_FONT_FOLDER) + "/DejaVuSans.ttf";
	if (ReadWholeFile(regular).empty())
		GTEST_SKIP() << "missing: " << regular << " (fonts-dejavu-core)";
	std::string fonts = fSandbox.Sub("fonts");
	RunAndCapture("mkdir '" + fonts + "' && cp '" + CINDRAL_FONT_FOLDER + "'/DejaVuSans*.ttf '"
		+ fonts + "'");
	TempFolder work;
	std::string file = work.WriteFile("a.sh", "");

	struct Case {
		const char* what;
		const char* display; // nullptr: none named
		bool otherFonts;
	};
	const Case cases[] = {
		{"no display", nullptr, false},
		{"a display named", ":9999", false},
		{"fonts the build did not see", nullptr, true},
	};
	std::string firstSettings;
	for (const Case& c : cases) {
		std::string settingsFolder = fSandbox.Sub("config/Tovanik");
		RemoveTree(settingsFolder);
		Environment env = Env();
		if (c.display != nullptr) {
			env.set["DISPLAY"] = c.display;
			env.unset = {"WAYLAND_DISPLAY"};
		}
		if (c.otherFonts)
			env.set["CINDRAL_FONT_DIR"] = fonts;
		// The leak checker of the sanitizer build cannot run under a tracer
		// and would end the traced program with status 1.
		const char* sanitizer = getenv("ASAN_OPTIONS");
		env.set["ASAN_OPTIONS"] =
			std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
		std::string trace = fSandbox.Sub("trace");
		ChildProcess child;
		ASSERT_TRUE(child.Start(
			{"strace", "-f", "-qq", "-o", trace, "-e", "trace=open,openat", kCindral, file}, env))
			<< child.Error();
		ASSERT_EQ(child.Wait(20000), 0) << c.what;
		ASSERT_EQ(Recorded(1).size(), 1u) << c.what;
		RemoveTree(fRecord);

		std::vector<std::string> fontsOpened, modulesOpened;
		std::istringstream lines(ReadWholeFile(trace));
		std::string line;
		bool any = false;
		while (std::getline(lines, line)) {
			any = any || line.find(kCindral) != std::string::npos;
			if (line.find(".ttf") != std::string::npos)
				fontsOpened.push_back(line);
			if (line.find("libcindral-") != std::string::npos
				|| line.find("libSDL") != std::string::npos)
				modulesOpened.push_back(line);
		}
		EXPECT_TRUE(any) << c.what << ": the trace shows nothing of the program";
		EXPECT_EQ(modulesOpened, std::vector<std::string>()) << c.what;
		if (c.otherFonts) {
			ASSERT_FALSE(fontsOpened.empty()) << c.what;
			EXPECT_NE(fontsOpened[0].find(fonts + "/DejaVuSans.ttf"), std::string::npos)
				<< fontsOpened[0];
		} else {
			EXPECT_EQ(fontsOpened, std::vector<std::string>()) << c.what;
		}

		std::string settings = ReadWholeFile(settingsFolder + "/Cindral/settings");
		EXPECT_EQ(settings.size(), 49u) << c.what;
		if (firstSettings.empty())
			firstSettings = settings;
		EXPECT_EQ(settings, firstSettings) << c.what;
	}
}

// A file the system cannot reach by its path is skipped with one line on
// stderr, never run as a cut or empty path; the files after it still run,
// and the start ends with status 1.
TEST_F(RunFilesTest, FilesThatCannotBeRunAreSkippedOneLineEach)
{
	TempFolder work;
	std::string absolute = work.WriteFile("b.sh", "");
	// Changes to argv[1], makes and enters argv[3] folders named argv[2]
	// there (the shell's cd cannot go beyond the path limit), runs the rest.
	const std::string deep =
		"import os, sys\n"
		"os.chdir(sys.argv[1])\n"
		"for _ in range(int(sys.argv[3])):\n"
		"    os.makedirs(sys.argv[2], exist_ok=True)\n"
		"    os.chdir(sys.argv[2])\n"
		"os.execv(sys.argv[4], sys.argv[4:])\n";
	const std::vector<std::string> sh = {"/bin/sh", "-c"};
	const std::vector<std::string> python = {"python3", "-c"};
	const std::string part(200, 'd');
	// The depth that brings the current folder just below the limit.
	const int below = (int)((4000 - work.Path().size()) / (part.size() + 1));
	struct Case {
		const char* what;
		std::vector<std::string> shell;
		std::string skipped;
		bool python;
	} cases[] = {
		{"the current folder removed",
			{"mkdir \"$1\" && cd \"$1\" && rmdir \"$1\" && shift && exec \"$@\"", "sh",
				work.Sub("gone")},
			"a.sh", false},
		{"a current folder longer than the system takes",
			{deep, work.Path(), part, std::to_string(below + 2)}, "a.sh", true},
		{"a relative name that makes the path too long",
			{deep, work.Path(), part, std::to_string(below)},
			std::string(180, 'e') + "/" + std::string(180, 'f') + "/a.sh", true},
		{"an argument longer than the system takes",
			{"cd \"$1\" && shift && exec \"$@\"", "sh", work.Path()},
			"/" + std::string(250, 'g') + "/" + std::string(5000, 'h') + ".sh", false},
		{"a file in a folder that does not exist",
			{"cd \"$1\" && shift && exec \"$@\"", "sh", work.Path()}, "/nonexistent/dir/a.sh",
			false},
	};
	for (const Case& c : cases) {
		RemoveTree(Folder());
		RunAndCapture("rm -f '" + fRecord + "'");
		std::vector<std::string> argv = c.python ? python : sh;
		argv.insert(argv.end(), c.shell.begin(), c.shell.end());
		argv.insert(argv.end(), {kCindral, c.skipped, absolute});
		std::string errorFile = fSandbox.Sub("stderr");
		ChildProcess child;
		ASSERT_TRUE(child.Start(argv, Env(), "", errorFile)) << c.what;
		EXPECT_EQ(child.Wait(20000), 1) << c.what;
		// The shell that starts the Terminal may add its own complaint
		// about a current folder it cannot read.
		std::string errors;
		std::istringstream lines(ReadWholeFile(errorFile));
		for (std::string line; std::getline(lines, line);) {
			if (line.find("getcwd") == std::string::npos)
				errors += line + "\n";
		}
		EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ": " << errors;
		EXPECT_EQ(errors.rfind("cindral: cannot run ", 0), 0u) << c.what << ": " << errors;
		// The line names the file, a long one by its two ends.
		std::string name = c.skipped.substr(c.skipped.rfind('/') + 1);
		EXPECT_NE(errors.find(name.substr(name.size() - std::min<size_t>(name.size(), 40))),
			std::string::npos)
			<< c.what << ": " << errors;
		EXPECT_LT(errors.size(), 300u) << c.what;
		auto starts = Recorded(1);
		ASSERT_EQ(starts.size(), 1u) << c.what;
		EXPECT_EQ(starts[0], (std::vector<std::string> {"-t", "b.sh", Folder() + "/1"})) << c.what;
		EXPECT_EQ(ScriptLine3("1"), absolute + " ") << c.what;
		EXPECT_EQ(ReadWholeFile(Folder() + "/2"), "") << c.what;
	}
	// Trees deeper than the path limit are beyond the usual removal.
	RunAndCapture("rm -rf '" + work.Sub(part) + "'");
}

TEST_F(RunFilesTest, RootLinksAndMissingFiles)
{
	TempFolder work;
	std::string target = work.WriteFile("target.sh", "");
	ASSERT_EQ(symlink(target.c_str(), work.Sub("link.sh").c_str()), 0);

	ASSERT_EQ(symlink(work.Sub("gone.sh").c_str(), work.Sub("dangling.sh").c_str()), 0);

	ASSERT_EQ(Start("/", {"etc/passwd"}, Env()), 0);
	EXPECT_EQ(ScriptLine3("1"), "/etc/passwd ");

	// A file that is not there opens no terminal only to say so: it is
	// skipped with one line, and the others still run.
	std::string errors;
	ASSERT_EQ(Start(work.Path(), {"missing.sh", "link.sh", "dangling.sh"}, Env(), &errors), 1);
	EXPECT_EQ(errors,
		"cindral: cannot run missing.sh: it does not exist\n"
		"cindral: cannot run dangling.sh: it is a link to a file that does not exist\n");
	EXPECT_EQ(ScriptLine3("2"), work.Path() + "/link.sh ");
	EXPECT_EQ(ReadWholeFile(Folder() + "/3"), "");
	auto starts = Recorded(2);
	ASSERT_EQ(starts.size(), 2u);
	EXPECT_EQ(starts[1][1], "link.sh");
}

// Named through a link to a deep folder, a file's real path can be longer
// than its name: one of 4095 bytes, the longest the system takes, runs;
// one of 4096 is skipped with its line rather than handed to a shell that
// cannot start it.
TEST_F(RunFilesTest, TheLongestPathTheSystemTakesRunsOneByteMoreIsSkipped)
{
	TempFolder work;
	const size_t leaf = 100;
	// A folder whose path leaves room for "/" and the leaf in 4095 bytes.
	std::string deep = work.Path();
	while (deep.size() < 4095 - 1 - leaf) {
		size_t part = std::min<size_t>(200, 4095 - 1 - leaf - deep.size() - 1);
		deep += "/" + std::string(part, 'd');
	}
	ASSERT_EQ(deep.size(), 4095 - 1 - leaf);
	int status = -1;
	RunAndCapture("mkdir -p '" + deep + "'", &status);
	ASSERT_EQ(status, 0);
	ASSERT_EQ(symlink(deep.c_str(), work.Sub("deep").c_str()), 0);
	const std::string fits(leaf, 'f'), over(leaf + 1, 'o');
	// From inside: the longer of the two paths is more than open() takes.
	RunAndCapture("cd '" + deep + "' && : > " + fits + " && : > " + over, &status);
	ASSERT_EQ(status, 0);

	// A short name that is itself a link to the longer path.
	ASSERT_EQ(symlink(("deep/" + over).c_str(), work.Sub("far.sh").c_str()), 0);

	std::string errors;
	EXPECT_EQ(Start(work.Path(), {"deep/" + fits, "deep/" + over, "far.sh"}, Env(), &errors), 1);
	EXPECT_EQ(ScriptLine3("1"), deep + "/" + fits + " ");
	EXPECT_EQ(ReadWholeFile(Folder() + "/2"), "") << "the longer path was run";
	EXPECT_EQ(errors,
		"cindral: cannot run deep/" + over + ": its path is longer than the system allows\n"
		"cindral: cannot run far.sh: its path is longer than the system allows\n");
	EXPECT_EQ(Recorded(1).size(), 1u);
	RunAndCapture("rm -rf '" + work.Path() + "'/*");
}

// A link or a file in place of the folder is refused; so is the user's own
// folder in the temporary folder (where there is no private runtime
// folder) when it is not safe, for anyone could have made it first.
// What launchers pass: a file:// address of this machine runs the file it
// names; other addresses are refused with a line; a name that only looks
// like an address but is a file in the current folder is that file.
TEST_F(RunFilesTest, AddressesRunAsTheirFilesOrAreRefused)
{
	TempFolder work;
	std::string spaced = work.WriteFile("my script.sh", "");
	std::string lookalike = work.WriteFile("http:/example.sh", "");
	std::string errors;
	ASSERT_EQ(Start(work.Path(),
				  {"file://" + work.Path() + "/my%20script.sh", "https://example.org/x.sh",
					  "file://localhost" + work.Path() + "/my%20scrip%74.sh", "http://example.sh",
					  "file://elsewhere" + spaced},
				  Env(), &errors),
		1);
	EXPECT_EQ(errors,
		"cindral: cannot run https://example.org/x.sh: it is an address, not a file (only "
		"file:// addresses can be run)\n"
		"cindral: cannot run file://elsewhere"
			+ spaced + ": it is on another machine (elsewhere); only files of this machine can be run\n");
	EXPECT_EQ(ScriptLine3("1"), work.Path() + "/my\\ script.sh ");
	EXPECT_EQ(ScriptLine3("2"), work.Path() + "/my\\ script.sh ");
	EXPECT_EQ(ScriptLine3("3"), lookalike + " ");
	EXPECT_EQ(ReadWholeFile(Folder() + "/4"), "");
	EXPECT_EQ(Recorded(3).size(), 3u);
}

TEST_F(RunFilesTest, UnsafeTemporaryFolderIsRefused)
{
	TempFolder work;
	work.WriteFile("a.sh", "");
	struct Case {
		const char* what;
		void (*make)(const std::string& folder);
		bool own = false;
	} cases[] = {
		{"a plain file",
			[](const std::string& folder) {
				FILE* file = fopen(folder.c_str(), "w");
				fclose(file);
			}},
		{"a link to a folder",
			[](const std::string& folder) {
				mkdir((folder + ".real").c_str(), 0700);
				ASSERT_EQ(symlink((folder + ".real").c_str(), folder.c_str()), 0);
			}},
		{"an own folder others can write",
			[](const std::string& folder) {
				mkdir(folder.c_str(), 0700);
				chmod(folder.c_str(), 0777);
			},
			true},
		// Each bit alone is enough to refuse it.
		{"an own folder only others can enter",
			[](const std::string& folder) {
				mkdir(folder.c_str(), 0700);
				chmod(folder.c_str(), 0701);
			},
			true},
		{"an own folder its group can write",
			[](const std::string& folder) {
				mkdir(folder.c_str(), 0700);
				chmod(folder.c_str(), 0720);
			},
			true},
		{"an own folder of someone else",
			[](const std::string& folder) {
				mkdir(folder.c_str(), 0700);
				if (chown(folder.c_str(), 65534, 65534) != 0)
					rmdir(folder.c_str());
			},
			true},
	};
	for (const Case& c : cases) {
		std::string own = fSandbox.Tmp() + "/cindral-" + std::to_string(geteuid());
		std::string folder = c.own ? own : Folder();
		RemoveTree(Folder());
		RemoveTree(own);
		RemoveTree(folder + ".real");
		c.make(folder);
		struct stat st;
		if (std::string(c.what) == "an own folder of someone else"
			&& stat(folder.c_str(), &st) != 0) {
			printf("skipped %s: cannot give a folder away without root\n", c.what);
			continue;
		}
		Environment env = Env();
		if (c.own) {
			env.set.erase("XDG_RUNTIME_DIR");
			env.unset.push_back("XDG_RUNTIME_DIR");
		}
		std::string errors;
		EXPECT_EQ(Start(work.Path(), {"a.sh"}, env, &errors), 255) << c.what;
		EXPECT_NE(errors.find(folder + " ("), std::string::npos) << c.what << ": " << errors;
		EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
		EXPECT_TRUE(Recorded().empty()) << c.what;
	}
}

TEST_F(RunFilesTest, TwoStartsAtOnceNeverShareAScript)
{
	TempFolder work;
	std::vector<std::string> first, second;
	for (int i = 0; i < 30; i++) {
		first.push_back(work.WriteFile("first" + std::to_string(i) + ".sh", ""));
		second.push_back(work.WriteFile("second" + std::to_string(i) + ".sh", ""));
	}
	auto start = [&](const std::vector<std::string>& files, ChildProcess* child) {
		std::vector<std::string> argv = {kCindral};
		argv.insert(argv.end(), files.begin(), files.end());
		ASSERT_TRUE(child->Start(argv, Env()));
	};
	ChildProcess a, b;
	start(first, &a);
	start(second, &b);
	EXPECT_EQ(a.Wait(30000), 0);
	EXPECT_EQ(b.Wait(30000), 0);

	std::multiset<std::string> runs;
	std::set<std::string> scripts;
	for (const auto& args : Recorded(60)) {
		ASSERT_EQ(args.size(), 3u);
		scripts.insert(args[2]);
		runs.insert(ScriptLine3(args[2].substr(Folder().size() + 1)));
	}
	EXPECT_EQ(scripts.size(), 60u);
	for (const auto& files : {first, second}) {
		for (const std::string& file : files)
			EXPECT_EQ(runs.count(file + " "), 1u) << file;
	}
	for (int i = 1; i <= 60; i++)
		EXPECT_EQ(scripts.count(Folder() + "/" + std::to_string(i)), 1u) << i;
}

TEST_F(RunFilesTest, FailureToCreateAScriptEndsTheRun)
{
	// A folder without write permission stops only a user who is not root,
	// so as root the program runs as nobody, in a place nobody can reach.
	bool root = geteuid() == 0;
	char pattern[] = "/tmp/cindral-nobody-XXXXXX";
	std::string base = root ? mkdtemp(pattern) : fSandbox.Path();
	chmod(base.c_str(), 0755);
	uid_t user = root ? 65534 : geteuid();
	std::string tmp = base + "/tmp", own = tmp + "/cindral-" + std::to_string(user),
				folder = own + "/Tovanik Cindral";
	mkdir(tmp.c_str(), 0755);
	mkdir(own.c_str(), 0700);
	mkdir(folder.c_str(), 0700);
	FILE* file = fopen((base + "/a.sh").c_str(), "w");
	fclose(file);
	if (root) {
		if (FindProgram("setpriv").empty())
			GTEST_SKIP() << "running as root without setpriv (util-linux)";
		ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
		ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
	}
	chmod(folder.c_str(), 0500);

	Environment env = Env();
	env.set["TMPDIR"] = tmp;
	env.set.erase("XDG_RUNTIME_DIR");
	env.unset.push_back("XDG_RUNTIME_DIR");
	std::vector<std::string> argv;
	if (root)
		argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
	argv.insert(argv.end(), {kCindral, base + "/a.sh", base + "/a.sh"});
	std::string errorFile = fSandbox.Sub("stderr");
	ChildProcess child;
	ASSERT_TRUE(child.Start(argv, env, "", errorFile)) << child.Error();
	EXPECT_EQ(child.Wait(20000), 255);
	std::string errors = ReadWholeFile(errorFile);
	EXPECT_NE(errors.find("wrapper script"), std::string::npos) << errors;
	EXPECT_TRUE(Recorded().empty());
	if (root)
		RemoveTree(base);
}

// A wrapper cut short could name another program with what is left of the
// path: a script that was not written whole is removed, no Terminal starts,
// and the start ends with one line and status 255. Two ways to run short:
// a file size limit, and (as root) a full disk.
TEST_F(RunFilesTest, AWrapperNotWrittenWholeIsNeverRun)
{
	TempFolder work;
	std::string file = work.WriteFile("a long name for a script.sh", "");
	if (FindProgram("prlimit").empty())
		GTEST_SKIP() << "prlimit (util-linux) is not installed";

	Unmounting full;
	struct Case {
		const char* what;
		bool fullDisk;
	} cases[] = {{"a file size limit of 20 bytes", false}, {"a full disk", true}};
	for (const Case& c : cases) {
		Environment env = Env();
		std::vector<std::string> argv = {kCindral, file};
		std::string folder = Folder();
		if (c.fullDisk) {
			if (geteuid() != 0) {
				printf("skipped %s: mounting a small disk needs root\n", c.what);
				continue;
			}
			full.at = fSandbox.Sub("full");
			mkdir(full.at.c_str(), 0700);
			int status;
			std::string output = RunAndCapture(
				"mount -t tmpfs -o size=64k,mode=0700 tmpfs '" + full.at + "' 2>&1", &status);
			ASSERT_EQ(status, 0) << output;
			folder = full.at + "/Tovanik Cindral";
			ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
			RunAndCapture("dd if=/dev/zero of='" + full.at + "/fill' bs=4k 2>/dev/null");
			output = RunAndCapture("df --output=avail -B1 '" + full.at + "' | tail -1");
			ASSERT_EQ(strtol(output.c_str(), nullptr, 10), 0) << output;
			env.set["XDG_RUNTIME_DIR"] = full.at;
		} else {
			// The limit holds for every file the program writes, its
			// stderr too: that goes through a pipe.
			argv.insert(argv.begin(),
				{"bash", "-c",
					"set -o pipefail; prlimit --fsize=20 \"$@\" 2>&1 >/dev/null | cat >&2", "sh"});
		}
		std::string errorFile = fSandbox.Sub("stderr");
		ChildProcess child;
		ASSERT_TRUE(child.Start(argv, env, "", errorFile)) << child.Error();
		EXPECT_EQ(child.Wait(20000), 255) << c.what;
		std::string errors = ReadWholeFile(errorFile);
		EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ": " << errors;
		EXPECT_NE(errors.find("cannot write the whole wrapper script: " + folder + "/1"),
			std::string::npos)
			<< c.what << ": " << errors;
		struct stat st;
		EXPECT_NE(lstat((folder + "/1").c_str(), &st), 0) << c.what << ": the cut script stayed";
		EXPECT_TRUE(Recorded().empty()) << c.what;
	}
}

// A temporary folder whose path would break out of the Terminal command's
// double quotes (the rest of it then runs as shell text) is refused with
// one line; nothing of it runs.
TEST_F(RunFilesTest, ATemporaryFolderTheCommandCannotCarryIsRefused)
{
	TempFolder work;
	std::string file = work.WriteFile("a.sh", "");
	for (const char* odd :
		{"x\\\";touch pwned;:\\\"", "x\";touch pwned;:\"", "x`touch pwned`", "x$(touch pwned)"}) {
		std::string tmp = work.Sub(odd);
		ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0) << odd;
		Environment env = Env();
		env.set["TMPDIR"] = tmp;
		env.set.erase("XDG_RUNTIME_DIR");
		env.unset.push_back("XDG_RUNTIME_DIR");
		std::string errors;
		EXPECT_EQ(Start(work.Path(), {"a.sh"}, env, &errors), 255) << odd;
		EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
		EXPECT_NE(errors.find(tmp + "/cindral-"), std::string::npos) << errors;
		EXPECT_NE(errors.find("cannot carry"), std::string::npos) << errors;
		struct stat st;
		EXPECT_NE(stat(work.Sub("pwned").c_str(), &st), 0) << odd;
		EXPECT_TRUE(Recorded().empty()) << odd;
	}
}
