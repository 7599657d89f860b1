// Where the wrapper scripts go: the folder "Tovanik Cindral" in the common
// temporary directory, made at the first start and kept. The system gives
// every user a temporary directory of their own, so nobody can read,
// plant or replace another's scripts.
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
	static const char* _ReasonFor(status_t status);
	status_t _Fail(const char* where, const char* reason, status_t status);

	BString fRefused;
	const char* fReason;
};

#endif
