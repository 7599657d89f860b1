// Which arguments are addresses, what a file:// address names, and what is
// refused with which reason.
#include "ArgumentAddress.h"

#include <gtest/gtest.h>

#include <string>

// Runs each row through ParseArgument with "thisbox" as this machine's name, then checks the kind
// and the text that goes with it.
TEST(ArgumentAddressTest, ArgumentsAndWhatTheyName)
{
	// A colon alone makes no address: "a:b/c.sh" stays a path, as does a scheme that is empty or
	// starts with a digit, yet "file:/" needs no host. Hosts match whole and in any case, so
	// "LocalHost" is local and "localhost.evil" is not. Escapes decode once, in either case of hex
	// digit: "%2B%25" gives "+%", while a cut-off "%2" or a "%00" is refused.
	struct {
		const char* argument;
		ArgumentKind kind;
		const char* result; // the path, or the reason
	} cases[] = {
		{"script.sh", kPathArgument, ""},
		{"/home/me/x.sh", kPathArgument, ""},
		{"notes:today.sh", kPathArgument, ""},
		{"a:b/c.sh", kPathArgument, ""},
		{"1http://x/y", kPathArgument, ""},
		{"://x/y", kPathArgument, ""},
		{"file:///home/me/x.sh", kLocalFileUri, "/home/me/x.sh"},
		{"FILE:///home/me/x.sh", kLocalFileUri, "/home/me/x.sh"},
		{"file://localhost/home/me/x.sh", kLocalFileUri, "/home/me/x.sh"},
		{"file://LocalHost/x.sh", kLocalFileUri, "/x.sh"},
		{"file://thisbox/x.sh", kLocalFileUri, "/x.sh"},
		{"file:/home/me/x.sh", kLocalFileUri, "/home/me/x.sh"},
		{"file:///home/me/my%20script%2B%25.sh", kLocalFileUri, "/home/me/my script+%.sh"},
		{"file:///caf%C3%A9/%e2%82%ac.sh", kLocalFileUri, "/caf\xc3\xa9/\xe2\x82\xac.sh"},
		{"file:///a%2Fb.sh", kLocalFileUri, "/a/b.sh"},
		{"file:///x%00.sh", kRefusedUri, "its address names no file"},
		{"file:///x%2.sh", kRefusedUri, "its address names no file"},
		{"file:///x%", kRefusedUri, "its address names no file"},
		{"file:///", kRefusedUri, "its address names no file"},
		{"file://localhost", kRefusedUri, "its address names no file"},
		{"file://otherhost/home/me/x.sh", kRefusedUri,
			"it is on another machine (otherhost); only files of this machine can be run"},
		{"file://localhost.evil/x.sh", kRefusedUri,
			"it is on another machine (localhost.evil); only files of this machine can be run"},
		{"http://example.org/x.sh", kRefusedUri,
			"it is an address, not a file (only file:// addresses can be run)"},
		{"sftp://me@host/x.sh", kRefusedUri,
			"it is an address, not a file (only file:// addresses can be run)"},
		{"smb+x.y-z://host/x.sh", kRefusedUri,
			"it is an address, not a file (only file:// addresses can be run)"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.argument);
		// No row expects this word, so a local URI passes only if ParseArgument wrote the path.
		BString path("untouched");
		BString why;
		ArgumentKind kind = ParseArgument(c.argument, "thisbox", &path, &why);
		EXPECT_EQ(c.kind, kind);
		// Plain paths take the second branch too: their empty result checks that no reason was
		// given.
		if (kind == kLocalFileUri)
			EXPECT_STREQ(c.result, path.String());
		else
			EXPECT_STREQ(c.result, why.String());
	}
}
