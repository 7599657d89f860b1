/*
 * Starts programs with fork and execvp, waits for them by polling waitpid, and ends them with
 * signals. A positive fPid means a child not yet reaped; Wait is the one place that reaps, after
 * which it clears fPid and keeps the result in fStatus. Running, Stop and the destructor all rest
 * on that, so they can be called in any order. Output combines Start, Wait and Stop with a
 * temporary file, and the program lookups serve tests that must skip when a tool is absent.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string>
BuildEnvironment(const Environment& environment)
{
	std::map<std::string, std::string> merged;
	for (char** entry = environ; *entry != nullptr; entry++) {
		const char* equals = strchr(*entry, '=');
		// Splits at the first equals sign, so A=b=c gives the name A and the value b=c. Entries
		// without one are dropped.
		if (equals != nullptr)
			merged[std::string(*entry, equals - *entry)] = equals + 1;
	}
	// Removal comes before setting, so a name in both lists ends up set.
	for (const std::string& name : environment.unset)
		merged.erase(name);
	for (const auto& pair : environment.set)
		merged[pair.first] = pair.second;
	std::vector<std::string> result;
	for (const auto& pair : merged)
		result.push_back(pair.first + "=" + pair.second);
	return result;
}

int
OpenOutput(const std::string& path)
{
	// Close-on-exec keeps these descriptors out of the new program; the copies dup2 makes on 1 and
	// 2 do not inherit the flag and stay open.
	return open(
		path.empty() ? "/dev/null" : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

int
DecodeStatus(int status)
{
	if (WIFEXITED(status))
		return WEXITSTATUS(status);
	// A process ended by SIGKILL, signal 9, gives 137, as a shell would report it.
	if (WIFSIGNALED(status))
		return 128 + WTERMSIG(status);
	return -1;
}

}

ChildProcess::ChildProcess()
	: fPid(-1),
	  fStatus(0)
{
}

ChildProcess::~ChildProcess()
{
	if (fPid > 0)
		Stop(500);
}

bool
ChildProcess::Start(const std::vector<std::string>& argv, const Environment& environment,
	const std::string& stdoutPath, const std::string& stderrPath)
{
	if (argv.empty()) {
		fError = "no program given";
		return false;
	}
	std::vector<std::string> envStrings = BuildEnvironment(environment);
	std::vector<char*> envp;
	// The pointers lead into envStrings, which must stay unchanged and alive until the exec. The
	// same holds for argStrings below; both are built before the fork so the child has little left
	// to do.
	for (std::string& entry : envStrings)
		envp.push_back(&entry[0]);
	envp.push_back(nullptr);
	std::vector<std::string> argStrings = argv;
	std::vector<char*> args;
	for (std::string& arg : argStrings)
		args.push_back(&arg[0]);
	args.push_back(nullptr);

	int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
	int out = OpenOutput(stdoutPath);
	int err = OpenOutput(stderrPath);
	// The child reports a failed exec through this pipe; a successful exec
	// closes it.
	int report[2];
	if (in < 0 || out < 0 || err < 0 || pipe2(report, O_CLOEXEC) != 0) {
		fError = std::string("cannot open the output files: ") + strerror(errno);
		for (int fd : {in, out, err})
			if (fd >= 0)
				close(fd);
		return false;
	}

	pid_t pid = fork();
	if (pid == 0) {
		dup2(in, 0);
		dup2(out, 1);
		dup2(err, 2);
		// execvp searches the PATH found in environ, so this must come first for the lookup to use
		// the child's environment.
		environ = envp.data();
		execvp(args[0], args.data());
		// Saved at once, since write may change errno. The child leaves with _exit so it neither
		// runs the test's exit handlers nor flushes its copied stdio buffers.
		int code = errno;
		if (write(report[1], &code, sizeof(code)) < 0)
			_exit(127);
		_exit(127);
	}
	close(in);
	close(out);
	close(err);
	// While the parent held its own write end, the read below would never see end of file after a
	// successful exec.
	close(report[1]);
	if (pid < 0) {
		close(report[0]);
		fError = std::string("fork: ") + strerror(errno);
		return false;
	}
	int code = 0;
	// Blocks until the exec is decided: no bytes means it succeeded, a whole int is the errno of
	// the failure.
	ssize_t got = read(report[0], &code, sizeof(code));
	close(report[0]);
	// Set before the check, so that Wait can reap a child whose exec failed.
	fPid = pid;
	if (got == sizeof(code)) {
		Wait(5000);
		fError = "cannot start " + argv[0] + ": " + strerror(code);
		return false;
	}
	return true;
}

int
ChildProcess::Wait(int timeoutMs)
{
	// Nothing left to reap: repeated calls return the stored result, which is 0 if no child was
	// ever started.
	if (fPid <= 0)
		return fStatus;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (true) {
		int status = 0;
		pid_t done = waitpid(fPid, &status, WNOHANG);
		// ECHILD means the child was already reaped elsewhere and its status is lost, hence -1.
		if (done == fPid || (done < 0 && errno == ECHILD)) {
			fStatus = done == fPid ? DecodeStatus(status) : -1;
			fPid = -1;
			return fStatus;
		}
		// Checked after waitpid, so a timeout of 0 still looks once. Running depends on this.
		if (std::chrono::steady_clock::now() >= deadline)
			return kTimedOut;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
}

bool
ChildProcess::Running()
{
	// This may reap the child; a later Wait then returns the stored status.
	return Wait(0) == kTimedOut;
}

void
ChildProcess::Stop(int graceMs)
{
	if (fPid <= 0)
		return;
	kill(fPid, SIGTERM);
	if (Wait(graceMs) == kTimedOut) {
		// The child has not been reaped yet, so its pid cannot have passed to another process.
		kill(fPid, SIGKILL);
		Wait(5000);
	}
}

std::string
ChildProcess::Output(const std::vector<std::string>& argv, const Environment& environment,
	int timeoutMs, int* status)
{
	const char* tmp = getenv("TMPDIR");
	std::string pattern = std::string(tmp ? tmp : "/tmp") + "/output-XXXXXX";
	// mkstemp fills in the pattern and creates the file, which Start then reopens by name. With a
	// file instead of a pipe, a program that prints a lot never blocks on a reader.
	int fd = mkstemp(&pattern[0]);
	if (fd < 0) {
		if (status)
			*status = -1;
		return "";
	}
	close(fd);
	ChildProcess child;
	int result = -1;
	if (child.Start(argv, environment, pattern)) {
		// After a timeout the result stays kTimedOut although Stop reaps the child, and the text
		// holds whatever was written until then.
		result = child.Wait(timeoutMs);
		if (result == kTimedOut)
			child.Stop(500);
	}
	std::ifstream in(pattern, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	unlink(pattern.c_str());
	if (status)
		*status = result;
	return text.str();
}

std::string
FindProgram(const std::string& name)
{
	const char* path = getenv("PATH");
	std::stringstream folders(path ? path : "/usr/bin:/bin");
	std::string folder;
	while (std::getline(folders, folder, ':')) {
		// An empty PATH entry stands for the current folder. The regular-file test matters because
		// folders can pass the X_OK check too.
		std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
		struct stat info;
		if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)
			&& access(candidate.c_str(), X_OK) == 0)
			return candidate;
	}
	return "";
}

std::string
MissingPrograms(const std::vector<std::string>& names)
{
	std::string missing;
	for (const std::string& name : names) {
		if (FindProgram(name).empty())
			missing += (missing.empty() ? "" : " ") + name;
	}
	return missing;
}

std::string
ChildProcess::Threads() const
{
	std::string pid = std::to_string(fPid);
	std::string threads = Output({"sh", "-c",
		"for t in /proc/" + pid
			+ "/task/*; do "
			  "echo \"$(cat $t/comm) $(cut -d' ' -f3 $t/stat) $(cat $t/wchan)\"; done"});
	// The /proc listing is taken first, so it is there even if gdb cannot attach or runs out of
	// its 60 seconds.
	if (!FindProgram("gdb").empty())
		threads += Output({"gdb", "-p", pid, "-batch", "-ex", "thread apply all bt"}, {}, 60000);
	return threads;
}
