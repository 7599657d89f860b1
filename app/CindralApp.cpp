#include "CindralApp.h"

#include "Constants.h"
#include "ArgumentAddress.h"
#include "../window/FavoriteWindow.h"
#include "WrapperFolder.h"

#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <Path.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

const char* kAppSignature = "application/x-vnd.Tovanik-Cindral";

void
CindralApp::Fatal(const char* what, const char* where)
{
	BString line(what);
	line << ": " << where;
	// A later start's file: that start hears that the instance ended.
	if (_ForWaitingStart())
		fprintf(stderr, "cindral: %s\n", line.String());
	else {
		fReport.Add(line);
		fReport.ShowUnread();
	}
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

void
CindralApp::ShowReport()
{
	fReport.ShowUnread();
}

bool
CindralApp::_ForWaitingStart() const
{
	BMessage* message = CurrentMessage();
	return message != NULL && message->IsSourceWaiting();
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
	if (_ForWaitingStart()) {
		BMessage reply(B_REPLY);
		reply.AddInt32("error", B_ERROR);
		reply.AddString("why", why);
		CurrentMessage()->SendReply(&reply);
		return;
	}
	BString line("cannot run ");
	line << shown << ": " << why;
	fReport.Add(line);
	fSkipped++;
}

bool
CindralApp::_ArgumentPath(const char* argument, const BString& cwd, bool haveCwd, BString* path)
{
	path->SetTo(argument);
	BString why;
	char host[256] = "";
	BString named(cwd);
	named << argument;
	if (argument[0] != '/' && !BEntry(haveCwd ? named.String() : argument).Exists()) {
		gethostname(host, sizeof(host) - 1);
		ArgumentKind kind = ParseArgument(argument, host, path, &why);
		if (kind == kRefusedUri) {
			Skip(argument, why.String());
			return false;
		}
		if (kind == kLocalFileUri)
			return true;
	}
	if (path->ByteAt(0) != '/') {
		// Without a working directory a relative name could only be
		// taken against the wrong folder.
		if (!haveCwd) {
			Skip(argument, "the current folder cannot be read (its path may be too long)");
			return false;
		}
		path->Prepend(cwd);
	}
	return true;
}

void
CindralApp::ArgvReceived(int32 argc, char** argv)
{
	if (argc <= 1) {
		fArgvReceived = true;
		return;
	}
	// Names are taken against the folder of the start that gave them.
	const char* started = NULL;
	char buffer[kPathLimit];
	BMessage* current = CurrentMessage();
	if (current == NULL || current->FindString("cwd", &started) != B_OK)
		started = getcwd(buffer, sizeof(buffer));
	bool haveCwd = started != NULL;
	BString cwd(haveCwd ? started : "");
	if (haveCwd && cwd.FindLast('/') != cwd.Length() - 1)
		cwd << "/";
	bool settings = IsSettingsOption(argc, argv, cwd);
	if (!settings)
		fArgvReceived = true;

	BMessage refs(B_REFS_RECEIVED);
	for (int32 i = settings ? 2 : 1; i < argc; i++) {
		BString path;
		if (!_ArgumentPath(argv[i], cwd, haveCwd, &path))
			continue;
		// A file without a folder to stand in, or with a path the system
		// cannot take, has nothing the wrapper could name; one that does
		// not exist would open a terminal only to say so.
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
		// A link may lead to a file whose own path the system cannot take.
		BEntry target(path.String(), true);
		if (!target.Exists()) {
			Skip(argv[i],
				target.InitCheck() == B_NAME_TOO_LONG ? "its path is longer than the system allows"
					: entry.Exists()                  ? "it is a link to a file that does not exist"
													  : "it does not exist");
			continue;
		}
		refs.AddRef("refs", &ref);
	}
	if (settings)
		EditSettings(&refs);
	else
		RefsReceived(&refs);
}

// "--settings [FILE...]": only as the first argument, and only when no
// file of that name is in the start's folder. Without files it opens the
// window, as a start without files does.
bool
CindralApp::IsSettingsOption(int32 argc, char** argv, const BString& cwd)
{
	if (argc < 2 || strcmp(argv[1], kSettingsOption) != 0 || cwd.Length() == 0)
		return false;
	BString path(cwd);
	path << kSettingsOption;
	return !BEntry(path.String()).Exists();
}

// The window opens the first file's settings as for a drop, brought to the
// front; a start that brings nothing else shows it for that.
void
CindralApp::EditSettings(BMessage* refs)
{
	if (!fShowing) {
		fPendingEdit = *refs;
		return;
	}
	fWindow->PostMessage(refs);
	if (fWindow->Lock()) {
		fWindow->Activate();
		fWindow->Unlock();
	}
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
		if (fPendingEdit.HasRef("refs"))
			fWindow->PostMessage(&fPendingEdit);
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
