// The roster knows one other application: the desktop's URL opener, which
// stands in for the system's http handler. It is started without a shell.
#include <Roster.h>

#include <spawn.h>
#include <string.h>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

static const BRoster sRoster;
const BRoster* be_roster = &sRoster;

app_info::app_info()
	: thread(-1),
	  team(-1),
	  port(-1),
	  flags(0)
{
	signature[0] = '\0';
}

BRoster::BRoster()
{
}

status_t
BRoster::Launch(const char* mimeType, BMessage* message, team_id* appTeam) const
{
	if (mimeType == NULL)
		return B_BAD_VALUE;
	if (strcmp(mimeType, "application/x-vnd.Be.URL.http") != 0)
		return B_LAUNCH_FAILED_APP_NOT_FOUND;

	// The handler gets the message's arguments after argv[0]; a URL that
	// looks like an option would be taken as one, so it must be a URL.
	std::vector<std::string> urls;
	const char* arg;
	for (int32 i = 1; message != NULL && message->FindString("argv", i, &arg) == B_OK; i++) {
		if (strncmp(arg, "http://", 7) != 0 && strncmp(arg, "https://", 8) != 0)
			return B_BAD_VALUE;
		urls.push_back(arg);
	}
	if (urls.empty())
		return B_BAD_VALUE;

	for (std::string& url : urls) {
		char program[] = "xdg-open";
		char* argv[] = {program, &url[0], NULL};
		pid_t child;
		if (posix_spawnp(&child, program, NULL, NULL, argv, environ) != 0)
			return B_LAUNCH_FAILED_APP_NOT_FOUND;
		if (appTeam != NULL)
			*appTeam = (team_id)child;
		// Reap the opener without making the caller wait for it; without
		// a thread for that it stays unreaped until we end.
		try {
			std::thread([child] {
				int status;
				waitpid(child, &status, 0);
			}).detach();
		} catch (const std::system_error&) {
		}
	}
	return B_OK;
}
