#include "CindralApp.h"

#include "Constants.h"
#include "FavoriteWindow.h"

#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <Path.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

const char* kAppSignature = "application/x-vnd.Tovanik-Cindral";

static const char* kTempFolderName = "Tovanik Cindral";

void Fatal(const char* what, const char* where)
{
	fprintf(stderr, "cindral: %s: %s\n", what, where);
	exit(-1);
}

CindralApp::CindralApp()
	: BApplication(kAppSignature),
	  fArgvReceived(false),
	  fRefsReceived(false),
	  fTempDir(NULL),
	  fWindow(NULL),
	  fAboutBox(NULL),
	  fHelpBox(NULL)
{
	if (CreateTempFolder() != B_OK) {
		BPath temp;
		find_directory(B_COMMON_TEMP_DIRECTORY, &temp);
		BString where(temp.Path());
		where << "/" << kTempFolderName;
		Fatal("cannot set up the temporary folder", where.String());
	}
	fWindow = new FavoriteWindow();
}

CindralApp::~CindralApp()
{
	delete fTempDir;
}

// The folder lives in a place every user can write to, so it must be a
// real directory of our own that nobody else can write into: otherwise
// someone else could put a script of theirs where ours goes.
status_t CindralApp::CreateTempFolder()
{
	BPath path;
	if (find_directory(B_COMMON_TEMP_DIRECTORY, &path, false) != B_OK)
		return B_ERROR;
	fTempDir = new BDirectory();
	status_t status = fTempDir->SetTo(path.Path());
	if (status != B_OK)
		return status;
	status = fTempDir->CreateDirectory(kTempFolderName, NULL, 0700);
	if (status != B_OK && status != B_FILE_EXISTS)
		return status;
	status = path.Append(kTempFolderName);
	if (status != B_OK)
		return status;
	status = fTempDir->SetTo(path.Path());
	if (status != B_OK)
		return status;
	BEntry entry(path.Path(), false);
	if (!entry.Exists() || !entry.IsDirectory())
		return B_ERROR;
	struct stat st;
	if (fTempDir->GetStat(&st) != B_OK || st.st_uid != geteuid()
		|| (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
		return B_ERROR;
	return B_OK;
}

void CindralApp::ArgvReceived(int32 argc, char** argv)
{
	fArgvReceived = true;
	if (argc <= 1)
		return;

	char buffer[4096];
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
				fprintf(stderr, "cindral: cannot read the current directory; skipped %s\n",
					argv[i]);
				continue;
			}
			path.Prepend(cwd);
		}
		BEntry entry(path.String(), false);
		entry_ref ref;
		entry.GetRef(&ref);
		refs.AddRef("refs", &ref);
	}
	RefsReceived(&refs);
}

void CindralApp::RefsReceived(BMessage* message)
{
	fRefsReceived = true;
	ProcessRefs(message);
}

void CindralApp::ProcessRefs(BMessage* message)
{
	entry_ref ref;
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
		RunScript(&ref);
}

void CindralApp::ReadyToRun()
{
	if (fArgvReceived || fRefsReceived)
		PostMessage(B_QUIT_REQUESTED);
	else
		fWindow->Show();
}

void CindralApp::MessageReceived(BMessage* message)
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

