// The About and help boxes, dialogs of the main window. They do not hold
// the application's thread, so files opened meanwhile run at once; their
// answers come back as messages.
#include "CindralApp.h"

#include "Constants.h"

#include <Alert.h>
#include <Invoker.h>
#include <Messenger.h>
#include <Roster.h>
#include <Window.h>

#ifndef CINDRAL_WEBSITE
#define CINDRAL_WEBSITE "http://cindral.example.org/"
#endif

static const char* kAboutText =
	"Cindral 1.2\n"
	"Runs your scripts and programs in a terminal window.\n"
	"Written by the Cindral developers.";

static const char* kHelpText =
	"You can use Cindral in 3 ways:\n"
	"1. Drop scripts/apps on the icon of Cindral\n"
	"2. Select Cindral in Tracker's Open With...\n"
	"3. Set your individual script/app files to open with Cindral (using the FileType addon)\n"
	"\n"
	"You can specify preferences (working directory, arguments and keep-open) on a "
	"per-file basis, by dropping your script/app in Cindral's window. It has an editor "
	"built into it.";

static BMessage*
ClosedMessage(uint32 what, BAlert* box)
{
	BMessage* message = new BMessage(what);
	message->AddPointer("box", box);
	return message;
}

// Brings the box to the front if it is still one of the application's
// windows; false when it has gone, or is going, in its own thread. Locked
// through its messenger it cannot go meanwhile.
static bool
ActivateIfOpen(const BMessenger& box)
{
	BLooper* looper = NULL;
	box.Target(&looper);
	if (looper == NULL || !box.LockTarget())
		return false;
	bool open = false;
	for (int32 i = 0; i < be_app->CountWindows() && !open; i++)
		open = be_app->WindowAt(i) == looper;
	if (open)
		static_cast<BWindow*>(looper)->Activate();
	looper->Unlock();
	return open;
}

void
CindralApp::AboutRequested()
{
	if (fAboutBox != NULL && ActivateIfOpen(fAboutMessenger))
		return;
	fAboutBox =
		new BAlert("Cindral", kAboutText, "Tovanik", "OK", NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
	fAboutMessenger = BMessenger(fAboutBox);
	fAboutBox->SetShortcut(1, B_ESCAPE);
	fAboutBox->Go(new BInvoker(ClosedMessage(MSG_ABOUT_CLOSED, fAboutBox), this));
}

void
CindralApp::_AboutClosed(BMessage* message)
{
	_BoxClosed(message, &fAboutBox);
	int32 which = -1;
	if (message->FindInt32("which", &which) != B_OK || which != 0)
		return;
	BMessage launch(B_ARGV_RECEIVED);
	launch.AddString("argv", "app");
	launch.AddString("argv", CINDRAL_WEBSITE);
	launch.AddInt32("argc", 2);
	be_roster->Launch("application/x-vnd.Be.URL.http", &launch, NULL);
}

void
CindralApp::Help()
{
	if (fHelpBox != NULL && ActivateIfOpen(fHelpMessenger))
		return;
	fHelpBox =
		new BAlert("Cindral", kHelpText, "OK", NULL, NULL, B_WIDTH_AS_USUAL, B_IDEA_ALERT);
	fHelpMessenger = BMessenger(fHelpBox);
	fHelpBox->Go(new BInvoker(ClosedMessage(MSG_HELP_CLOSED, fHelpBox), this));
}

// A box that went just before it was asked for again is followed by a new
// one; the old one's answer must not make the new one forgotten.
void
CindralApp::_BoxClosed(BMessage* message, BAlert** box)
{
	void* which = NULL;
	if (message->FindPointer("box", &which) == B_OK && which == *box)
		*box = NULL;
}
