/*
 * Finds the common temporary folder, makes or reuses one fixed subfolder there, and leaves the
 * caller's BDirectory open on it. SetTo stops at the first step that fails, and _Fail records the
 * refused path and the reason for the accessors. The path is handed out only on success, though
 * the BDirectory may by then be open on the temporary folder.
 */
#include "WrapperFolder.h"

#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <Path.h>

#include <string.h>

// Joined on after SetTo has checked the temporary path, so it must itself hold none of the
// characters CommandCanCarry refuses.
static const char* kFolderName = "Tovanik Cindral";

WrapperFolder::WrapperFolder()
	: fReason("")
{
}

bool
WrapperFolder::CommandCanCarry(const char* path)
{
	return strpbrk(path, "\"\\$`") == NULL;
}

status_t
WrapperFolder::_Fail(const char* where, const char* reason, status_t status)
{
	fRefused = where;
	// Only the pointer is kept, so a reason must outlive this object, as string literals do.
	fReason = reason;
	return status;
}

// Why find_directory refused the temporary folder it names.
const char*
WrapperFolder::_ReasonFor(status_t status)
{
	switch (status) {
		case B_NOT_A_DIRECTORY:
			return "it is not a folder";
		case B_NOT_ALLOWED:
			return "it belongs to someone else";
		case B_PERMISSION_DENIED:
			return "others have access to it";
		case B_NAME_TOO_LONG:
			return "its path is too long";
		case B_ERROR:
			return "it cannot be opened";
		default:
			return "it cannot be made";
	}
}

status_t
WrapperFolder::SetTo(BDirectory* folder, BString* path)
{
	BPath temp;
	status_t status = find_directory(B_COMMON_TEMP_DIRECTORY, &temp, false);
	if (status != B_OK) {
		if (temp.InitCheck() != B_OK)
			return _Fail("the temporary folder", "there is none", B_ERROR);
		return _Fail(temp.Path(), _ReasonFor(status), B_ERROR);
	}
	if (!CommandCanCarry(temp.Path())) {
		return _Fail(temp.Path(), "the Terminal command cannot carry the \" \\ $ or ` in its path",
			B_BAD_VALUE);
	}
	status = folder->SetTo(temp.Path());
	if (status != B_OK)
		return _Fail(temp.Path(), "it cannot be opened", status);
	status = folder->CreateDirectory(kFolderName, NULL);
	BPath where(temp.Path(), kFolderName);
	if (where.InitCheck() != B_OK)
		return _Fail(temp.Path(), "its path is too long", where.InitCheck());
	// B_FILE_EXISTS is normal once the folder has been made, but a plain file gives it too, hence
	// the entry check below.
	if (status != B_OK && status != B_FILE_EXISTS)
		return _Fail(where.Path(), "it cannot be made", status);
	// A link, even to a folder, is refused.
	BEntry entry(where.Path(), false);
	if (!entry.Exists() || entry.IsSymLink() || !entry.IsDirectory())
		return _Fail(where.Path(), "it is not a folder", B_ERROR);
	status = folder->SetTo(where.Path());
	if (status != B_OK)
		return _Fail(where.Path(), "it cannot be opened", status);
	*path = where.Path();
	return B_OK;
}
