/*
 * Makes a throwaway system account, lets tests run programs and own files as it, and removes it
 * with the object. The constructor retries useradd and then asks id for the numbers that As(),
 * MakeFolder() and Give() rely on, so Made() must be checked before them. The destructor kills the
 * account's processes before it calls userdel.
 */
#include "TestAccount.h"

#include "ChildProcess.h"

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Atomic, so accounts made from several threads of one test process still get different names.
std::atomic<int> sCount {0};

// Whether process `pid` runs as `uid`; a zombie runs no more.
bool
runs_as(pid_t pid, uid_t uid)
{
	struct stat st;
	std::string path = "/proc/" + std::to_string(pid);
	if (stat(path.c_str(), &st) != 0 || st.st_uid != uid)
		return false;
	FILE* stat = fopen((path + "/stat").c_str(), "r");
	if (stat == nullptr)
		return false;
	char line[512] = "";
	size_t got = fread(line, 1, sizeof line - 1, stat);
	fclose(stat);
	line[got] = '\0';
	// The command name stands in parentheses and may itself hold spaces or a ')', so the last one
	// is sought: in "12 (a) b) S 1" the state is the S two characters after it.
	const char* close = strrchr(line, ')');
	return close != nullptr && close[1] == ' ' && close[2] != 'Z';
}

} // namespace

TestAccount::TestAccount(const std::string& prefix)
	: fName(prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(sCount++))
{
	// useradd takes a lock on the account files; another test may hold it.
	for (int attempt = 0; attempt < 50 && !fMade; attempt++) {
		int status = -1;
		fOutput = ChildProcess::Output({"useradd", "-M", "-s", "/bin/sh", fName}, {}, 30000, &status);
		fMade = status == 0;
		if (!fMade)
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	if (fMade) {
		fUid = (uid_t)strtoul(ChildProcess::Output({"id", "-u", fName}).c_str(), nullptr, 10);
		fGid = (gid_t)strtoul(ChildProcess::Output({"id", "-g", fName}).c_str(), nullptr, 10);
	}
}

TestAccount::~TestAccount()
{
	if (!fMade)
		return;
	EndProcesses();
	for (int attempt = 0; attempt < 50; attempt++) {
		int status = -1;
		ChildProcess::Output({"userdel", fName}, {}, 30000, &status);
		if (status == 0)
			break;
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
}

std::vector<std::string>
TestAccount::As(const std::vector<std::string>& argv) const
{
	// All three options are needed: without the group ones the command would keep the caller's
	// groups and could reach files the account cannot.
	std::vector<std::string> all = {"setpriv", "--reuid=" + std::to_string(fUid),
		"--regid=" + std::to_string(fGid), "--init-groups"};
	all.insert(all.end(), argv.begin(), argv.end());
	return all;
}

bool
TestAccount::MakeFolder(const std::string& path, mode_t mode) const
{
	// The result is ignored since the folder may exist already; chown and chmod decide. The
	// explicit chmod also keeps the umask from trimming `mode`.
	mkdir(path.c_str(), 0700);
	return chown(path.c_str(), fUid, fGid) == 0 && chmod(path.c_str(), mode) == 0;
}

bool
TestAccount::Give(const std::string& path) const
{
	return chown(path.c_str(), fUid, fGid) == 0;
}

void
TestAccount::EndProcesses() const
{
	// With uid 0 the loop below would kill root's own processes.
	if (!fMade || fUid == 0)
		return;
	// One pass is not enough, as a process may fork while /proc is read; passes repeat until one
	// finds nothing, at most 50 times.
	for (int round = 0; round < 50; round++) {
		bool any = false;
		DIR* processes = opendir("/proc");
		if (processes == nullptr)
			return;
		while (dirent* entry = readdir(processes)) {
			// Entries that are not numbers give 0 and are skipped.
			pid_t pid = (pid_t)atoi(entry->d_name);
			if (pid > 0 && runs_as(pid, fUid)) {
				kill(pid, SIGKILL);
				any = true;
			}
		}
		closedir(processes);
		if (!any)
			return;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
}

std::string
TestAccount::Missing()
{
	if (geteuid() != 0)
		return "root (to make a user account)";
	return MissingPrograms({"useradd", "userdel", "setpriv"});
}
