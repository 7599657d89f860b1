// find_directory: where the system keeps its standard folders. On Linux
// the temp folders are $TMPDIR (else /tmp), the user's settings folder is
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
