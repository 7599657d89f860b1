// Where the wrapper scripts go: the folder "Tovanik Cindral" in a place
// that belongs to the user alone, so that every user of the machine has a
// folder of their own and nobody can read, plant or replace another's
// scripts. That place is the user's runtime folder ($XDG_RUNTIME_DIR)
// when it is a private folder of theirs, else "cindral-UID" in the
// temporary folder, made (mode 0700) at the first start.
#ifndef WRAPPER_FOLDER_H
#define WRAPPER_FOLDER_H

#include <String.h>

class BDirectory;

class WrapperFolder {
public:
	WrapperFolder();

	// Opens (creating it where need be) the folder into `folder` and gives
	// its path. On failure, Refused() names the folder that was refused
	// and Reason() says why.
	status_t SetTo(BDirectory* folder, BString* path);

	const BString&
	Refused() const
	{
		return fRefused;
	}
	const char*
	Reason() const
	{
		return fReason;
	}

	// Whether a path stands for itself between the double quotes of the
	// Terminal command: the shell reads " \ $ and ` there as its own.
	static bool CommandCanCarry(const char* path);

private:
	status_t _OpenOwn(const BString& path, mode_t othersMayNot, BDirectory* folder);
	status_t _OpenIn(const BString& parent, BDirectory* folder, BString* path);
	status_t _Fail(const BString& where, const char* reason, status_t status);

	BString fRefused;
	const char* fReason;
};

#endif
