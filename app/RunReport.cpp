#include "RunReport.h"

#include <Alert.h>
#include <Screen.h>

#include <stdio.h>
#include <unistd.h>

RunReport::RunReport()
	: fShown(false)
{
}

void
RunReport::Add(const BString& line)
{
	fprintf(stderr, "cindral: %s\n", line.String());
	fflush(stderr);
	fLines.push_back(line);
}

BString
RunReport::Text() const
{
	BString text;
	for (int32 i = 0; i < CountLines() && i < kMaxShown; i++)
		text << (i > 0 ? "\n\n" : "") << fLines[(size_t)i];
	if (CountLines() > kMaxShown)
		text << "\n\n... and " << CountLines() - kMaxShown << " more (each said on stderr)";
	return text;
}

void
RunReport::ShowUnread()
{
	// A terminal on any stream means a shell started us: the lines there
	// are read, and a box would only be in the way.
	if (fShown || fLines.empty() || isatty(0) || isatty(1) || isatty(2))
		return;
	fShown = true;
	if (!BScreen().IsValid())
		return;
	BAlert* box = new BAlert(
		"Cindral", Text().String(), "OK", NULL, NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	box->Go();
}
