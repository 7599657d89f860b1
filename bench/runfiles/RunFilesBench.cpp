// What a start with files costs per file, against what system() itself
// costs: 100 files with a terminal that does nothing, against 100 calls of
// system("/bin/true &"); then the same start with 10,000 old scripts in the
// temporary folder. Runs alternate, and the median of each is reported.
//
//   build/bench/runfiles/bench_run_files [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double Milliseconds(Clock::duration d)
{
	return std::chrono::duration<double, std::milli>(d).count();
}

static double Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

static double SystemCost(int calls)
{
	Clock::time_point start = Clock::now();
	for (int i = 0; i < calls; i++) {
		if (system("/bin/true &") != 0)
			fprintf(stderr, "system() failed\n");
	}
	return Milliseconds(Clock::now() - start) / calls;
}

static double ProgramCost(const std::string& program, const std::vector<std::string>& files)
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
	waitpid(child, &status, 0);
	double elapsed = Milliseconds(Clock::now() - start);
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		fprintf(stderr, "cindral ended with status %d\n", status);
		exit(1);
	}
	return elapsed / (double)files.size();
}

static void Empty(const fs::path& folder)
{
	fs::remove_all(folder);
}

static void Fill(const fs::path& folder, int count)
{
	fs::create_directories(folder);
	fs::permissions(folder, fs::perms::owner_all);
	for (int i = 1; i <= count; i++)
		std::ofstream(folder / std::to_string(i));
}

int main(int argc, char** argv)
{
	int rounds = argc > 1 ? atoi(argv[1]) : 7;
	const int kFiles = 100;
	const int kLeftovers = 10000;
	std::string program = std::string(CINDRAL_BUILD_DIR) + "/cindral";

	char pattern[] = "/tmp/cindral-bench-XXXXXX";
	fs::path base = mkdtemp(pattern);
	fs::create_directories(base / "tmp");
	fs::create_directories(base / "config");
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
	fs::path folder = base / "tmp" / "Tovanik Cindral";

	std::vector<double> shell, none, leftovers;
	for (int round = 0; round < rounds; round++) {
		shell.push_back(SystemCost(kFiles));
		Empty(folder);
		none.push_back(ProgramCost(program, files));
		Empty(folder);
		Fill(folder, kLeftovers);
		leftovers.push_back(ProgramCost(program, files));
	}
	fs::remove_all(base);

	double s = Median(shell), n = Median(none), l = Median(leftovers);
	printf("per file, median of %d rounds\n", rounds);
	printf("  system(\"/bin/true &\")             %.3f ms\n", s);
	printf("  cindral, empty folder              %.3f ms  (%.2f x system)\n", n, n / s);
	printf("  cindral, %d scripts in folder   %.3f ms  (%.2f x empty folder)\n", kLeftovers, l,
		l / n);
	return 0;
}
