// What a start with files costs per file, against what system() itself
// costs: 100 files with a terminal that does nothing, against 100 calls of
// system("/bin/true &"); against the floor, the same work written plainly
// (read each file's three settings attributes, write its wrapper script
// into the same folder, system() the same command line); then the same
// start with 10,000 old scripts in the script folder. Runs alternate, and
// the median of each is reported. Further programs (an older build, say)
// are measured in the same rounds, to compare.
//
//   build/bench/runfiles/bench_run_files [rounds] [program...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <errno.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double
Milliseconds(Clock::duration d)
{
	return std::chrono::duration<double, std::milli>(d).count();
}

static double
Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

// Wall-clock time and processor time per file. The processor time is the
// work's own (the process and the shells it waited for, not the terminals
// they left running), and is what a loaded machine disturbs least.
struct Cost {
	double wall;
	double cpu;
};

static double
CpuMilliseconds(const struct rusage& usage)
{
	return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
		+ (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// This process's processor time and that of the children it waited for.
static double
OwnCpu()
{
	struct rusage self, children;
	getrusage(RUSAGE_SELF, &self);
	getrusage(RUSAGE_CHILDREN, &children);
	return CpuMilliseconds(self) + CpuMilliseconds(children);
}

static double
MedianWall(const std::vector<Cost>& costs)
{
	std::vector<double> values;
	for (const Cost& cost : costs)
		values.push_back(cost.wall);
	return Median(values);
}

static double
MedianCpu(const std::vector<Cost>& costs)
{
	std::vector<double> values;
	for (const Cost& cost : costs)
		values.push_back(cost.cpu);
	return Median(values);
}

static Cost
SystemCost(int calls)
{
	double cpu = OwnCpu();
	Clock::time_point start = Clock::now();
	for (int i = 0; i < calls; i++) {
		if (system("/bin/true &") != 0)
			fprintf(stderr, "system() failed\n");
	}
	double wall = Milliseconds(Clock::now() - start);
	return {wall / calls, (OwnCpu() - cpu) / calls};
}

// The program's work per file with nothing of ours in it: the attribute
// reads, the wrapper script, the command line through the shell.
static Cost
FloorCost(const std::vector<std::string>& files, const fs::path& folder)
{
	double cpu = OwnCpu();
	Clock::time_point start = Clock::now();
	fs::create_directories(folder);
	int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	int number = 1;
	for (const std::string& file : files) {
		int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
		char value[256];
		for (const char* name :
			{"user.haiku.Cindral:Args", "user.haiku.Cindral:Dir", "user.haiku.Cindral:Close"})
			fgetxattr(fd, name, value, sizeof(value));
		close(fd);
		std::string script =
			"#!/bin/sh\ncd  &&\n'" + file + "' \nread -p \"\n(Press Enter to quit)\"\n";
		int wrapper;
		std::string name;
		do {
			name = std::to_string(number++);
			wrapper =
				openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
		} while (wrapper < 0 && errno == EEXIST);
		if (wrapper < 0 || write(wrapper, script.data(), script.size()) != (ssize_t)script.size()) {
			perror("wrapper");
			exit(1);
		}
		close(wrapper);
		std::string command = "/bin/true -t '" + fs::path(file).filename().string() + "' \""
			+ (folder / name).string() + "\" &";
		if (system(command.c_str()) != 0)
			fprintf(stderr, "system() failed\n");
	}
	close(directory);
	double wall = Milliseconds(Clock::now() - start);
	return {wall / (double)files.size(), (OwnCpu() - cpu) / (double)files.size()};
}

static Cost
ProgramCost(const std::string& program, const std::vector<std::string>& files)
{
	std::vector<char*> argv;
	argv.push_back(const_cast<char*>(program.c_str()));
	for (const std::string& file : files)
		argv.push_back(const_cast<char*>(file.c_str()));
	argv.push_back(nullptr);
	Clock::time_point start = Clock::now();
	pid_t child;
	if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
		perror("posix_spawn");
		exit(1);
	}
	int status;
	struct rusage usage;
	wait4(child, &status, 0, &usage);
	double elapsed = Milliseconds(Clock::now() - start);
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		fprintf(stderr, "cindral ended with status %d\n", status);
		exit(1);
	}
	return {elapsed / (double)files.size(), CpuMilliseconds(usage) / (double)files.size()};
}

// Removes the scripts numbered above `keep`. Only the last run's scripts
// go: a file system that has just lost thousands of files takes longer to
// make the next ones, which would be charged to whichever run came next.
static void
Empty(const fs::path& folder, int keep = 0)
{
	if (!fs::exists(folder))
		return;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
		if (atoi(entry.path().filename().c_str()) > keep)
			fs::remove(entry.path());
	}
}

static void
Fill(const fs::path& folder, int count)
{
	fs::create_directories(folder);
	fs::permissions(folder, fs::perms::owner_all);
	for (int i = 1; i <= count; i++)
		std::ofstream(folder / std::to_string(i));
}

int
main(int argc, char** argv)
{
	int rounds = argc > 1 ? atoi(argv[1]) : 7;
	if (rounds < 1)
		rounds = 7;
	const int kFiles = 100;
	const int kLeftovers = 10000;
	std::vector<std::string> programs = {std::string(CINDRAL_BUILD_DIR) + "/cindral"};
	for (int i = 2; i < argc; i++)
		programs.push_back(fs::absolute(argv[i]).string());

	char pattern[] = "/tmp/cindral-bench-XXXXXX";
	fs::path base = mkdtemp(pattern);
	// The scripts go to the runtime folder as in a desktop session (there a
	// tmpfs; here a private folder beside the others), and no instance of
	// the user's own can take the files.
	for (const char* folder : {"tmp", "config", "run", "run-full"}) {
		fs::create_directories(base / folder);
		fs::permissions(base / folder, fs::perms::owner_all);
	}
	setenv("TMPDIR", (base / "tmp").c_str(), 1);
	setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
	setenv("CINDRAL_TERMINAL", "/bin/true", 1);
	unsetenv("DISPLAY");
	unsetenv("WAYLAND_DISPLAY");
	std::vector<std::string> files;
	for (int i = 0; i < kFiles; i++) {
		fs::path file = base / ("file" + std::to_string(i) + ".sh");
		std::ofstream(file) << "true\n";
		files.push_back(file.string());
	}
	fs::path folder = base / "run" / "Tovanik Cindral";
	fs::path full = base / "run-full" / "Tovanik Cindral";
	fs::path floorFolder = base / "run" / "floor";
	Fill(full, kLeftovers);

	std::vector<Cost> shell, floor;
	std::vector<std::vector<Cost>> none(programs.size()), leftovers(programs.size());
	for (int round = 0; round < rounds; round++) {
		shell.push_back(SystemCost(kFiles));
		Empty(floorFolder);
		floor.push_back(FloorCost(files, floorFolder));
		for (size_t p = 0; p < programs.size(); p++) {
			setenv("XDG_RUNTIME_DIR", (base / "run").c_str(), 1);
			Empty(folder);
			none[p].push_back(ProgramCost(programs[p], files));
			setenv("XDG_RUNTIME_DIR", (base / "run-full").c_str(), 1);
			Empty(full, kLeftovers);
			leftovers[p].push_back(ProgramCost(programs[p], files));
		}
	}
	fs::remove_all(base);

	double s = MedianWall(shell), f = MedianWall(floor);
	double sc = MedianCpu(shell), fc = MedianCpu(floor);
	printf("per file, median of %d rounds: wall clock, and processor time of the work itself\n",
		rounds);
	printf("  system(\"/bin/true &\")             %.3f ms   cpu %.3f ms\n", s, sc);
	printf("  the same work without cindral      %.3f ms   cpu %.3f ms  (%.2f x system)\n", f, fc,
		fc / sc);
	for (size_t p = 0; p < programs.size(); p++) {
		double n = MedianWall(none[p]), l = MedianWall(leftovers[p]);
		double nc = MedianCpu(none[p]), lc = MedianCpu(leftovers[p]);
		printf("%s\n", programs[p].c_str());
		printf(
			"  cindral, empty folder              %.3f ms   cpu %.3f ms  (wall %.2f x system;"
			" cpu %.2f x system, %.2f x the same work)\n",
			n, nc, n / s, nc / sc, nc / fc);
		printf("  cindral, %d scripts in folder   %.3f ms   cpu %.3f ms  (%.2f x empty folder)\n",
			kLeftovers, l, lc, lc / nc);
	}
	return 0;
}
