// The wrapper scripts' names in a real folder: the smallest number no entry
// holds, whatever else the folder holds, each script created anew with
// mode 0700.
#include "ScriptNames.h"

#include "TempFolder.h"

#include <Directory.h>
#include <File.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The name the next script gets in a folder that holds `entries` (files,
// and "name->target" links).
std::string
NextIn(const std::vector<std::string>& entries)
{
	TempFolder folder;
	for (const std::string& entry : entries) {
		size_t arrow = entry.find("->");
		if (arrow == std::string::npos)
			folder.WriteFile(entry, "");
		else
			EXPECT_EQ(0, symlink(entry.substr(arrow + 2).c_str(),
							 folder.Sub(entry.substr(0, arrow)).c_str()));
	}
	BDirectory directory(folder.Path().c_str());
	ScriptNames names;
	BFile file;
	BString name;
	EXPECT_EQ(B_OK, names.Create(&directory, &file, &name));
	return name.String();
}

} // namespace

TEST(ScriptNamesTest, TheSmallestNumberNoEntryHolds)
{
	struct {
		const char* what;
		std::vector<std::string> entries;
		std::string next;
	} cases[] = {
		{"an empty folder", {}, "1"},
		{"a gap", {"1", "2", "4"}, "3"},
		{"every number up to the count", {"1", "2", "3"}, "4"},
		{"names that are no numbers", {"01", "1a", "0", "-1", " 1", "x"}, "1"},
		// Nine digits are a number; ten are none, even where they would
		// wrap around to a small one (4294967298 is 2 past 2^32).
		{"nine digits", {"1", "100000000"}, "2"},
		{"ten digits that wrap around", {"1", "4294967298"}, "2"},
		{"a link, even a broken one, holds its name", {"1->nowhere", "2->1"}, "3"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(NextIn(c.entries), c.next) << c.what;
}

TEST(ScriptNamesTest, EachScriptIsMadeAnewForItsOwnerAlone)
{
	TempFolder folder;
	BDirectory directory(folder.Path().c_str());
	ScriptNames names;
	for (const char* expected : {"1", "2", "3"}) {
		BFile file;
		BString name;
		ASSERT_EQ(B_OK, names.Create(&directory, &file, &name));
		EXPECT_EQ(name, expected);
		struct stat st;
		ASSERT_EQ(0, lstat(folder.Sub(expected).c_str(), &st));
		EXPECT_TRUE(S_ISREG(st.st_mode));
		EXPECT_EQ(st.st_mode & 07777, 0700u) << expected;
	}
	// Someone else took the next name meanwhile: the one after it.
	folder.WriteFile("4", "theirs");
	BFile file;
	BString name;
	ASSERT_EQ(B_OK, names.Create(&directory, &file, &name));
	EXPECT_EQ(name, "5");
	EXPECT_EQ(ReadWholeFile(folder.Sub("4")), "theirs");
}
