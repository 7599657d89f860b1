// system(), the C library's call as the kit's applications make it: the
// command through /bin/sh -c, waited for, with the interrupt and quit keys
// ignored meanwhile as the C library does. The one difference: the shell
// gets the environment of the start whose files this thread runs
// (LaunchEnvironment.h), built for it alone, so that the process's own
// environment, which its other threads read, never changes.
#include "LaunchEnvironment.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" int
system(const char* command)
{
	if (command == NULL)
		return access("/bin/sh", X_OK) == 0;
	std::vector<std::string> items = LaunchEnvironment::ForCommand();
	std::vector<char*> environment;
	for (std::string& item : items)
		environment.push_back(&item[0]);
	environment.push_back(NULL);

	struct sigaction ignore = {};
	ignore.sa_handler = SIG_IGN;
	sigemptyset(&ignore.sa_mask);
	struct sigaction oldInterrupt, oldQuit;
	sigaction(SIGINT, &ignore, &oldInterrupt);
	sigaction(SIGQUIT, &ignore, &oldQuit);
	sigset_t childSignal, oldMask;
	sigemptyset(&childSignal);
	sigaddset(&childSignal, SIGCHLD);
	pthread_sigmask(SIG_BLOCK, &childSignal, &oldMask);

	// The shell starts with the keys as the caller had them and the
	// caller's signal mask.
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	sigset_t defaults;
	sigemptyset(&defaults);
	if (oldInterrupt.sa_handler != SIG_IGN)
		sigaddset(&defaults, SIGINT);
	if (oldQuit.sa_handler != SIG_IGN)
		sigaddset(&defaults, SIGQUIT);
	posix_spawnattr_setsigdefault(&attributes, &defaults);
	posix_spawnattr_setsigmask(&attributes, &oldMask);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

	char shell[] = "sh";
	char option[] = "-c";
	char* argv[] = {shell, option, const_cast<char*>(command), NULL};
	pid_t child;
	int status;
	int error = posix_spawn(&child, "/bin/sh", NULL, &attributes, argv, environment.data());
	posix_spawnattr_destroy(&attributes);
	if (error == 0) {
		while (waitpid(child, &status, 0) < 0) {
			if (errno != EINTR) {
				status = -1;
				break;
			}
		}
	} else {
		// As a shell that could not run the command would end.
		status = 127 << 8;
	}

	sigaction(SIGINT, &oldInterrupt, NULL);
	sigaction(SIGQUIT, &oldQuit, NULL);
	pthread_sigmask(SIG_SETMASK, &oldMask, NULL);
	return status;
}
