// What the terminal adapter costs on its own: `cindral-terminal -t TITLE
// SCRIPT` with TERMINAL naming a stand-in emulator that returns at once,
// against starting that same stand-in directly on the same command. Runs
// alternate, and the median of each is reported.
//
//   build/bench/terminal/bench_terminal_adapter [rounds] [adapter]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

// Runs argv to its end with `environment`; the time it took in ms, or a
// negative value when it could not run or failed.
static double TimeRun(const std::vector<std::string>& arguments, char** environment)
{
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	Clock::time_point start = Clock::now();
	pid_t pid;
	if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environment) != 0)
		return -1;
	int status = 0;
	if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return -1;
	return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int main(int argc, char** argv)
{
	int rounds = argc > 1 ? atoi(argv[1]) : 201;
	std::string adapter = argc > 2 ? argv[2] : std::string(CINDRAL_BUILD_DIR) + "/cindral-terminal";
	if (rounds < 1) {
		fprintf(stderr, "usage: %s [rounds] [adapter]\n", argv[0]);
		return 2;
	}

	char pattern[] = "/tmp/cindral-adapter-bench-XXXXXX";
	if (mkdtemp(pattern) == nullptr) {
		perror("mkdtemp");
		return 1;
	}
	fs::path folder = pattern;
	// The stand-in is named like a known emulator, so that the adapter takes
	// its usual path: its own syntax, then the emulator in the background.
	fs::path standIn = folder / "xterm";
	std::ofstream(standIn) << "#!/bin/sh\nexit 0\n";
	fs::permissions(standIn, fs::perms::owner_all);
	fs::path wrapperFolder = folder / "Tovanik Cindral";
	fs::create_directory(wrapperFolder);
	fs::path wrapper = wrapperFolder / "1";
	std::ofstream(wrapper) << "#!/bin/sh\ntrue\n";
	fs::path runtime = folder / "runtime";
	fs::create_directory(runtime);

	std::vector<std::string> variables;
	for (char** variable = environ; *variable != nullptr; variable++) {
		if (strncmp(*variable, "TERMINAL=", 9) != 0 && strncmp(*variable, "DISPLAY=", 8) != 0
			&& strncmp(*variable, "XDG_RUNTIME_DIR=", 16) != 0)
			variables.push_back(*variable);
	}
	variables.push_back("TERMINAL=" + standIn.string());
	variables.push_back("DISPLAY=:0");
	variables.push_back("XDG_RUNTIME_DIR=" + runtime.string());
	std::vector<char*> environment;
	for (std::string& variable : variables)
		environment.push_back(variable.data());
	environment.push_back(nullptr);

	const std::string title = "job.sh";
	std::vector<std::string> throughAdapter = {adapter, "-t", title, wrapper.string()};
	std::vector<std::string> direct = {standIn.string(), "-T", title, "-e", "/bin/bash",
		wrapper.string()};
	std::vector<double> adapterTimes, directTimes;
	for (int round = 0; round < rounds; round++) {
		double a = TimeRun(throughAdapter, environment.data());
		double d = TimeRun(direct, environment.data());
		if (a < 0 || d < 0) {
			fprintf(stderr, "a run failed (%s)\n", a < 0 ? adapter.c_str() : standIn.c_str());
			fs::remove_all(folder);
			return 1;
		}
		adapterTimes.push_back(a);
		directTimes.push_back(d);
	}
	fs::remove_all(folder);

	double a = Median(adapterTimes), d = Median(directTimes);
	printf("terminal adapter, median of %d alternating runs:\n", rounds);
	printf("  through the adapter:       %.3f ms\n", a);
	printf("  the stand-in on its own:   %.3f ms\n", d);
	printf("  the adapter's own cost:    %.3f ms (%.2f x the stand-in)\n", a - d, a / d);
	return 0;
}
