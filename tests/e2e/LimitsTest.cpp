// The real program where a resource runs out or a limit is reached: each
// start says what went wrong in one line and ends with a status that says
// so, and nothing runs in the wrong place. Limits are set as a user or a
// desktop sets them (prlimit, a long TMPDIR, a huge settings file).
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "Unmounting.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <signal.h>
#include <stdio.h>
#include <sstream>
#include <string>
#include <thread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

class LimitsTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// A terminal stand-in that records the script it was given.
		fRecorder = fSandbox.WriteFile("bin/recorder",
			"#!/bin/sh\nprintf '%s\\n' \"$3\" >> \"$RECORD\"\n", 0755);
		fRecord = fSandbox.Sub("record");
		mkdir(fSandbox.Sub("home").c_str(), 0700);
	}

	Environment
	Env() const
	{
		Environment env = fSandbox.Env();
		env.set["HOME"] = fSandbox.Sub("home");
		env.set["CINDRAL_TERMINAL"] = fRecorder;
		env.set["RECORD"] = fRecord;
		return env;
	}

	// Runs the program with `args` behind `before` (prlimit and its
	// options, say); returns its exit status, its stderr in `errors`.
	int
	Start(const std::vector<std::string>& args, const Environment& env, std::string* errors,
		const std::vector<std::string>& before = {}, const std::string& program = kCindral)
	{
		// Only the standard three go on: a descriptor the test runner left
		// open would count against a limit of the program's.
		std::vector<std::string> argv = {"bash", "-c",
			"for f in /proc/$$/fd/*; do f=${f##*/}; [ $f -gt 2 ] && eval \"exec $f>&-\" 2>/dev/null;"
			" done; exec \"$@\"",
			"bash"};
		argv.insert(argv.end(), before.begin(), before.end());
		argv.push_back(program);
		argv.insert(argv.end(), args.begin(), args.end());
		std::string errorFile = fSandbox.Sub("stderr");
		ChildProcess child;
		EXPECT_TRUE(child.Start(argv, env, "", errorFile)) << child.Error();
		int status = child.Wait(kHangMs);
		*errors = ReadWholeFile(errorFile);
		return status;
	}

	// The lines of the recorder's file: one script per terminal started.
	// The terminals run in the background and may record after the start
	// ended: wait for one with Eventually before counting.
	std::vector<std::string>
	Recorded() const
	{
		std::vector<std::string> lines;
		std::string all = ReadWholeFile(fRecord);
		size_t start = 0;
		for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
			lines.push_back(all.substr(start, end - start));
		return lines;
	}

	ProgramSandbox fSandbox;
	std::string fRecorder;
	std::string fRecord;
};

// A settings file of a GiB (sparse: it costs no disk) is damaged: every
// start still runs its file under an address-space limit of 512 MiB that
// reading the file whole would break, and the start's save replaces it.
TEST_F(LimitsTest, AHugeSettingsFileIsIgnoredAndReplaced)
{
	std::string folder = fSandbox.Sub("config/Tovanik/Cindral");
	ASSERT_EQ(RunAndCapture("mkdir -p '" + folder + "' && echo ok"), "ok\n");
	std::string settings = folder + "/settings";
	// A header that claims the whole GiB, as a damaged file may.
	std::string header("1BOF\x01\0\0\x31\xF0\xFF\xFF\x3F\0\0\0\0\0", 17);
	fSandbox.WriteFile("config/Tovanik/Cindral/settings", header);
	ASSERT_EQ(truncate(settings.c_str(), 1L << 30), 0);
	std::string file = fSandbox.WriteFile("a.sh", "", 0755);

	std::string errors;
	EXPECT_EQ(Start({file}, Env(), &errors, {"prlimit", "--as=536870912", "--"}), 0) << errors;
	EXPECT_EQ(errors, "");
	EXPECT_TRUE(Eventually([&] { return !Recorded().empty(); }));
	EXPECT_EQ(Recorded().size(), 1u);
	struct stat st;
	ASSERT_EQ(stat(settings.c_str(), &st), 0);
	EXPECT_EQ(st.st_size, 49);
}

// The descriptors of this process, number to what it leads to: what every
// program the test starts is given unless it was opened close-on-exec.
static std::map<int, std::string>
OwnDescriptors()
{
	std::map<int, std::string> open;
	std::istringstream lines(
		RunAndCapture("find /proc/$PPID/fd -mindepth 1 -maxdepth 1 -printf '%f %l\\n'"));
	std::string line;
	while (std::getline(lines, line))
		open[std::stoi(line)] = line.substr(line.find(' ') + 1);
	return open;
}

// A terminal started by the window instance, headless and with a real
// window on an X server, receives no descriptor Cindral opened (the font
// files, the launch lock and socket, the wrapper folder, a wake pipe, the X
// connection): only the standard three and what the test itself handed on.
TEST_F(LimitsTest, ATerminalReceivesNoDescriptorOfCindrals)
{
	std::string fds = fSandbox.Sub("fds");
	// It lists its own descriptors from / and leaves out find's own.
	std::string lister = fSandbox.WriteFile("bin/lister",
		"#!/bin/sh\ncd / && exec find /proc/self/fd -mindepth 1 -maxdepth 1 -printf '%f %l\\n' > "
		"\"$FDS\"\n",
		0755);
	std::map<int, std::string> inherited = OwnDescriptors();
	std::string file = fSandbox.WriteFile("a.sh", "", 0755);
	for (bool x11 : {false, true}) {
		SCOPED_TRACE(x11 ? "x11" : "headless");
		std::unique_ptr<Xvfb> server;
		Environment env = Env();
		env.set["CINDRAL_TERMINAL"] = lister;
		env.set["FDS"] = fds;
		if (x11) {
			std::string missing = Xvfb::MissingTools();
			if (!missing.empty()) {
				ADD_FAILURE() << "missing: " << missing;
				continue;
			}
			server.reset(new Xvfb());
			ASSERT_TRUE(server->InitCheck()) << server->Error();
			env.set["DISPLAY"] = server->Display();
		} else {
			env.set["CINDRAL_DISPLAY"] = "headless";
		}
		unlink(fds.c_str());
		ChildProcess instance;
		ASSERT_TRUE(instance.Start({kCindral}, env, "", fSandbox.Sub("instance-errors")));
		if (x11) {
			ASSERT_NE(server->FindWindow("^Cindral$"), "") << server->WindowTree();
		}
		std::string errors;
		EXPECT_EQ(Start({file}, env, &errors), 0) << errors;
		Eventually([&] { return !ReadWholeFile(fds).empty(); });
		std::istringstream lines(ReadWholeFile(fds));
		std::string line;
		int count = 0;
		while (std::getline(lines, line)) {
			count++;
			int fd = std::stoi(line);
			std::string target = line.substr(line.find(' ') + 1);
			if (fd <= 2 || target.find("/fd") != std::string::npos || target == "/")
				continue;
			auto it = inherited.find(fd);
			EXPECT_TRUE(it != inherited.end() && it->second == target) << line;
		}
		EXPECT_GE(count, 3) << "no list from the terminal";
		instance.Stop();
	}
}

// A start that cannot run its files for want of descriptors says so in one
// line and ends with status 255, whatever the limit: too few to open its
// folders, or too few for the shell that starts the Terminal (which would
// fail in the background, after the start had counted the file as run).
TEST_F(LimitsTest, AStartWithTooFewDescriptorsSaysSoAndFails)
{
	std::vector<std::string> files;
	for (const char* name : {"a.sh", "b.sh", "c.sh"})
		files.push_back(fSandbox.WriteFile(name, "", 0755));
	for (int limit = 4; limit <= 10; limit++) {
		SCOPED_TRACE(limit);
		unlink(fRecord.c_str());
		std::string errors;
		EXPECT_EQ(Start(files, Env(), &errors, {"prlimit", "--nofile=" + std::to_string(limit), "--"}),
			255);
		EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
		EXPECT_NE(errors.find("cindral: "), std::string::npos) << errors;
		EXPECT_NE(errors.find("too many open files"), std::string::npos) << errors;
		EXPECT_TRUE(Recorded().empty());
	}
	// With room enough, the same start runs all three.
	unlink(fRecord.c_str());
	std::string errors;
	EXPECT_EQ(Start(files, Env(), &errors, {"prlimit", "--nofile=64", "--"}), 0) << errors;
	// The terminals start in the background, after the start has ended.
	EXPECT_TRUE(Eventually([&] { return Recorded().size() >= 3; })) << Recorded().size();
	EXPECT_EQ(Recorded().size(), 3u);
}

// The window instance whose runtime folder is full cannot write a wrapper:
// it gives that file back to its start and stays, its window open, and
// saves its frame when it is closed. (As root, which mounting a small disk
// needs.)
TEST_F(LimitsTest, AFullRuntimeFolderLeavesTheWindowInstanceRunning)
{
	std::string missing = Xvfb::MissingTools();
	if (!missing.empty())
		GTEST_SKIP() << "missing: " << missing;
	if (geteuid() != 0)
		GTEST_SKIP() << "mounting a small disk needs root";
	Unmounting full;
	full.at = fSandbox.Sub("full");
	mkdir(full.at.c_str(), 0700);
	int status;
	std::string output = RunAndCapture(
		"mount -t tmpfs -o size=64k,mode=0700 tmpfs '" + full.at + "' 2>&1", &status);
	ASSERT_EQ(status, 0) << output;
	ASSERT_EQ(mkdir((full.at + "/Tovanik Cindral").c_str(), 0700), 0);

	Xvfb server;
	ASSERT_TRUE(server.InitCheck()) << server.Error();
	Environment env = Env();
	env.set["XDG_RUNTIME_DIR"] = full.at;
	env.set["DISPLAY"] = server.Display();
	ChildProcess instance;
	std::string instanceErrors = fSandbox.Sub("instance-errors");
	ASSERT_TRUE(instance.Start({kCindral}, env, "", instanceErrors));
	std::string window = server.FindWindow("^Cindral$");
	ASSERT_NE(window, "") << server.WindowTree();
	// Filled once the instance has made its lock and socket there.
	RunAndCapture("dd if=/dev/zero of='" + full.at + "/fill' bs=4k 2>/dev/null");

	// The instance gives the file back; its start cannot write a wrapper
	// either, says so in a box (nobody reads its stderr) and fails.
	std::string file = fSandbox.WriteFile("a.sh", "", 0755);
	ChildProcess start;
	ASSERT_TRUE(start.Start({kCindral, file}, env, "", fSandbox.Sub("stderr")));
	std::string box = server.FindWindow("^Cindral$", kHangMs, window);
	ASSERT_NE(box, "") << server.WindowTree();
	EXPECT_TRUE(server.PressUntilGone(box, "Return"));
	EXPECT_EQ(start.Wait(kHangMs), 255);
	std::string errors = ReadWholeFile(fSandbox.Sub("stderr"));
	EXPECT_TRUE(Recorded().empty());
	EXPECT_TRUE(instance.Running()) << ReadWholeFile(instanceErrors);
	std::string said = ReadWholeFile(instanceErrors) + errors;
	EXPECT_NE(said.find("the disk is full"), std::string::npos) << said;
	EXPECT_EQ(server.FindWindow("^Cindral$", 2000), window);

	// Its frame is kept as at any close.
	std::string settings = fSandbox.Sub("config/Tovanik/Cindral/settings");
	unlink(settings.c_str());
	// An instance that ended has no process left to signal (its pid is -1).
	ASSERT_TRUE(instance.Running());
	ASSERT_GT(instance.Pid(), 0);
	kill(instance.Pid(), SIGTERM);
	EXPECT_NE(instance.Wait(20000), 255);
	EXPECT_EQ(ReadWholeFile(settings).size(), 49u);
}

// Without a runtime folder the launch socket goes to the temporary folder,
// whose path may leave no room in a socket's address: a later start's file
// still reaches the window instance. When the folder for it cannot be used,
// the line says which folder and why.
TEST_F(LimitsTest, TheLaunchSocketFitsAnyTemporaryFolder)
{
	std::string tmp = fSandbox.Sub("tmp");
	while (tmp.size() < 120) {
		tmp += "/" + std::string(30, 't');
		ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
	}
	// The terminal stand-in says whose environment it runs with.
	std::string marker = fSandbox.WriteFile("bin/marker",
		"#!/bin/sh\nprintf '%s %s\\n' \"$MARK\" \"$3\" >> \"$RECORD\"\n", 0755);
	Environment env = Env();
	env.set["TMPDIR"] = tmp;
	env.set.erase("XDG_RUNTIME_DIR");
	env.unset.push_back("XDG_RUNTIME_DIR");
	env.set["CINDRAL_DISPLAY"] = "headless";
	env.set["CINDRAL_TERMINAL"] = marker;
	Environment instanceEnv = env;
	instanceEnv.set["MARK"] = "instance";
	env.set["MARK"] = "start";
	ChildProcess instance;
	ASSERT_TRUE(instance.Start({kCindral}, instanceEnv, "", fSandbox.Sub("instance-errors")));
	ASSERT_TRUE(Eventually([&] {
		return RunAndCapture("ls '" + tmp + "/cindral-launch-" + std::to_string(geteuid())
				   + "' 2>/dev/null | grep -c socket")
			== "1\n";
	})) << ReadWholeFile(fSandbox.Sub("instance-errors"));
	std::string file = fSandbox.WriteFile("a.sh", "", 0755);
	std::string errors;
	EXPECT_EQ(Start({file}, env, &errors), 0);
	EXPECT_EQ(errors, "");
	ASSERT_TRUE(Eventually([&] { return !Recorded().empty(); }));
	EXPECT_EQ(Recorded()[0].substr(0, 9), "instance ") << Recorded()[0];
	instance.Stop();

	// A file where the folder belongs: the start runs its file itself.
	std::string refused = tmp + "/cindral-launch-" + std::to_string(geteuid());
	RemoveTree(refused);
	fSandbox.WriteFile(refused.substr(fSandbox.Path().size() + 1), "mine");
	unlink(fRecord.c_str());
	EXPECT_EQ(Start({file}, env, &errors), 0);
	EXPECT_EQ(errors,
		"cindral: no private folder for the launch socket: " + refused
			+ " (it is not a folder); starting a separate instance\n");
	EXPECT_TRUE(Eventually([&] { return !Recorded().empty(); }));
	EXPECT_EQ(Recorded().size(), 1u);
}

// The CPU time a process has used, in clock ticks.
static long
CpuTicks(pid_t pid)
{
	std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
	std::istringstream fields(stat.substr(stat.rfind(')') + 2));
	std::string field;
	long ticks = 0;
	for (int i = 3; i <= 15 && fields >> field; i++) {
		if (i == 14 || i == 15)
			ticks += std::stol(field);
	}
	return ticks;
}

// Connects to the socket in `folder` without sending anything.
static int
ConnectTo(const std::string& folder)
{
	std::string name = RunAndCapture("ls '" + folder + "' | grep socket | head -1");
	if (name.empty())
		return -1;
	name.pop_back();
	std::string path = folder + "/" + name;
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
	if (connect(fd, (sockaddr*)&address, sizeof(address)) != 0) {
		close(fd);
		return -1;
	}
	return fd;
}

// The window instance at its descriptor limit (here filled by connections
// that send nothing) neither spins nor makes a later start wait: the start
// runs its file at once, saying why in one line. Once the descriptors come
// back, the next start's file goes to the instance again.
TEST_F(LimitsTest, AnInstanceOutOfDescriptorsTurnsStartsAwayAndRecovers)
{
	std::string marker = fSandbox.WriteFile("bin/marker",
		"#!/bin/sh\nprintf '%s\\n' \"$MARK\" >> \"$RECORD\"\n", 0755);
	Environment env = Env();
	env.set["CINDRAL_DISPLAY"] = "headless";
	env.set["CINDRAL_TERMINAL"] = marker;
	Environment instanceEnv = env;
	instanceEnv.set["MARK"] = "instance";
	env.set["MARK"] = "start";
	const int limit = 48;
	ChildProcess instance;
	ASSERT_TRUE(instance.Start({"prlimit", "--nofile=" + std::to_string(limit), "--", kCindral},
		instanceEnv, "", fSandbox.Sub("instance-errors")));
	std::string folder = env.set["XDG_RUNTIME_DIR"];
	ASSERT_TRUE(Eventually([&] {
		int probe = ConnectTo(folder);
		close(probe);
		return probe >= 0;
	}));
	std::string fds = "/proc/" + std::to_string(instance.Pid()) + "/fd";
	std::vector<int> fillers;
	for (int i = 0; i < limit; i++)
		fillers.push_back(ConnectTo(folder));
	// Every descriptor below the limit in use (the test runner may have
	// handed on some above it).
	std::string below = "ls " + fds + " | awk '$1 < " + std::to_string(limit) + "' | wc -l";
	std::string count;
	ASSERT_TRUE(Eventually([&] {
		count = RunAndCapture(below);
		return count == std::to_string(limit) + "\n";
	})) << count << ReadWholeFile(fSandbox.Sub("instance-errors"));

	long before = CpuTicks(instance.Pid());
	std::this_thread::sleep_for(std::chrono::seconds(1));
	EXPECT_LT(CpuTicks(instance.Pid()) - before, sysconf(_SC_CLK_TCK) / 4) << "it spins";
	std::string file = fSandbox.WriteFile("a.sh", "", 0755);
	std::string errors;
	EXPECT_EQ(Start({file}, env, &errors), 0);
	EXPECT_EQ(errors,
		"cindral: the running instance has no descriptor left (too many open files); running "
		"the files here\n");
	EXPECT_TRUE(Eventually([&] { return !Recorded().empty(); }));
	EXPECT_EQ(Recorded(), std::vector<std::string> {"start"});

	for (int fd : fillers)
		close(fd);
	unlink(fRecord.c_str());
	ASSERT_TRUE(Eventually([&] { return std::stoi(RunAndCapture(below)) < limit - 4; }));
	EXPECT_EQ(Start({file}, env, &errors), 0);
	EXPECT_EQ(errors, "");
	ASSERT_TRUE(Eventually([&] { return !Recorded().empty(); }));
	EXPECT_EQ(Recorded(), std::vector<std::string> {"instance"});
	EXPECT_TRUE(instance.Running()) << ReadWholeFile(fSandbox.Sub("instance-errors"));
	instance.Stop();
}

// A user who may start no more processes or threads (RLIMIT_NPROC, which
// root is exempt from: the program runs as nobody here): the window's
// thread that cannot be made is one line and status 1, not an uncaught
// exception; the shell for the Terminal that cannot be made is one line
// and status 255, not a start that counted its file as run.
TEST_F(LimitsTest, NoMoreThreadsOrProcessesIsOneLineAndAStatus)
{
	if (geteuid() != 0) {
		printf("skipped: running as another user needs root\n");
		return;
	}
	const uid_t nobody = 65534;
	// A folder of nobody's own in the system's temporary folder, which
	// every user can reach (the test's own sandbox may not be).
	std::string pattern = std::string(P_tmpdir) + "/cindral-nproc-XXXXXX";
	std::vector<char> name(pattern.begin(), pattern.end());
	name.push_back('\0');
	char* base = name.data();
	ASSERT_NE(mkdtemp(base), nullptr);
	struct Remove {
		std::string path;
		~Remove() { RemoveTree(path); }
	} remove {base};
	ASSERT_EQ(chmod(base, 0755), 0);
	Environment env = Env();
	for (const char* folder : {"home", "tmp", "config", "runtime"}) {
		std::string path = std::string(base) + "/" + folder;
		ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
		ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
	}
	env.set["HOME"] = std::string(base) + "/home";
	env.set["TMPDIR"] = std::string(base) + "/tmp";
	env.set["XDG_CONFIG_HOME"] = std::string(base) + "/config";
	env.set["XDG_RUNTIME_DIR"] = std::string(base) + "/runtime";
	env.set["CINDRAL_DISPLAY"] = "headless";
	std::string file = std::string(base) + "/a.sh";
	fclose(fopen(file.c_str(), "w"));
	chmod(file.c_str(), 0755);
	// The program and its modules, copied where nobody can reach them: the
	// build may lie in a folder only its owner may enter.
	std::string bin = std::string(base) + "/bin";
	ASSERT_EQ(RunAndCapture("mkdir -m 0755 '" + bin + "' && cp '" + kCindral + "' '"
				  + std::string(CINDRAL_BUILD_DIR) + "'/libcindral-*.so '" + bin
				  + "' && chmod -R a+rX '" + bin + "' && echo ok"),
		"ok\n");
	env.set["CINDRAL_MODULE_DIR"] = bin;
	std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534",
		"--clear-groups", "prlimit", "--nproc=1", "--"};
	struct Case {
		const char* what;
		std::vector<std::string> args;
		int status;
		const char* said;
	} cases[] = {
		{"the window", {}, 1, "cindral: cannot open a window: no more threads can be started\n"},
		{"a file", {file}, 255,
			"cindral: cannot start the Terminal: no more processes can be started\n"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::string errors;
		EXPECT_EQ(Start(c.args, env, &errors, asNobody, bin + "/cindral"), c.status);
		EXPECT_EQ(errors, c.said);
	}
	EXPECT_TRUE(Recorded().empty());
}
