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
	if (fScriptNames.Create(fTempDir, &file, &name) != B_OK)
		Fatal("cannot create a wrapper script in", fTempPath.String());
	// A script cut short (a full disk, a file size limit) could name
	// another program with what is left of the path: it is never run.
	ssize_t written = file.Write(script.String(), (size_t)script.Length());
	file.Unset();
	if (written != (ssize_t)script.Length()) {
		BEntry(fTempDir, name.String()).Remove();
		BString where(fTempPath);
		where << "/" << name;
		Fatal("cannot write the whole wrapper script", where.String());
	}

	BString command(fTempPath);
	command << "/" << name;
	NameSafe(&command);
	command.Prepend(" ");
	command.Prepend(leaf);
	command.Prepend(" -t ");
	command.Prepend(_Terminal());
	command << " &";
	// What became of the Terminal is not ours to know; the shell has put
	// it in the background by the time system() returns.
	int result = system(command.String());
	(void)result;
}
