// A program started as a user starts it, without a shell: its own argument
// vector and environment, its output in files, a time limit on every wait.
// A process still running when the object goes away is killed and reaped.
#ifndef CHILD_PROCESS_H
#define CHILD_PROCESS_H

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// Changes to the test's own environment: a name mapped to a value sets it,
// a name in `unset` removes it.
struct Environment {
	std::map<std::string, std::string> set;
	std::vector<std::string> unset;
};

class ChildProcess {
public:
	static constexpr int kTimedOut = -1000;

	ChildProcess();
	~ChildProcess();

	// Starts argv[0] (searched in the PATH of `environment` when it has no
	// slash). stdout and stderr go to the files named, or /dev/null when a
	// name is empty; stdin is /dev/null. Returns false when it could not
	// start; Error() says why.
	bool Start(const std::vector<std::string>& argv, const Environment& environment = {},
		const std::string& stdoutPath = "", const std::string& stderrPath = "");

	// Waits for the end: the exit status, 128 + the signal for a process
	// killed by one, or kTimedOut when it still runs after `timeoutMs`.
	int Wait(int timeoutMs);
	bool Running();
	// SIGTERM, then SIGKILL if it has not ended after `graceMs`.
	void Stop(int graceMs = 2000);
	// Each thread of the running process with its state and where it waits
	// (and their stacks where gdb is installed): what a hang is told with.
	std::string Threads() const;

	pid_t
	Pid() const
	{
		return fPid;
	}
	const std::string&
	Error() const
	{
		return fError;
	}

	// Runs a program to its end and returns what it printed on stdout;
	// `status` gets the result of Wait.
	static std::string Output(const std::vector<std::string>& argv,
		const Environment& environment = {}, int timeoutMs = 10000, int* status = nullptr);

private:
	pid_t fPid;
	int fStatus;
	std::string fError;
};

// The full path of `name` in the PATH, or "" when it is not installed.
std::string FindProgram(const std::string& name);
// The names of the programs in `names` that are not installed, joined by
// spaces; "" when all are there. For GTEST_SKIP messages.
std::string MissingPrograms(const std::vector<std::string>& names);

#endif
