// The window's frame across runs: one flattened message with the rect
// "winframe" in "Tovanik/Cindral/settings" of the user's settings folder.
#include "FavoriteWindow.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdio.h>
#include <vector>

static const char* kFolderNames[] = {"Tovanik", "Cindral"};
static const char* kFileName = "settings";

// The most a settings file may hold (its message is 49 bytes).
static const ssize_t kMaxSettingsSize = 4096;

// Beyond this every window system's coordinates end (X11's are 16-bit).
static const float kFarthestEdge = 32767;

status_t
FavoriteWindow::MakeSettingsFolder()
{
	// The settings folder itself is made when a fresh account has none
	// yet, as the rules for it ask of a program that writes there.
	BPath path;
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, true, NULL);
	if (status != B_OK)
		return status;
	// The user's own folder may be a link (dotfile managers make
	// ~/.config one); the folders below it are ours, and are not.
	BEntry settings(path.Path(), true);
	if (!settings.Exists() || !settings.IsDirectory())
		return B_ERROR;
	BDirectory current(path.Path());
	for (const char* name : kFolderNames) {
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

// The two folders are taken only as real folders, as MakeSettingsFolder
// makes them: a link at their place is not followed to write elsewhere.
static status_t
OpenSettingsFolder(BDirectory* folder)
{
	BPath path;
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, false, NULL);
	if (status != B_OK)
		return status;
	for (const char* name : kFolderNames) {
		status = path.Append(name);
		if (status != B_OK)
			return status;
		if (!BEntry(path.Path(), false).IsDirectory())
			return B_NOT_A_DIRECTORY;
	}
	return folder->SetTo(path.Path());
}

// A frame a window can take: four finite edges within the coordinates of
// a window system, none inverted. A damaged file can hold anything, and a
// window made from NaN or a size of 1e30 cannot be seen or used.
static bool
IsUsableFrame(const BRect& frame)
{
	const float edges[] = {frame.left, frame.top, frame.right, frame.bottom};
	for (float edge : edges) {
		if (!std::isfinite(edge) || edge < -kFarthestEdge || edge > kFarthestEdge)
			return false;
	}
	return frame.right >= frame.left && frame.bottom >= frame.top;
}

// Only a regular file is read, and a link is not followed: a link to a FIFO
// would hold the start before any window shows, and one planted elsewhere
// is not ours to read. (The kit's files never wait while opening, so a
// FIFO put there meanwhile is refused as well.)
status_t
FavoriteWindow::ReadSettings()
{
	BDirectory folder;
	status_t status = OpenSettingsFolder(&folder);
	if (status != B_OK)
		return status;
	BEntry entry(&folder, kFileName, false);
	if (!entry.Exists())
		return B_ENTRY_NOT_FOUND;
	if (!entry.IsFile())
		return B_BAD_TYPE;
	BFile file;
	status = file.SetTo(&folder, kFileName, B_READ_ONLY);
	if (status != B_OK)
		return status;
	// The message is 49 bytes. A file of more than a few KiB is damaged,
	// and is judged by its size before anything is read: a start must not
	// spend its memory or its time on a settings file of a GiB.
	off_t size;
	status = file.GetSize(&size);
	if (status != B_OK)
		return status;
	if (size > kMaxSettingsSize)
		return B_BAD_DATA;
	char bytes[kMaxSettingsSize + 1];
	ssize_t length = file.Read(bytes, sizeof(bytes));
	if (length < 0)
		return (status_t)length;
	if (length > kMaxSettingsSize)
		return B_BAD_DATA;
	BMessage settings;
	status = settings.Unflatten(bytes, length);
	if (status != B_OK)
		return status;
	BRect frame;
	if (settings.FindRect("winframe", &frame) == B_OK) {
		if (!IsUsableFrame(frame))
			return B_BAD_DATA;
		MoveTo(frame.left, frame.top);
		ResizeTo(frame.right - frame.left, frame.bottom - frame.top);
	}
	return B_OK;
}

// Whether the settings file already holds exactly these bytes. Only a
// regular file counts, as in ReadSettings: a link, or anything else in the
// way, is replaced by the save.
static bool
HoldsAlready(BDirectory* folder, const std::vector<char>& bytes)
{
	BEntry entry(folder, kFileName, false);
	if (!entry.IsFile())
		return false;
	BFile file(folder, kFileName, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return false;
	// One byte more than wanted, so that a longer file does not match.
	std::vector<char> stored(bytes.size() + 1);
	ssize_t length = file.Read(stored.data(), stored.size());
	return length == (ssize_t)bytes.size()
		&& std::equal(bytes.begin(), bytes.end(), stored.begin());
}

// The new content goes to a file of its own beside the old one, created
// exclusively under a name nobody else uses (never through a link planted
// there, never shared with a second instance saving at the same time), and
// then replaces the old one in one step, so that an interrupted save
// leaves the last frame rather than a cut-off file. (No sync: it would
// cost every start some milliseconds, and the file systems in use keep a
// replacing rename in order with the data it replaces.)
status_t
FavoriteWindow::SaveSettings()
{
	BRect frame = Frame();
	if (!IsUsableFrame(frame))
		return B_BAD_VALUE;
	BMessage settings;
	settings.AddRect("winframe", frame);
	BDirectory folder;
	status_t status = OpenSettingsFolder(&folder);
	if (status != B_OK)
		return status;
	ssize_t size = settings.FlattenedSize();
	std::vector<char> bytes(size > 0 ? (size_t)size : 0);
	status = size > 0 ? settings.Flatten(bytes.data(), size) : B_BAD_VALUE;
	if (status != B_OK)
		return status;
	// Most quits store the frame the window was opened with (every start
	// with files does): a file that holds it already is left as it is.
	if (HoldsAlready(&folder, bytes))
		return B_OK;

	std::random_device random;
	BFile file;
	BString temporary;
	for (int attempt = 0; attempt < 100; attempt++) {
		char name[32];
		snprintf(name, sizeof(name), "%s.new-%08x", kFileName, (unsigned)random());
		temporary = name;
		status = folder.CreateFile(temporary.String(), &file, true);
		if (status != B_FILE_EXISTS)
			break;
	}
	if (status != B_OK)
		return status;
	// In one write: a file that takes less is full or at its size limit,
	// and asking again past the limit would end the process.
	if (file.Write(bytes.data(), bytes.size()) != size)
		status = B_DEVICE_FULL;
	file.Unset();
	BEntry entry(&folder, temporary.String());
	// An empty folder in the file's place is replaced as well; one that
	// holds anything is the user's, and the save fails.
	BEntry old(&folder, kFileName, false);
	if (status == B_OK && old.IsDirectory())
		old.Remove();
	if (status == B_OK)
		status = entry.Rename(kFileName, true);
	if (status != B_OK)
		entry.Remove();
	return status;
}
