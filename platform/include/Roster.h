// BRoster: the running applications and the launching of others.
#ifndef _ROSTER_H
#define _ROSTER_H

#include <Entry.h>
#include <Message.h>

struct app_info {
	app_info();
	thread_id thread;
	team_id team;
	port_id port;
	uint32 flags;
	entry_ref ref;
	char signature[B_MIME_TYPE_LENGTH];
};

class BRoster {
public:
	BRoster();
	// Starts the application preferred for `mimeType` and hands it the
	// message. On Linux "application/x-vnd.Be.URL.http" is the desktop's
	// URL opener, started without a shell.
	status_t Launch(
		const char* mimeType, BMessage* initialMessage = NULL, team_id* appTeam = NULL) const;
};

extern const BRoster* be_roster;

#endif
