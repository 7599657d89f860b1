// The application object: sets up the temporary folder, takes in files
// from the command line and from file-reference messages, runs each in a
// Terminal, and shows the window only when no file came in.
#ifndef CINDRAL_APP_H
#define CINDRAL_APP_H

#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <String.h>

#include "RunReport.h"
#include "ScriptNames.h"
#include "WrapperFolder.h"

class BAlert;
class BDirectory;
class FavoriteWindow;

class CindralApp : public BApplication {
public:
	CindralApp();
	virtual ~CindralApp();

	virtual void MessageReceived(BMessage* message);
	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();

	status_t CreateTempFolder();
	void ProcessRefs(BMessage* message);
	void RunScript(const entry_ref* ref);
	void FullQuote(BString* text);
	void NameSafe(BString* text);
	void Help();
	// Opens the settings of the files of "--settings FILE..." in the window.
	void EditSettings(BMessage* refs);
	bool IsSettingsOption(int32 argc, char** argv, const BString& cwd);

	// 0 after a run in which every file was handed to the Terminal, 1 when
	// some could not be run (each said so on stderr).
	int ExitStatus() const;
	// After Run(): what was said, in a box when nobody read stderr.
	void ShowReport();
	// Ends the process with status -1 after one line saying what failed
	// and where (and the box, as for a file that was skipped).
	void Fatal(const char* what, const char* where);

private:
	void _AboutClosed(BMessage* message);
	void _BoxClosed(BMessage* message, BAlert** box);
	// The Terminal program as the command line names it.
	BString _Terminal();
	// One line on stderr for a file that cannot be run; the others go on.
	// A file of a later start is answered to that start instead, which
	// then runs it itself and says why.
	void Skip(const char* file, const char* why);
	// A run that failed: a start ends with status 255; the window instance
	// skips a file it could not run for want of a resource (a full disk,
	// descriptors, processes) and stays, its window and frame intact.
	void _CannotRun(const char* file, const char* what, const BString& where, status_t why);
	// Starts the Terminal on the wrapper: B_OK, or the resource that ran
	// out, or B_ERROR when the shell failed (`why` says how).
	status_t _StartTerminal(const BString& command, BString* why);
	// Whether the message in hand is a later start's file, whose start
	// waits to hear whether it ran.
	bool _ForWaitingStart() const;
	// The path an argument names, relative ones against `cwd`; false,
	// after skipping it, when it names none.
	bool _ArgumentPath(const char* argument, const BString& cwd, bool haveCwd, BString* path);

	bool fArgvReceived;
	bool fRefsReceived;
	// The window is shown: this is the instance that stays.
	bool fShowing;
	BDirectory* fTempDir;
	FavoriteWindow* fWindow;
	ScriptNames fScriptNames;
	// The temporary folder's path, for the scripts' paths.
	BString fTempPath;
	WrapperFolder fTempFolder;
	int32 fSkipped;
	RunReport fReport;
	// The boxes while they are open, so that asking again brings them to
	// the front; they go by themselves, and are reached through their
	// messengers since they may be going just then.
	BAlert* fAboutBox;
	BAlert* fHelpBox;
	BMessenger fAboutMessenger;
	BMessenger fHelpMessenger;
	// What "--settings" asked for before the window was shown.
	BMessage fPendingEdit;
};

// The option of the "Cindral Settings" desktop entry.
static const char* const kSettingsOption = "--settings";

// The longest path the system takes, with its terminating NUL.
static const int32 kPathLimit = 4096;

// What a status of running out says to a user, or NULL for the others.
const char* ResourceText(status_t status);

#endif
