// The two shell-quoting operations of the script runner.
#include "CindralApp.h"

#include <string.h>

// The characters escaped with a backslash, in the order they are tested.
static const char kFullQuoteSet[] = ";&()|<>*?[]~@!\"'\\`$ {}#";

// Tab and newline cannot take a backslash (a backslash-newline vanishes,
// and a bare tab or newline splits the word), so they go in single quotes,
// which every POSIX shell keeps literally. An empty text becomes '' so that
// it still stands as one word.
void
CindralApp::FullQuote(BString* text)
{
	if (text->Length() == 0) {
		*text = "''";
		return;
	}
	BString quoted;
	for (int32 i = 0; i < text->Length(); i++) {
		char c = text->ByteAt(i);
		if (c == '\t')
			quoted << "'\t'";
		else if (c == '\n')
			quoted << "'\n'";
		else {
			if (strchr(kFullQuoteSet, c) != NULL)
				quoted << '\\';
			quoted << c;
		}
	}
	*text = quoted;
}

void
CindralApp::NameSafe(BString* text)
{
	BString quoted("\"");
	for (int32 i = 0; i < text->Length(); i++) {
		char c = text->ByteAt(i);
		if (c == '"' || c == '`' || c == '$')
			quoted << '\\';
		quoted << c;
	}
	quoted << '"';
	*text = quoted;
}
