// What ended or skipped the runs of one start: one line each on stderr,
// and, when nobody watches that from a terminal (a file manager started
// the program), one warning box with all of them before the start ends.
#ifndef RUN_REPORT_H
#define RUN_REPORT_H

#include <String.h>

#include <vector>

class RunReport {
public:
	RunReport();

	// Prints "cindral: LINE" on stderr and keeps LINE for the box.
	void Add(const BString& line);
	int32
	CountLines() const
	{
		return (int32)fLines.size();
	}
	// The box's text: every line, or the first kMaxShown and how many more.
	BString Text() const;
	// Shows the box and returns once it is closed; nothing when a
	// standard stream is a terminal, nothing was said, or no display can
	// show it. Each line is shown once, however often this is called.
	void ShowUnread();

	static const int32 kMaxShown = 12;

private:
	std::vector<BString> fLines;
	bool fShown;
};

#endif
