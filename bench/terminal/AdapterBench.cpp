// What the terminal adapter costs on its own: `cindral-terminal -t TITLE
// SCRIPT` with TERMINAL naming a stand-in emulator, against starting that
// same stand-in directly on the same command. Three stand-ins: one that
// says when it has started (the time until then is all the adapter puts in
// front of the window), one that returns at once (the adapter's whole run,
// its clean-up after the emulator too), and one that runs its command to
// its end as xterm does (so the short line in front of the script counts
// too). Runs alternate, and the median of each is reported.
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

static double
Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

// Runs argv to its end with `environment`; the time it took in ms (or,
// with `untilStarted`, the time until the program wrote a byte on its file
// descriptor 3), or a negative value when it could not run or failed.
static double
TimeRun(const std::vector<std::string>& arguments, char** environment, bool untilStarted)
{
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	int started[2];
	if (pipe(started) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// The read end may itself be descriptor 3: close it before the dup.
	posix_spawn_file_actions_addclose(&actions, started[0]);
	posix_spawn_file_actions_adddup2(&actions, started[1], 3);
	Clock::time_point start = Clock::now();
	pid_t pid;
	int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment);
	posix_spawn_file_actions_destroy(&actions);
	close(started[1]);
	if (spawned != 0) {
		close(started[0]);
		return -1;
	}
	char byte;
	bool wrote = read(started[0], &byte, 1) == 1;
	Clock::time_point end = Clock::now();
	close(started[0]);
	int status = 0;
	if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return -1;
	if (untilStarted && !wrote)
		return -1;
	if (!untilStarted)
		end = Clock::now();
	return std::chrono::duration<double, std::milli>(end - start).count();
}

int
main(int argc, char** argv)
{
	int rounds = argc > 1 ? atoi(argv[1]) : 201;
	std::string adapter = argc > 2 ? argv[2] : std::string(CINDRAL_BUILD_DIR) + "/cindral-terminal";
	if (rounds < 1) {
		fprintf(stderr, "usage: %s [rounds] [adapter]\n", argv[0]);
		return 2;
	}

	std::string pattern = (fs::temp_directory_path() / "cindral-adapter-bench-XXXXXX").string();
	if (mkdtemp(pattern.data()) == nullptr) {
		perror("mkdtemp");
		return 1;
	}
	fs::path folder = pattern;
	// The stand-ins are named like a known emulator, so that the adapter
	// takes its usual path: its own syntax, then the emulator in the
	// background.
	struct StandIn {
		const char* what;
		const char* script;
		bool untilStarted;
	} standIns[] = {
		{"until the stand-in has started:", "#!/bin/sh\nprintf x >&3\n", true},
		{"to the end, with a stand-in that returns at once:", "#!/bin/sh\nexit 0\n", false},
		{"to the end, with a stand-in that runs the script as xterm does:",
			"#!/bin/sh\nshift 3\nexec \"$@\"\n", false},
	};
	std::vector<fs::path> standInPaths;
	for (const StandIn& standIn : standIns) {
		fs::path path = folder / std::to_string(standInPaths.size());
		fs::create_directory(path);
		path /= "xterm";
		std::ofstream(path) << standIn.script;
		fs::permissions(path, fs::perms::owner_all);
		standInPaths.push_back(path);
	}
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
	// A display nobody serves: should the adapter ever pass the stand-in
	// over, the real terminals it tries next cannot open a window anywhere.
	variables.push_back("DISPLAY=:987");
	variables.push_back("XDG_RUNTIME_DIR=" + runtime.string());
	variables.push_back("");

	printf("terminal adapter, median of %d alternating runs:\n", rounds);
	const std::string title = "job.sh";
	for (size_t i = 0; i < standInPaths.size(); i++) {
		const fs::path& standIn = standInPaths[i];
		variables.back() = "TERMINAL=" + standIn.string();
		std::vector<char*> environment;
		for (std::string& variable : variables)
			environment.push_back(variable.data());
		environment.push_back(nullptr);

		std::vector<std::string> throughAdapter = {adapter, "-t", title, wrapper.string()};
		std::vector<std::string> direct = {
			standIn.string(), "-T", title, "-e", "/bin/bash", wrapper.string()};
		std::vector<double> adapterTimes, directTimes;
		bool until = standIns[i].untilStarted;
		for (int round = 0; round < rounds; round++) {
			double a = TimeRun(throughAdapter, environment.data(), until);
			double d = TimeRun(direct, environment.data(), until);
			if (a < 0 || d < 0) {
				fprintf(stderr, "a run failed (%s)\n", a < 0 ? adapter.c_str() : standIn.c_str());
				fs::remove_all(folder);
				return 1;
			}
			adapterTimes.push_back(a);
			directTimes.push_back(d);
		}
		double a = Median(adapterTimes), d = Median(directTimes);
		printf("%s\n", standIns[i].what);
		printf("  through the adapter:       %.3f ms\n", a);
		printf("  the stand-in on its own:   %.3f ms\n", d);
		printf("  the adapter's own cost:    %.3f ms (%.2f x the stand-in)\n", a - d, a / d);
	}
	fs::remove_all(folder);
	return 0;
}
