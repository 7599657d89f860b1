// Turns one file into a wrapper script in the temporary folder and starts
// the Terminal on it.
#include "CindralApp.h"

#include "LaunchAttributes.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>
#include <Terminal.h>
#include <TypeConstants.h>

#include <stdlib.h>
#include <string.h>

// The descriptors a shell needs beyond the standard three and ours.
static const int32 kShellDescriptors = 8;

// The Terminal program as the command line names it.
BString
CindralApp::_Terminal()
{
	BString terminal(terminal_path());
	FullQuote(&terminal);
	return terminal;
}

void
CindralApp::RunScript(const entry_ref* ref)
{
	BString args;
	BString dir;
	BNode node(ref);
	ReadTextAttribute(&node, kArgsAttribute, B_STRING_TYPE, &args);
	ReadTextAttribute(&node, kDirAttribute, B_STRING_TYPE, &dir);

	BPath path(ref);
	bool tooLong = path.InitCheck() == B_NAME_TOO_LONG
		|| (path.InitCheck() == B_OK && strlen(path.Path()) >= (size_t)kPathLimit);
	if (path.InitCheck() != B_OK || tooLong || ref->name == NULL || ref->name[0] == '\0') {
		// A wrapper without the file's path would run whatever the empty
		// word or a cut path names.
		Skip(path.InitCheck() == B_OK                       ? path.Path()
				: ref->name != NULL && ref->name[0] != '\0' ? ref->name
															: "a file without a name",
			tooLong ? "its path is longer than the system allows" : "its path cannot be found");
		return;
	}
	BString fullPath(path.Path());
	BString leaf(ref->name);
	FullQuote(&leaf);
	FullQuote(&fullPath);

	BString script("#!/bin/sh\n");
	// The file runs only in its own folder: after a cd that failed (the
	// folder is gone, closed to us, or too long) the shell's message stays
	// on screen above the prompt instead.
	script << "cd " << dir << " &&\n";
	script << fullPath << " " << args << "\n";
	if (!HasCloseAttribute(&node))
		script << "read -p \"\n(Press Enter to quit)\"\n";

	BFile file;
	BString name;
	status_t status = fScriptNames.Create(fTempDir, &file, &name);
	if (status != B_OK) {
		_CannotRun(path.Path(), "cannot create a wrapper script in", fTempPath, status);
		return;
	}
	// A script cut short (a full disk, a file size limit) could name
	// another program with what is left of the path: it is never run.
	ssize_t written = file.Write(script.String(), (size_t)script.Length());
	file.Unset();
	if (written != (ssize_t)script.Length()) {
		BEntry(fTempDir, name.String()).Remove();
		BString where(fTempPath);
		where << "/" << name;
		_CannotRun(path.Path(), "cannot write the whole wrapper script", where,
			written < 0 ? (status_t)written : B_OK);
		return;
	}

	BString command(fTempPath);
	command << "/" << name;
	NameSafe(&command);
	command.Prepend(" ");
	command.Prepend(leaf);
	command.Prepend(" -t ");
	command.Prepend(_Terminal());
	command << " &";
	BString why;
	status = _StartTerminal(command, &why);
	if (status != B_OK)
		_CannotRun(path.Path(), "cannot start the Terminal", why, status);
}

// What became of the Terminal is not ours to know: the shell has put it in
// the background by the time system() returns. But a shell that could not
// be started (no process can be made) or could not start the Terminal
// exits with a status of its own. `why` gets the shell's part.
status_t
CindralApp::_StartTerminal(const BString& command, BString* why)
{
	// The shell, and the Terminal adapter (a shell script too), read their
	// scripts at descriptor 10 and keep descriptors above it for their
	// redirections. Under a limit that leaves no room for that they fail in
	// the background job, after system() has returned 0: so there must be
	// room for that many descriptors here first.
	{
		BDirectory room[kShellDescriptors];
		for (BDirectory& folder : room) {
			status_t status = folder.SetTo(fTempDir, ".");
			if (status != B_OK)
				return status;
		}
	}
	int result = system(command.String());
	if (result == -1 || (WIFEXITED(result) && WEXITSTATUS(result) == 127))
		return B_NO_MORE_TEAMS;
	if (!WIFEXITED(result) || WEXITSTATUS(result) != 0) {
		*why = "the shell failed (status ";
		*why << (int32)(WIFEXITED(result) ? WEXITSTATUS(result) : 128 + WTERMSIG(result)) << ")";
		return B_ERROR;
	}
	return B_OK;
}

void
CindralApp::_CannotRun(const char* file, const char* what, const BString& where, status_t why)
{
	const char* resource = ResourceText(why);
	BString text(where);
	if (resource != NULL && text.Length() > 0)
		text << " (" << resource << ")";
	else if (resource != NULL)
		text = resource;
	// Running out is for now: the window instance skips the file and
	// stays. Anything else (its folder gone, say) ends the run.
	if (!fShowing || resource == NULL)
		Fatal(what, text.String());
	BString reason(what);
	reason << ": " << text;
	Skip(file, reason.String());
}
