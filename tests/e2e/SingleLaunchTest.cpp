// The real program, started again and again as a user starts it: files
// opened while it runs go to the running instance, which keeps its window;
// many starts at once run every file exactly once; a killed instance
// blocks nobody; two first starts agree on one instance. The terminal is
// a recorder that writes which instance ran which file.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Record {
	std::string mark;   // which start's environment the terminal had
	std::string title;  // the file's name
	std::string script; // the wrapper script
};

}

class SingleLaunchTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		fRecorder = fSandbox.WriteFile("bin/recorder",
			"#!/bin/sh\n"
			"printf '%s\\037%s\\037%s\\n' \"$MARK\" \"$2\" \"$3\" >> \"$RECORD\"\n",
			0755);
		fRecord = fSandbox.Sub("record");
		// A runtime folder of this test's own, so that no instance of
		// another test (or of the user) is found.
		ASSERT_EQ(mkdir(fSandbox.Sub("work").c_str(), 0700), 0);
	}

	Environment
	Env(const std::string& mark, bool headless = true) const
	{
		const char* display = getenv("DISPLAY");
		Environment env = fSandbox.Env(headless || display == nullptr ? "" : display);
		env.set["CINDRAL_TERMINAL"] = fRecorder;
		env.set["RECORD"] = fRecord;
		env.set["MARK"] = mark;
		if (headless)
			env.set["CINDRAL_DISPLAY"] = "headless";
		return env;
	}

	// Starts the program in `cwd` with `args`, without waiting. A start
	// with files shows no window: it gets no headless display, where the
	// box it shows for a file it could not run would wait for ever.
	std::unique_ptr<ChildProcess>
	Launch(
		const std::vector<std::string>& args, const Environment& given, const std::string& cwd = "")
	{
		Environment env = given;
		if (!args.empty() && env.set.erase("CINDRAL_DISPLAY") > 0)
			env.unset.push_back("CINDRAL_DISPLAY");
		std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh",
			cwd.empty() ? fSandbox.Sub("work") : cwd, kCindral};
		argv.insert(argv.end(), args.begin(), args.end());
		auto child = std::make_unique<ChildProcess>();
		EXPECT_TRUE(child->Start(argv, env, "", fSandbox.Sub("stderr-" + env.set.at("MARK"))))
			<< child->Error();
		return child;
	}

	// Whether something listens on a socket in the runtime folder: the
	// socket of a killed instance is there too, but takes no connection.
	bool
	InstanceListens() const
	{
		bool listens = false;
		DIR* folder = opendir(fSandbox.Runtime().c_str());
		if (folder == nullptr)
			return false;
		while (dirent* entry = readdir(folder)) {
			std::string name = entry->d_name;
			if (name.size() < 7 || name.compare(name.size() - 7, 7, ".socket") != 0)
				continue;
			sockaddr_un address = {};
			address.sun_family = AF_UNIX;
			std::string path = fSandbox.Runtime() + "/" + name;
			snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
			int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
			listens = listens || connect(fd, (sockaddr*)&address, sizeof(address)) == 0;
			close(fd);
		}
		closedir(folder);
		return listens;
	}

	// Starts an instance without files and waits until it takes requests:
	// first until it listens (so that the probe cannot become the instance
	// instead), then until a start without files is answered, which only
	// an instance that settled does.
	std::unique_ptr<ChildProcess>
	StartInstance(bool headless = true)
	{
		auto instance = Launch({}, Env("instance", headless));
		EXPECT_TRUE(Eventually([&] { return InstanceListens() || !instance->Running(); }));
		auto probe = Launch({}, Env("probe", headless));
		EXPECT_EQ(probe->Wait(15000), 0) << "a start without files did not hand over: "
										 << ReadWholeFile(fSandbox.Sub("stderr-probe"));
		EXPECT_TRUE(instance->Running()) << ReadWholeFile(fSandbox.Sub("stderr-instance"));
		return instance;
	}

	std::vector<Record>
	Records() const
	{
		std::vector<Record> records;
		std::istringstream lines(ReadWholeFile(fRecord));
		std::string line;
		while (std::getline(lines, line)) {
			std::vector<std::string> fields;
			size_t start = 0, end;
			while ((end = line.find('\037', start)) != std::string::npos) {
				fields.push_back(line.substr(start, end - start));
				start = end + 1;
			}
			fields.push_back(line.substr(start));
			records.push_back({fields[0], fields.size() > 1 ? fields[1] : "",
				fields.size() > 2 ? fields[2] : ""});
		}
		return records;
	}

	bool
	WaitForRecords(size_t count) const
	{
		return Eventually([&] { return Records().size() >= count; });
	}

	std::string
	File(const std::string& name)
	{
		return fSandbox.WriteFile("work/" + name, "echo " + name + "\n", 0755);
	}

	// An instance with its window on an X server of the test's own, which
	// later starts find through DISPLAY: fServer, fInstance, fWindow.
	// Skips when the server or one of `tools` is missing.
	void
	StartOnServer(const std::vector<std::string>& tools)
	{
		std::string missing = Xvfb::MissingTools(true) + MissingPrograms(tools);
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		fServer = std::make_unique<Xvfb>(true);
		ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
		setenv("DISPLAY", fServer->Display().c_str(), 1);
		fInstance = StartInstance(false);
		fWindow = fServer->FindWindow("^Cindral$");
		ASSERT_FALSE(fWindow.empty()) << "no window";
	}

	ProgramSandbox fSandbox;
	std::string fRecorder;
	std::string fRecord;
	std::unique_ptr<Xvfb> fServer;
	std::unique_ptr<ChildProcess> fInstance;
	std::string fWindow;
};

TEST_F(SingleLaunchTest, FilesOpenedWhileWindowIsShownRunInTheInstance)
{
	StartOnServer({"xmessage"});
	if (IsSkipped() || HasFatalFailure())
		return;
	Xvfb& server = *fServer;
	auto& instance = fInstance;
	std::string window = fWindow;

	// A relative name, from another folder than the instance's.
	File("sub/a.sh");
	auto later = Launch({"a.sh"}, Env("later", false), fSandbox.Sub("work/sub"));
	EXPECT_EQ(later->Wait(15000), 0);
	ASSERT_TRUE(WaitForRecords(1));
	std::vector<Record> records = Records();
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].mark, "instance");
	EXPECT_EQ(records[0].title, "a.sh");
	EXPECT_NE(
		ReadWholeFile(records[0].script).find(fSandbox.Sub("work/sub/a.sh")), std::string::npos)
		<< ReadWholeFile(records[0].script);

	EXPECT_TRUE(instance->Running()) << "the instance quit";
	EXPECT_EQ(server.FindWindow("^Cindral$", 2000), window) << "the window did not stay";

	// Another window takes the focus; a start without files brings ours
	// back to the front, and opens no second one.
	ChildProcess other;
	ASSERT_TRUE(other.Start({"xmessage", "-name", "other", "other"}, {}));
	std::string otherWindow = server.FindWindow("^other$");
	ASSERT_FALSE(otherWindow.empty());
	// Whether the window manager focuses a new window by itself depends on
	// timing; ask it to.
	ASSERT_TRUE(Eventually(
		[&] {
			server.Run({"xdotool", "windowactivate", "--sync", otherWindow});
			return server.Run({"xdotool", "getactivewindow"}) != window + "\n";
		}))
		<< "the other window never took the focus";
	auto again = Launch({}, Env("again", false));
	EXPECT_EQ(again->Wait(15000), 0);
	EXPECT_TRUE(Eventually(
		[&] {
			return server.Run({"xdotool", "getactivewindow"}) == window + "\n";
		}))
		<< "the window was not brought to the front";
	EXPECT_EQ(
		server.Run({"xdotool", "search", "--onlyvisible", "--name", "^Cindral$"}), window + "\n");

	// Minimised, it comes back as well: shown, raised and focused.
	server.Run({"xdotool", "windowminimize", "--sync", window});
	auto hidden = [&] {
		return server.Run({"xprop", "-id", window, "_NET_WM_STATE"}).find("_NET_WM_STATE_HIDDEN")
			!= std::string::npos;
	};
	ASSERT_TRUE(Eventually(hidden)) << "the window was not minimised";
	auto third = Launch({}, Env("third", false));
	EXPECT_EQ(third->Wait(15000), 0);
	EXPECT_TRUE(Eventually([&] { return !hidden(); })) << "the window stayed minimised";
	EXPECT_TRUE(Eventually(
		[&] {
			return server.Run({"xdotool", "getactivewindow"}) == window + "\n";
		}))
		<< "the window was not focused";
	EXPECT_TRUE(instance->Running());
	other.Stop();
	instance->Stop();
	unsetenv("DISPLAY");
}

// With an instance that runs, and with none (then the first starts become
// instances that quit after their own files and refuse the rest): either
// way every file runs exactly once and every start ends with status 0.
TEST_F(SingleLaunchTest, FiftyStartsAtOnceRunEveryFileOnce)
{
	const int kStarts = 50;
	for (bool withInstance : {true, false}) {
		SCOPED_TRACE(withInstance ? "instance running" : "no instance");
		unlink(fRecord.c_str());
		std::unique_ptr<ChildProcess> instance;
		if (withInstance)
			instance = StartInstance();

		std::vector<std::unique_ptr<ChildProcess>> starts;
		for (int i = 0; i < kStarts; i++) {
			std::string name = "f" + std::to_string(i) + ".sh";
			starts.push_back(Launch({File(name)}, Env("start" + std::to_string(i))));
		}
		for (int i = 0; i < kStarts; i++)
			EXPECT_EQ(starts[i]->Wait(30000), 0) << "start " << i;

		ASSERT_TRUE(WaitForRecords(kStarts)) << Records().size() << " of " << kStarts;
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		std::map<std::string, int> runs;
		for (const Record& record : Records()) {
			runs[record.title]++;
			if (withInstance) {
				EXPECT_EQ(record.mark, "instance") << record.title;
			}
		}
		EXPECT_EQ(runs.size(), (size_t)kStarts);
		for (const auto& run : runs)
			EXPECT_EQ(run.second, 1) << run.first;
		if (withInstance) {
			EXPECT_TRUE(instance->Running());
			instance->Stop();
		}
	}
}

TEST_F(SingleLaunchTest, KilledInstanceDoesNotBlockTheNextStart)
{
	auto instance = StartInstance();
	kill(instance->Pid(), SIGKILL);
	ASSERT_EQ(instance->Wait(5000), 128 + SIGKILL);
	// What the killed instance left behind.
	bool socketLeft = false;
	if (DIR* folder = opendir(fSandbox.Runtime().c_str())) {
		while (dirent* entry = readdir(folder))
			socketLeft =
				socketLeft || std::string(entry->d_name).find(".socket") != std::string::npos;
		closedir(folder);
	}
	EXPECT_TRUE(socketLeft);

	// A start that waited for the dead instance would still be trying to
	// reach it when the wait ends.
	auto later = Launch({File("after.sh")}, Env("later"));
	EXPECT_EQ(later->Wait(5000), 0);
	EXPECT_EQ(ReadWholeFile(fSandbox.Sub("stderr-later")), "");
	ASSERT_TRUE(WaitForRecords(1));
	EXPECT_EQ(Records()[0].title, "after.sh");
	EXPECT_EQ(Records()[0].mark, "later");
	// And the next start without files is a working instance again.
	StartInstance()->Stop();
}

TEST_F(SingleLaunchTest, TwoFirstStartsAgreeOnOneInstance)
{
	auto first = Launch({}, Env("first"));
	auto second = Launch({}, Env("second"));
	ASSERT_TRUE(Eventually([&] { return !first->Running() || !second->Running(); }))
		<< "both still run";
	ChildProcess* gone = first->Running() ? second.get() : first.get();
	ChildProcess* stays = first->Running() ? first.get() : second.get();
	EXPECT_EQ(gone->Wait(1000), 0);
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	EXPECT_TRUE(stays->Running());

	// The one that stayed is the instance.
	File("check.sh");
	auto later = Launch({"check.sh"}, Env("later"));
	EXPECT_EQ(later->Wait(15000), 0);
	ASSERT_TRUE(WaitForRecords(1));
	EXPECT_EQ(Records()[0].mark, stays == first.get() ? "first" : "second");
	stays->Stop();
}

// The socket lives in the runtime folder when it is the user's private
// one, else in a private folder in the temp folder; when neither can be
// had, every start runs on its own and says so.
TEST_F(SingleLaunchTest, SocketFolder)
{
	const std::string fallback = "tmp/cindral-launch-" + std::to_string(geteuid());
	struct {
		const char* name;
		bool setRuntime;
		mode_t runtimeMode;
		mode_t fallbackMode;      // 0: not made beforehand
		const char* socketFolder; // nullptr: no single launch
	} cases[] = {
		{"private runtime folder", true, 0700, 0, "run"},
		{"no runtime folder", false, 0700, 0, "fallback"},
		{"runtime folder open to others", true, 0755, 0, "fallback"},
		{"fallback open to others", false, 0700, 0777, nullptr},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		RemoveTree(fSandbox.Tmp());
		ASSERT_EQ(mkdir(fSandbox.Tmp().c_str(), 0700), 0);
		RemoveTree(fSandbox.Runtime());
		ASSERT_EQ(mkdir(fSandbox.Runtime().c_str(), 0700), 0);
		chmod(fSandbox.Runtime().c_str(), c.runtimeMode);
		if (c.fallbackMode != 0) {
			ASSERT_EQ(mkdir(fSandbox.Sub(fallback).c_str(), 0700), 0);
			chmod(fSandbox.Sub(fallback).c_str(), c.fallbackMode);
		}
		unlink(fRecord.c_str());

		Environment instanceEnv = Env("instance");
		Environment laterEnv = Env("later");
		if (!c.setRuntime) {
			instanceEnv.set.erase("XDG_RUNTIME_DIR");
			instanceEnv.unset.push_back("XDG_RUNTIME_DIR");
			laterEnv.set.erase("XDG_RUNTIME_DIR");
			laterEnv.unset.push_back("XDG_RUNTIME_DIR");
		}
		auto instance = Launch({}, instanceEnv);
		std::string folder = c.socketFolder == nullptr
			? ""
			: std::string(c.socketFolder) == "run" ? fSandbox.Runtime() : fSandbox.Sub(fallback);
		auto hasSocket = [&] {
			DIR* dir = opendir(folder.c_str());
			bool found = false;
			while (dir != nullptr && !found) {
				dirent* entry = readdir(dir);
				if (entry == nullptr)
					break;
				found = std::string(entry->d_name).find(".socket") != std::string::npos;
			}
			if (dir != nullptr)
				closedir(dir);
			return found;
		};
		if (c.socketFolder != nullptr)
			EXPECT_TRUE(Eventually(hasSocket)) << "no socket in " << folder;
		else
			std::this_thread::sleep_for(std::chrono::milliseconds(500));

		auto later = Launch({File("where.sh")}, laterEnv);
		EXPECT_EQ(later->Wait(15000), 0);
		ASSERT_TRUE(WaitForRecords(1));
		EXPECT_EQ(Records()[0].mark, c.socketFolder != nullptr ? "instance" : "later");
		if (c.socketFolder == nullptr) {
			EXPECT_NE(ReadWholeFile(fSandbox.Sub("stderr-later")).find("separate instance"),
				std::string::npos);
		}
		EXPECT_TRUE(instance->Running());
		instance->Stop();
	}
}

namespace {

std::vector<std::string>
Lines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

// The folders named `name` under `root`, however deep.
void
FindFolders(const std::string& root, const std::string& name, std::vector<std::string>* found)
{
	DIR* folder = opendir(root.c_str());
	if (folder == nullptr)
		return;
	while (dirent* entry = readdir(folder)) {
		std::string leaf = entry->d_name;
		if (leaf == "." || leaf == "..")
			continue;
		std::string path = root + "/" + leaf;
		struct stat st;
		if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
			continue;
		if (leaf == name)
			found->push_back(path);
		else
			FindFolders(path, name, found);
	}
	closedir(folder);
}

}

// A stopped instance (Ctrl+Z in its shell) takes nothing: every start that
// waited runs its own file, once, and says why; when the instance goes on
// it honours the withdrawals and takes new files again.
TEST_F(SingleLaunchTest, StoppedInstanceLeavesTheFilesToTheirStarts)
{
	auto instance = StartInstance();
	ASSERT_EQ(kill(instance->Pid(), SIGSTOP), 0);
	const int kStarts = 5;
	std::vector<std::unique_ptr<ChildProcess>> starts;
	for (int i = 0; i < kStarts; i++) {
		std::string mark = "stopped" + std::to_string(i);
		starts.push_back(Launch({File(mark + ".sh")}, Env(mark)));
	}
	for (int i = 0; i < kStarts; i++) {
		std::string mark = "stopped" + std::to_string(i);
		EXPECT_EQ(starts[i]->Wait(60000), 0) << ReadWholeFile(fSandbox.Sub("stderr-" + mark));
		EXPECT_EQ(Lines(ReadWholeFile(fSandbox.Sub("stderr-" + mark))),
			std::vector<std::string> {"cindral: the running instance does not answer; running the"
									  " files here"});
	}
	ASSERT_EQ(kill(instance->Pid(), SIGCONT), 0);

	// Its queue holds the withdrawn requests ahead of this one.
	auto after = Launch({File("after.sh")}, Env("after"));
	EXPECT_EQ(after->Wait(30000), 0) << ReadWholeFile(fSandbox.Sub("stderr-after"));
	ASSERT_TRUE(WaitForRecords(kStarts + 1)) << Records().size();
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	std::map<std::string, std::vector<std::string>> runs;
	for (const Record& record : Records())
		runs[record.title].push_back(record.mark);
	EXPECT_EQ(runs.size(), (size_t)kStarts + 1);
	for (int i = 0; i < kStarts; i++) {
		std::string mark = "stopped" + std::to_string(i);
		EXPECT_EQ(runs[mark + ".sh"], std::vector<std::string> {mark});
	}
	EXPECT_EQ(runs["after.sh"], std::vector<std::string> {"instance"});
	EXPECT_TRUE(instance->Running());
	instance->Stop();
}

// kill -9 of an instance busy with many starts' files, at several moments:
// every file runs exactly once, or its start names it as one that may or
// may not have run and ends with a non-zero status; a start with no such
// file ends with 0.
TEST_F(SingleLaunchTest, KilledInstanceLosesNoFile)
{
	const int kStarts = 8, kFiles = 10;
	for (int killAfter : {1, 20, 50}) {
		SCOPED_TRACE("killed after " + std::to_string(killAfter) + " records");
		unlink(fRecord.c_str());
		auto instance = StartInstance();
		std::vector<std::unique_ptr<ChildProcess>> starts;
		std::vector<std::vector<std::string>> files(kStarts);
		for (int i = 0; i < kStarts; i++) {
			std::vector<std::string> args;
			for (int j = 0; j < kFiles; j++) {
				std::string name = "k" + std::to_string(killAfter) + "-" + std::to_string(i) + "-"
					+ std::to_string(j) + ".sh";
				files[i].push_back(name);
				args.push_back(File(name));
			}
			starts.push_back(Launch(args, Env("kill" + std::to_string(i))));
		}
		Eventually([&] { return Records().size() >= (size_t)killAfter; });
		kill(instance->Pid(), SIGKILL);
		EXPECT_EQ(instance->Wait(10000), 128 + SIGKILL);

		size_t mayHaveRun = 0;
		std::vector<std::string> unknown;
		for (int i = 0; i < kStarts; i++) {
			int status = starts[i]->Wait(60000);
			std::string errors = ReadWholeFile(fSandbox.Sub("stderr-kill" + std::to_string(i)));
			bool named = false;
			for (const std::string& line : Lines(errors)) {
				if (line.find("may or may not have run") == std::string::npos)
					continue;
				named = true;
				for (const std::string& name : files[i]) {
					if (line.find("/" + name + ";") != std::string::npos)
						unknown.push_back(name);
				}
			}
			if (named)
				EXPECT_EQ(status, 1) << errors;
			else
				EXPECT_EQ(status, 0) << errors;
		}
		mayHaveRun = unknown.size();
		size_t total = (size_t)kStarts * kFiles;
		ASSERT_TRUE(WaitForRecords(total - mayHaveRun))
			<< Records().size() << " of " << total - mayHaveRun;
		std::this_thread::sleep_for(std::chrono::milliseconds(500));
		std::map<std::string, int> runs;
		for (const Record& record : Records())
			runs[record.title]++;
		for (const auto& names : files) {
			for (const std::string& name : names) {
				bool isUnknown = false;
				for (const std::string& one : unknown)
					isUnknown = isUnknown || one == name;
				if (isUnknown)
					EXPECT_LE(runs[name], 1) << name;
				else
					EXPECT_EQ(runs[name], 1) << name;
			}
		}
		// Whoever became the instance after the kill has quit with its files.
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
}

// The instance's folder for wrapper scripts has gone (the instance still
// holds the removed one; the start makes a new one): the handed-over file
// cannot run there, and its start says so in one line and fails instead
// of ending as if it had run.
TEST_F(SingleLaunchTest, FileThatFailsInTheInstanceIsReported)
{
	auto instance = StartInstance();
	std::vector<std::string> folders;
	FindFolders(fSandbox.Tmp(), "Tovanik Cindral", &folders);
	FindFolders(fSandbox.Runtime(), "Tovanik Cindral", &folders);
	ASSERT_FALSE(folders.empty()) << "the instance made no folder for wrapper scripts";
	for (const std::string& folder : folders)
		RemoveTree(folder);

	std::string file = File("doomed.sh");
	auto later = Launch({file}, Env("later"));
	int status = later->Wait(30000);
	std::vector<std::string> errors = Lines(ReadWholeFile(fSandbox.Sub("stderr-later")));
	EXPECT_EQ(status, 1);
	ASSERT_EQ(errors.size(), 1u) << ReadWholeFile(fSandbox.Sub("stderr-later"));
	EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
	EXPECT_NE(errors[0].find("could not run"), std::string::npos) << errors[0];
	EXPECT_NE(instance->Wait(10000), ChildProcess::kTimedOut) << "the instance went on";
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	EXPECT_TRUE(Records().empty()) << Records()[0].title;
}

// Seen from a file manager, a file the instance ended on is shown in a box
// too, and the start's status follows the box's close.
TEST_F(SingleLaunchTest, AFileTheInstanceEndedOnIsShownInABox)
{
	StartOnServer({});
	if (IsSkipped() || HasFatalFailure())
		return;
	std::vector<std::string> folders;
	FindFolders(fSandbox.Tmp(), "Tovanik Cindral", &folders);
	FindFolders(fSandbox.Runtime(), "Tovanik Cindral", &folders);
	for (const std::string& folder : folders)
		RemoveTree(folder);

	std::string file = File("doomed.sh");
	auto later = Launch({file}, Env("later", false));
	// The box is the start's own window (the instance's, of the same name
	// whatever its case, goes with the instance).
	EXPECT_NE(ChildProcess::kTimedOut, fInstance->Wait(kHangMs));
	std::string box;
	Eventually([&] {
		std::istringstream ids(fServer->Run(
			{"xdotool", "search", "--onlyvisible", "--pid", std::to_string(later->Pid())}));
		return std::getline(ids, box) || !later->Running();
	});
	ASSERT_NE("", box) << ReadWholeFile(fSandbox.Sub("stderr-later")) << fServer->WindowTree();
	EXPECT_EQ("cindral", fServer->WindowName(box));
	EXPECT_TRUE(later->Running());
	EXPECT_EQ("cindral: the running instance could not run " + file + " and quit\n",
		ReadWholeFile(fSandbox.Sub("stderr-later")));
	EXPECT_TRUE(fServer->PressUntilGone(box, "Return"));
	EXPECT_EQ(1, later->Wait(kHangMs));
	EXPECT_TRUE(Records().empty());
}

// Two starts with different terminals on one instance: each file opens in
// its own start's terminal, found through its own PATH; a start on another
// display does not reach the instance at all.
TEST_F(SingleLaunchTest, FilesRunWithTheirStartsEnvironment)
{
	// Stand-ins for terminals, each writing its own mark.
	std::string terminalA = fSandbox.WriteFile("bin/terminal-a",
		"#!/bin/sh\nprintf 'a\\037%s\\037%s\\n' \"$2\" \"$3\" >> \"$RECORD\"\n", 0755);
	fSandbox.WriteFile("bin-b/terminal-b",
		"#!/bin/sh\neval \"last=\\${$#}\"\nprintf 'b\\037%s\\037%s\\n' \"$1\" \"$last\" >> "
		"\"$RECORD\"\n",
		0755);
	auto onDisplay = [&](const std::string& mark, const std::string& display) {
		Environment env = Env(mark);
		env.set["DISPLAY"] = display;
		env.unset = {"WAYLAND_DISPLAY", "TERMINAL"};
		return env;
	};
	// Headless windows, but a display for the terminals to open on.
	Environment instanceEnv = onDisplay("instance", ":87");
	auto instance = Launch({}, instanceEnv);
	ASSERT_TRUE(Eventually([&] { return InstanceListens() || !instance->Running(); }));
	auto probe = Launch({}, onDisplay("probe", ":87"));
	ASSERT_EQ(probe->Wait(15000), 0) << ReadWholeFile(fSandbox.Sub("stderr-probe"));

	Environment envA = onDisplay("startA", ":87");
	envA.set["CINDRAL_TERMINAL"] = terminalA;
	auto a = Launch({File("a.sh")}, envA);
	EXPECT_EQ(a->Wait(15000), 0) << ReadWholeFile(fSandbox.Sub("stderr-startA"));

	// The adapter, through TERMINAL, finds a program only this PATH has.
	Environment envB = onDisplay("startB", ":87");
	envB.set["CINDRAL_TERMINAL"] = std::string(CINDRAL_BUILD_DIR) + "/cindral-terminal";
	envB.set["TERMINAL"] = "terminal-b";
	envB.set["PATH"] = fSandbox.Sub("bin-b") + ":" + getenv("PATH");
	envB.unset = {"WAYLAND_DISPLAY"};
	auto b = Launch({File("b.sh")}, envB);
	EXPECT_EQ(b->Wait(15000), 0) << ReadWholeFile(fSandbox.Sub("stderr-startB"));

	// The instance's own terminal again, and a start on another display.
	auto c = Launch({File("c.sh")}, onDisplay("startC", ":87"));
	EXPECT_EQ(c->Wait(15000), 0);
	auto other = Launch({File("other.sh")}, onDisplay("other", ":88"));
	EXPECT_EQ(other->Wait(15000), 0) << ReadWholeFile(fSandbox.Sub("stderr-other"));

	ASSERT_TRUE(WaitForRecords(4));
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	std::vector<Record> records = Records();
	ASSERT_EQ(records.size(), 4u);
	std::map<std::string, std::vector<std::string>> byMark;
	for (const Record& record : records)
		byMark[record.mark].push_back(record.mark == "b" ? record.script : record.title);
	using Names = std::vector<std::string>;
	EXPECT_EQ(byMark["a"], Names {"a.sh"});
	// Its last argument is the wrapper, which runs b.sh.
	EXPECT_EQ(byMark["b"].size(), 1u);
	for (const std::string& wrapper : byMark["b"])
		EXPECT_NE(ReadWholeFile(wrapper).find("b.sh"), std::string::npos) << wrapper;
	EXPECT_EQ(byMark["instance"], Names {"c.sh"});
	EXPECT_EQ(byMark["other"], Names {"other.sh"})
		<< "a start on another display reached the instance";
	EXPECT_TRUE(instance->Running());
	instance->Stop();
}

// A file no process could open (its folder is missing, its path longer
// than the system takes) is reported by the start that was asked to run
// it, which fails; the other files of that start still run, once.
TEST_F(SingleLaunchTest, FileThatCannotRunIsReportedByItsStart)
{
	auto instance = StartInstance();
	struct {
		const char* name;
		std::string bad;
	} cases[] = {
		{"missing folder", fSandbox.Sub("work/no-such-folder/x.sh")},
		{"path too long", std::string(5000, 'a') + ".sh"},
	};
	int round = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		unlink(fRecord.c_str());
		std::string mark = "bad" + std::to_string(round);
		std::string fine = "fine" + std::to_string(round++) + ".sh";
		auto start = Launch({File(fine), c.bad}, Env(mark));
		EXPECT_EQ(start->Wait(15000), 1);
		std::vector<std::string> errors = Lines(ReadWholeFile(fSandbox.Sub("stderr-" + mark)));
		ASSERT_EQ(errors.size(), 1u) << ReadWholeFile(fSandbox.Sub("stderr-" + mark));
		EXPECT_NE(errors[0].find("cannot run"), std::string::npos) << errors[0];
		ASSERT_TRUE(WaitForRecords(1));
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		std::vector<Record> records = Records();
		ASSERT_EQ(records.size(), 1u);
		EXPECT_EQ(records[0].title, fine);
	}
	EXPECT_TRUE(instance->Running());
	instance->Stop();
}

// What the instance cannot run it gives back unrun: the start runs it
// itself and so says why as it would alone, in a box when nobody reads
// its stderr, in one line from a shell, and ends with status 1. What the
// instance could run, it ran, and its window stays.
TEST_F(SingleLaunchTest, AFileTheInstanceCannotRunIsReportedWhereTheStartsUserSeesIt)
{
	StartOnServer({"script", "xdotool"});
	if (IsSkipped() || HasFatalFailure())
		return;
	Xvfb& server = *fServer;
	auto& instance = fInstance;
	std::string window = fWindow;
	File("ok.sh");
	std::string tooLong = std::string(300, 'n') + ".sh";
	const std::string said = "cindral: cannot run typo.sh: it does not exist\n"
							 "cindral: cannot run "
		+ std::string(60, 'n') + "..." + std::string(57, 'n')
		+ ".sh: its path is longer than the system allows\n";
	auto boxes = [&] { return server.FindWindow("^Cindral$", 0, window); };

	// As a file manager starts it.
	auto start = Launch({"typo.sh", "ok.sh", tooLong}, Env("manager", false));
	std::string box;
	ASSERT_TRUE(Eventually([&] { return !(box = boxes()).empty() || !start->Running(); }))
		<< server.WindowTree();
	ASSERT_FALSE(box.empty()) << ReadWholeFile(fSandbox.Sub("stderr-manager"));
	EXPECT_TRUE(start->Running());
	EXPECT_EQ(said, ReadWholeFile(fSandbox.Sub("stderr-manager")));
	EXPECT_TRUE(server.PressUntilGone(box, "Return"));
	EXPECT_EQ(1, start->Wait(kHangMs));

	// From a shell. The terminal starts in the background; the shell waits
	// for it, since the end of script's session would hang it up.
	std::string out = fSandbox.Sub("stdout-shell");
	std::string command = "cd '" + fSandbox.Sub("work") + "' && '" + kCindral + "' typo.sh ok.sh "
		+ tooLong + "; s=$?; i=0; while [ \"$(wc -l < \"$RECORD\")\" -lt 2 ] && [ $i -lt 600 ]; do"
					" sleep 0.1; i=$((i + 1)); done; exit $s";
	ChildProcess shell;
	ASSERT_TRUE(shell.Start({"script", "-qec", command, "/dev/null"}, Env("shell", false), out, ""));
	EXPECT_EQ(1, shell.Wait(kHangMs));
	std::string lines = ReadWholeFile(out);
	for (size_t at; (at = lines.find('\r')) != std::string::npos;)
		lines.erase(at, 1);
	EXPECT_EQ(said, lines);
	EXPECT_EQ("", boxes());

	ASSERT_TRUE(WaitForRecords(2));
	std::vector<Record> records = Records();
	ASSERT_EQ(2u, records.size());
	for (const Record& record : records) {
		EXPECT_EQ("instance", record.mark);
		EXPECT_EQ("ok.sh", record.title);
	}
	EXPECT_EQ("", ReadWholeFile(fSandbox.Sub("stderr-instance")));
	EXPECT_TRUE(instance->Running());
	EXPECT_EQ(window, server.FindWindow("^Cindral$", 2000));
}

// The desktop's tokens of a start (XDG_ACTIVATION_TOKEN, and on X11
// DESKTOP_STARTUP_ID) are good once: a start with files hands them to its
// first terminal; the window of the start that shows one spends them, so
// that no terminal the instance starts later inherits them; a later
// start's file gets that start's own.
TEST_F(SingleLaunchTest, ATerminalGetsTheTokensOfItsOwnStartOnce)
{
	// Records the file's name, then each token or "unset".
	std::string recorder = fSandbox.WriteFile("bin/tokens",
		"#!/bin/sh\nprintf '%s\\037%s\\037%s\\n' \"$2\" \"${XDG_ACTIVATION_TOKEN-unset}\" "
		"\"${DESKTOP_STARTUP_ID-unset}\" >> \"$RECORD\"\n",
		0755);
	auto given = [&](const std::string& mark, const std::string& token) {
		Environment env = Env(mark);
		env.set["CINDRAL_TERMINAL"] = recorder;
		env.unset = {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"};
		if (!token.empty()) {
			env.set["XDG_ACTIVATION_TOKEN"] = token + "-wl";
			env.set["DESKTOP_STARTUP_ID"] = token + "-x";
		}
		return env;
	};
	struct Step {
		std::string mark;
		std::string token; // "" for a start without
		std::vector<std::string> files;
	} steps[] = {
		{"alone", "first", {"a.sh", "b.sh"}},
		{"instance", "window", {}},
		{"probe", "", {}},
		{"shell", "", {"c.sh"}},
		{"launcher", "later", {"d.sh", "e.sh"}},
	};
	std::unique_ptr<ChildProcess> instance;
	for (const Step& step : steps) {
		std::vector<std::string> paths;
		for (const std::string& name : step.files)
			paths.push_back(File(name));
		auto start = Launch(paths, given(step.mark, step.token));
		if (step.mark == "instance") {
			instance = std::move(start);
			ASSERT_TRUE(Eventually([&] { return InstanceListens() || !instance->Running(); }));
			continue;
		}
		EXPECT_EQ(start->Wait(15000), 0) << ReadWholeFile(fSandbox.Sub("stderr-" + step.mark));
	}
	ASSERT_TRUE(WaitForRecords(5));
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	std::vector<std::vector<std::string>> seen;
	for (const Record& record : Records())
		seen.push_back({record.mark, record.title, record.script});
	std::vector<std::vector<std::string>> expected = {
		{"a.sh", "first-wl", "first-x"},
		{"b.sh", "unset", "unset"},
		{"c.sh", "unset", "unset"},
		{"d.sh", "later-wl", "later-x"},
		{"e.sh", "unset", "unset"},
	};
	EXPECT_EQ(seen, expected);
	EXPECT_TRUE(instance->Running()) << ReadWholeFile(fSandbox.Sub("stderr-instance"));
	instance->Stop();
}

// A later start without files that the desktop told of its launch
// (DESKTOP_STARTUP_ID) hands the id to the instance, whose window names it
// and completes it as it comes to the front, as the launcher that shows a
// busy pointer meanwhile hears.
TEST_F(SingleLaunchTest, TheWindowCompletesALaterStartsLaunch)
{
	StartOnServer({});
	if (IsSkipped() || HasFatalFailure())
		return;
	ChildProcess listener;
	std::string heard = fSandbox.Sub("heard");
	ASSERT_TRUE(fServer->ListenForLaunches(&listener, heard));
	Environment env = Env("again", false);
	env.set["DESKTOP_STARTUP_ID"] = "again_TIME77";
	auto again = Launch({}, env);
	EXPECT_EQ(again->Wait(15000), 0);
	EXPECT_TRUE(Eventually([&] {
		return ReadWholeFile(heard) == "ready\nremove: ID=\"again_TIME77\"\n";
	})) << ReadWholeFile(heard);
	EXPECT_EQ(fServer->Run({"xprop", "-id", fWindow, "-notype", "_NET_STARTUP_ID"}),
		"_NET_STARTUP_ID = \"again_TIME77\"\n");
	listener.Stop();
	fInstance->Stop();
	unsetenv("DISPLAY");
}
