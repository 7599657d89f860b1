#include "WrapperFolder.h"

#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <Path.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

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
WrapperFolder::_Fail(const BString& where, const char* reason, status_t status)
{
	fRefused = where;
	fReason = reason;
	return status;
}

// A real folder, not a link, owned by us and without the given mode bits
// for others. The checks are made on the folder that was opened, so a name
// changed meanwhile cannot slip another folder in.
status_t
WrapperFolder::_OpenOwn(const BString& path, mode_t othersMayNot, BDirectory* folder)
{
	BEntry entry(path.String(), false);
	if (!entry.Exists())
		return _Fail(path, "it cannot be made", B_ENTRY_NOT_FOUND);
	if (entry.IsSymLink() || !entry.IsDirectory())
		return _Fail(path, "it is not a folder", B_NOT_A_DIRECTORY);
	status_t status = folder->SetTo(path.String());
	if (status != B_OK)
		return _Fail(path, "it cannot be opened", status);
	struct stat st;
	status = folder->GetStat(&st);
	if (status != B_OK || !S_ISDIR(st.st_mode))
		return _Fail(path, "it is not a folder", B_NOT_A_DIRECTORY);
	if (st.st_uid != geteuid())
		return _Fail(path, "it belongs to someone else", B_PERMISSION_DENIED);
	if ((st.st_mode & othersMayNot) != 0)
		return _Fail(path, "others have access to it", B_PERMISSION_DENIED);
	return B_OK;
}

// "Tovanik Cindral" in a private parent: nobody else can enter the parent,
// and no one but us may write into the folder itself.
status_t
WrapperFolder::_OpenIn(const BString& parent, BDirectory* folder, BString* path)
{
	BDirectory place;
	status_t status = _OpenOwn(parent, S_IRWXG | S_IRWXO, &place);
	if (status != B_OK)
		return status;
	BString where(parent);
	where << "/" << kFolderName;
	status = place.CreateDirectory(kFolderName, NULL, 0700);
	if (status != B_OK && status != B_FILE_EXISTS)
		return _Fail(where, "it cannot be made", status);
	status = _OpenOwn(where, S_IWGRP | S_IWOTH, folder);
	if (status != B_OK)
		return status;
	BPath opened(folder, NULL);
	if (opened.InitCheck() != B_OK)
		return _Fail(where, "its path cannot be found", opened.InitCheck());
	*path = opened.Path();
	return B_OK;
}

status_t
WrapperFolder::SetTo(BDirectory* folder, BString* path)
{
	// The runtime folder is the user's own when it is what the rules for
	// it say (a folder of theirs that nobody else may enter); the session
	// of another user (after su, say) can leave someone else's there, and
	// then the temporary folder serves. Inside a folder that is ours, a
	// "Tovanik Cindral" that is not safe is refused, not passed over.
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime != NULL && runtime[0] == '/' && CommandCanCarry(runtime)) {
		BDirectory place;
		if (_OpenOwn(runtime, S_IRWXG | S_IRWXO, &place) == B_OK) {
			status_t status = _OpenIn(runtime, folder, path);
			if (status != B_OK || CommandCanCarry(path->String()))
				return status;
		}
	}

	BPath temp;
	if (find_directory(B_COMMON_TEMP_DIRECTORY, &temp, false) != B_OK)
		return _Fail("the temporary folder", "there is none", B_ENTRY_NOT_FOUND);
	BString leaf("cindral-");
	leaf << (uint32)geteuid();
	BPath joined(temp.Path(), leaf.String());
	BString parent(joined.Path() != NULL ? joined.Path() : "");
	if (joined.InitCheck() != B_OK)
		return _Fail(temp.Path(), "its path is too long", joined.InitCheck());
	if (!CommandCanCarry(parent.String())) {
		return _Fail(
			parent, "the Terminal command cannot carry the \" \\ $ or ` in its path", B_BAD_VALUE);
	}
	BDirectory tempFolder(temp.Path());
	if (tempFolder.InitCheck() != B_OK)
		return _Fail(temp.Path(), "it cannot be opened", tempFolder.InitCheck());
	status_t status = tempFolder.CreateDirectory(leaf.String(), NULL, 0700);
	if (status != B_OK && status != B_FILE_EXISTS)
		return _Fail(parent, "it cannot be made", status);
	status = _OpenIn(parent, folder, path);
	if (status != B_OK)
		return status;
	// The kernel's path of the folder (a link in TMPDIR resolved) is what
	// the command names.
	if (!CommandCanCarry(path->String())) {
		return _Fail(
			*path, "the Terminal command cannot carry the \" \\ $ or ` in its path", B_BAD_VALUE);
	}
	return B_OK;
}
