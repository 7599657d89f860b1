// Launchers may hand over addresses (file:///home/me/x.sh) where a path is
// meant. An argument counts as one only when no file of that name is in
// the current folder: there, it is the user's file.
#ifndef ARGUMENT_ADDRESS_H
#define ARGUMENT_ADDRESS_H

#include <String.h>

enum ArgumentKind {
	kPathArgument,  // a path: use it as it is
	kLocalFileUri,  // a file:// address of this machine; `path` is its path
	kRefusedUri,    // another address; `why` says what cannot be run
};

// Judges the text of `argument` alone (the caller looks for a file of
// that name first). `host` is this machine's name, also taken as local.
ArgumentKind ParseArgument(const char* argument, const char* host, BString* path, BString* why);

#endif
