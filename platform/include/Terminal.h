// The system Terminal: the program that opens a terminal window titled
// TITLE and runs COMMAND in it, started as `PATH -t TITLE COMMAND`. Its
// path is set when the kit is built: on the original system
// "/boot/beos/apps/Terminal"; on Linux the cindral-terminal adapter (the
// build's CINDRAL_TERMINAL_PATH, else the adapter beside the executable),
// which CINDRAL_TERMINAL overrides, as the start whose files are being run
// has it.
#ifndef _TERMINAL_H
#define _TERMINAL_H

#include <String.h>

BString terminal_path();

#endif
