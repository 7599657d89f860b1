#include "FileUri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cindral;

namespace {

struct UriCase {
	std::string uri;
	const char* path; // "" when the drop names no file here
};

// What a file manager's text drop can carry, line by line.
const UriCase kUris[] = {
	{"file:///home/user/run.sh", "/home/user/run.sh"},
	{"file://localhost/home/user/run.sh", "/home/user/run.sh"},
	{"file:///home/user/a%20b.sh\r\n", "/home/user/a b.sh"},
	{"file:///home/user/%e2%82%AC.sh", "/home/user/\xe2\x82\xac.sh"},
	{"file:///home/user/100%", "/home/user/100%"}, // a lone % stays
	{"file:///home/user/%zz", "/home/user/%zz"},   // not hex: kept as written
	{"file:///home/user/%4", "/home/user/%4"},     // cut escape at the end
	{"file:///home/user/a%00b", ""},               // a NUL cannot be in a path
	{std::string("file:///home/user/a\0b", 21), ""},
	{"file://otherhost/etc/passwd", ""}, // another machine's file
	{"file://evil.example/home/user/run.sh", ""},
	{"file://LOCALHOST.evil/x", ""},
	{"file://", ""},
	{"file://localhost", ""},
	{"http://host/file.sh", ""},
	{"/home/user/run.sh", ""},
	{"FILE:///home/user/run.sh", ""},
	{"", ""},
	{"   ", ""},
};

TEST(FileUriTest, DroppedUrisBecomeLocalPathsOnly)
{
	for (const UriCase& c : kUris)
		EXPECT_EQ(path_of_uri(c.uri), c.path) << "uri: " << c.uri;
}

TEST(FileUriTest, HexDigits)
{
	const std::string digits = "0123456789abcdefABCDEF";
	for (int c = 0; c < 256; c++) {
		size_t at = digits.find((char)c);
		int expected = -1;
		if (c != 0 && at != std::string::npos)
			expected = at < 16 ? (int)at : (int)at - 6;
		EXPECT_EQ(hex_value((char)c), expected) << "byte " << c;
	}
}

// What file managers put on the clipboard for Copy: a URI list with CR LF
// ends and maybe comments, or GNOME's form with the operation first.
TEST(FileUriTest, CopiedFilesAsUriLists)
{
	using Paths = std::vector<std::string>;
	struct {
		const char* text;
		Paths paths;
	} cases[] = {
		{"file:///home/a/run.sh\r\n", {"/home/a/run.sh"}},
		{"# from a file manager\r\nfile:///a%20b.sh\r\nfile:///c.sh", {"/a b.sh", "/c.sh"}},
		{"copy\nfile:///home/a/run.sh\nfile:///home/a/two", {"/home/a/run.sh", "/home/a/two"}},
		{"cut\nfile:///x", {"/x"}},
		{"copy\nsftp://host/x\nfile://otherhost/y\n", {}},
		{"just some text", {}},
		{"", {}},
	};
	for (const auto& c : cases)
		EXPECT_EQ(paths_of_uri_list(c.text), c.paths) << c.text;
}

} // namespace
