#include "CindralApp.h"

#include <Entry.h>

#include <stdio.h>
#include <string.h>

static const char* kVersionText = "Cindral 1.2\n";

static const char* kUsageText =
	"usage: cindral [FILE...]\n"
	"       cindral --settings [FILE...]\n"
	"Runs each FILE in a terminal window of its own, in the file's working\n"
	"directory and with the file's arguments, and returns at once. Without\n"
	"files it opens a window: drop a file on it to edit that file's settings.\n"
	"\n"
	"  --settings open the first FILE's settings in the window (of the\n"
	"             running Cindral, if there is one) instead of running it\n"
	"  --help     print this text and exit\n"
	"  --version  print the version and exit\n"
	"\n"
	"An option counts only as the first argument (--help and --version only\n"
	"as the one argument), and only when no file of that name is in the\n"
	"current folder; every other argument is a file.\n"
	"See cindral(1).\n";

// Answered before the application starts, so that no instance is asked and
// no folder is made for it. A file named like an option is still run: it
// is the user's file, and running files is what every argument is for.
// Returns the exit status, or -1 when the command line is files to run.
static int
answer_option(int argc, char** argv)
{
	if (argc != 2 || BEntry(argv[1]).Exists())
		return -1;
	const char* text = strcmp(argv[1], "--version") == 0 ? kVersionText
		: strcmp(argv[1], "--help") == 0                 ? kUsageText
														 : NULL;
	if (text == NULL)
		return -1;
	fputs(text, stdout);
	return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}

int
main(int argc, char** argv)
{
	int status = answer_option(argc, argv);
	if (status >= 0)
		return status;
	CindralApp* app = new CindralApp();
	app->Run();
	app->ShowReport();
	status = app->ExitStatus();
	delete app;
	return status;
}
