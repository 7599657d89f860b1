#include "CindralApp.h"

#include "Constants.h"
#include "../window/FavoriteWindow.h"
#include "WrapperFolder.h"

#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <Path.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

const char* kAppSignature = "application/x-vnd.Tovanik-Cindral";

void
Fatal(const char* what, const char* where)
{
	fprintf(stderr, "cindral: %s: %s\n", what, where);
	exit(-1);
}

const char*
ResourceText(status_t status)
{
	switch (status) {
		case B_NO_MORE_FDS:
			return "too many open files";
		case B_NO_MEMORY:
			return "out of memory";
		case B_DEVICE_FULL:
			return "the disk is full";
		case B_NO_MORE_THREADS:
			return "no more threads can be started";
		case B_NO_MORE_TEAMS:
			return "no more processes can be started";
		default:
			return NULL;
	}
}

CindralApp::CindralApp()
	: BApplication(kAppSignature),
	  fArgvReceived(false),
	  fRefsReceived(false),
	  fShowing(false),
	  fTempDir(NULL),
	  fWindow(NULL),
	  fSkipped(0),
	  fAboutBox(NULL),
	  fHelpBox(NULL)
{
	status_t status = CreateTempFolder();
	if (status != B_OK) {
		// Out of descriptors, the folder is not to blame.
		const char* resource = ResourceText(status);
		BString where(fTempFolder.Refused());
		where << " (" << fTempFolder.Reason();
		if (resource != NULL)
			where << ": " << resource;
		where << ")";
		Fatal("cannot set up the temporary folder", where.String());
	}
	fWindow = new FavoriteWindow();
}

CindralApp::~CindralApp()
{
	delete fTempDir;
}

status_t
CindralApp::CreateTempFolder()
{
	fTempDir = new BDirectory();
	return fTempFolder.SetTo(fTempDir, &fTempPath);
}

int
CindralApp::ExitStatus() const
{
	return fSkipped > 0 ? 1 : 0;
}

// A path too long to run can fill many lines of a terminal; its two ends
// say which file it was.
void
CindralApp::Skip(const char* file, const char* why)
{
	BString shown(file);
	if (shown.Length() > 160) {
		BString end(file + shown.Length() - 60);
		shown.Truncate(60);
		shown << "..." << end;
	}
	fprintf(stderr, "cindral: cannot run %s: %s\n", shown.String(), why);
	fSkipped++;
}

void
CindralApp::ArgvReceived(int32 argc, char** argv)
{
	fArgvReceived = true;
	if (argc <= 1)
		return;

	char buffer[kPathLimit];
	bool haveCwd = getcwd(buffer, sizeof(buffer)) != NULL;
	BString cwd(haveCwd ? buffer : "");
	if (haveCwd && cwd.FindLast('/') != cwd.Length() - 1)
		cwd << "/";

	BMessage refs(B_REFS_RECEIVED);
	for (int32 i = 1; i < argc; i++) {
		BString path(argv[i]);
		if (path.ByteAt(0) != '/') {
			// Without a working directory a relative name could only be
			// taken against the wrong folder.
			if (!haveCwd) {
				Skip(argv[i], "the current folder cannot be read (its path may be too long)");
				continue;
			}
			path.Prepend(cwd);
		}
		// A file that does not exist still runs (the Terminal then says
		// so), but one without a folder to stand in, or with a path the
		// system cannot take, has nothing the wrapper could name.
		if (path.Length() >= kPathLimit) {
			Skip(argv[i], "its path is longer than the system allows");
			continue;
		}
		BEntry entry(path.String(), false);
		entry_ref ref;
		status_t status = entry.GetRef(&ref);
		if (status != B_OK) {
			Skip(argv[i],
				status == B_NAME_TOO_LONG         ? "its path is longer than the system allows"
					: status == B_ENTRY_NOT_FOUND ? "its folder does not exist"
												  : "its folder cannot be reached");
			continue;
		}
		refs.AddRef("refs", &ref);
	}
	RefsReceived(&refs);
}

void
CindralApp::RefsReceived(BMessage* message)
{
	fRefsReceived = true;
	ProcessRefs(message);
}

void
CindralApp::ProcessRefs(BMessage* message)
{
	entry_ref ref;
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
		RunScript(&ref);
}

void
CindralApp::ReadyToRun()
{
	if (fArgvReceived || fRefsReceived)
		PostMessage(B_QUIT_REQUESTED);
	else {
		fShowing = true;
		fWindow->Show();
	}
}

void
CindralApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_HELP:
			Help();
			break;
		case MSG_ABOUT_CLOSED:
			_AboutClosed(message);
			break;
		case MSG_HELP_CLOSED:
			_BoxClosed(message, &fHelpBox);
			break;
		default:
			BApplication::MessageReceived(message);
			break;
	}
}
