// find_directory: where the system keeps its standard folders. On Linux
// the system's temp folder is $TMPDIR (else /tmp); the common one, for
// applications' temporary files, is the user's alone: $XDG_RUNTIME_DIR
// when it is a private folder of theirs, else "cindral-UID" in $TMPDIR,
// made (mode 0700) when missing whatever createIt says. That one is
// refused when it is not a folder or is a link (B_NOT_A_DIRECTORY),
// someone else's (B_NOT_ALLOWED), open to others (B_PERMISSION_DENIED),
// cannot be made (B_ENTRY_NOT_FOUND, B_NAME_TOO_LONG) or opened
// (B_ERROR); `path` then names it. The user's settings folder is
// $XDG_CONFIG_HOME (else $HOME/.config).
#ifndef _FIND_DIRECTORY_H
#define _FIND_DIRECTORY_H

#include <SupportDefs.h>

class BPath;
class BVolume;

enum directory_which {
	B_SYSTEM_TEMP_DIRECTORY = 1014,
	B_COMMON_TEMP_DIRECTORY = 2014,
	B_USER_DIRECTORY = 3000,
	B_USER_SETTINGS_DIRECTORY = 3006,
};

// With createIt the folder is made (mode 0700, with any missing folders
// above it) when missing; $HOME/.config only in a home that exists.
status_t find_directory(
	directory_which which, BPath* path, bool createIt = false, BVolume* volume = NULL);

#endif
