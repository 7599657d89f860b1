// The window's frame across runs: one flattened message with the rect
// "winframe" in "Tovanik/Cindral/settings" of the user's settings folder.
#include "FavoriteWindow.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>

#include <stdio.h>

static const char* kSettingsPath = "Tovanik/Cindral/settings";

status_t FavoriteWindow::MakeSettingsFolder()
{
	BPath path;
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, false, NULL);
	if (status != B_OK)
		return status;
	BEntry settings(path.Path(), false);
	if (!settings.Exists() || !settings.IsDirectory())
		return B_ERROR;
	BDirectory current(path.Path());
	const char* names[] = {"Tovanik", "Cindral"};
	for (const char* name : names) {
		path.Append(name);
		BEntry entry(path.Path(), false);
		if (!entry.Exists()) {
			status = current.CreateDirectory(name, NULL);
			if (status != B_OK && status != B_FILE_EXISTS)
				return status;
		} else if (!entry.IsDirectory())
			return B_FILE_EXISTS;
		status = current.SetTo(path.Path());
		if (status != B_OK)
			return status;
	}
	BEntry final(path.Path(), false);
	return final.Exists() && final.IsDirectory() ? B_OK : B_ERROR;
}

static status_t SettingsPath(BPath* path)
{
	BPath folder;
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &folder, false, NULL);
	if (status != B_OK)
		return status;
	return path->SetTo(folder.Path(), kSettingsPath);
}

status_t FavoriteWindow::ReadSettings()
{
	BPath path;
	status_t status = SettingsPath(&path);
	if (status != B_OK)
		return status;
	BFile file;
	status = file.SetTo(path.Path(), B_READ_ONLY);
	if (status != B_OK)
		return status;
	BMessage settings;
	status = settings.Unflatten(&file);
	if (status != B_OK)
		return status;
	BRect frame;
	if (settings.FindRect("winframe", &frame) == B_OK) {
		MoveTo(frame.left, frame.top);
		ResizeTo(frame.right - frame.left, frame.bottom - frame.top);
	}
	return B_OK;
}

// The new content goes to a file of its own beside the old one, which it
// then replaces in one step, so that an interrupted save leaves the last
// frame rather than a cut-off file. (No sync: it would cost every start
// some milliseconds, and the file systems in use keep a replacing rename
// in order with the data it replaces.)
status_t FavoriteWindow::SaveSettings()
{
	BMessage settings;
	settings.AddRect("winframe", Frame());
	BPath path;
	status_t status = SettingsPath(&path);
	if (status != B_OK)
		return status;
	BPath folder;
	status = path.GetParent(&folder);
	if (status != B_OK)
		return status;
	BDirectory directory;
	status = directory.SetTo(folder.Path());
	if (status != B_OK)
		return status;

	BString temporary("settings.new");
	BFile file;
	status = directory.CreateFile(temporary.String(), &file, false);
	if (status != B_OK)
		return status;
	status = file.SetSize(0);
	if (status == B_OK)
		status = settings.Flatten(&file);
	file.Unset();
	BEntry entry(&directory, temporary.String());
	if (status == B_OK)
		status = entry.Rename("settings", true);
	if (status != B_OK)
		entry.Remove();
	return status;
}
