// The About and help boxes, both modal in the application's thread.
#include "CindralApp.h"

#include <Alert.h>
#include <Roster.h>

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

void CindralApp::AboutRequested()
{
	BAlert* alert = new BAlert("Cindral", kAboutText, "Tovanik", "Ok", NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	if (alert->Go() != 0)
		return;
	BMessage message(B_ARGV_RECEIVED);
	message.AddString("argv", "app");
	message.AddString("argv", CINDRAL_WEBSITE);
	message.AddInt32("argc", 2);
	be_roster->Launch("application/x-vnd.Be.URL.http", &message, NULL);
}

void CindralApp::Help()
{
	BAlert* alert = new BAlert("Cindral", kHelpText, "I see", NULL, NULL, B_WIDTH_AS_USUAL,
		B_IDEA_ALERT);
	alert->Go();
}
