// Paths: plain joining without normalisation, resolution with it.
#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Joining tidies slashes only: "/a//b/" becomes "/a/b", while "." and ".." stay as written. An
// absolute leaf, an empty directory or a null one is refused, but a null leaf just means there is
// nothing to add.
TEST(PathTest, PlainJoining)
{
	struct Case {
		const char* dir;
		const char* leaf;
		status_t status;
		// A nullptr marks the rows that fail, where both Path() and Leaf() must return null.
		const char* path;
		const char* leafName;
	} cases[] = {
		{"/data/tools", "build.sh", B_OK, "/data/tools/build.sh", "build.sh"},
		{"/data/tools/", "build.sh", B_OK, "/data/tools/build.sh", "build.sh"},
		{"/tmp/Tovanik Cindral", "1", B_OK, "/tmp/Tovanik Cindral/1", "1"},
		{"/a//b/", nullptr, B_OK, "/a/b", "b"},
		{"/a", "b/c", B_OK, "/a/b/c", "c"},
		{"/a/../b", "./c", B_OK, "/a/../b/./c", "c"},
		{"/", nullptr, B_OK, "/", ""},
		{"/", "x", B_OK, "/x", "x"},
		{"/a", "/b", B_BAD_VALUE, nullptr, nullptr},
		{"", nullptr, B_BAD_VALUE, nullptr, nullptr},
		{nullptr, "x", B_BAD_VALUE, nullptr, nullptr},
	};
	for (const Case& c : cases) {
		// A std::string cannot be built from a null pointer, so the null rows are spelled out for
		// the trace.
		SCOPED_TRACE(std::string(c.dir ? c.dir : "NULL") + " + " + (c.leaf ? c.leaf : "NULL"));
		BPath path(c.dir, c.leaf);
		EXPECT_EQ(path.InitCheck(), c.status);
		if (c.path == nullptr) {
			EXPECT_EQ(path.Path(), nullptr);
			EXPECT_EQ(path.Leaf(), nullptr);
		} else {
			EXPECT_STREQ(path.Path(), c.path);
			EXPECT_STREQ(path.Leaf(), c.leafName);
		}
	}
}

TEST(PathTest, RelativePathsStartAtTheCurrentDirectory)
{
	TempFolder folder;
	// The current directory is reported with its links resolved, so the expected path has to be
	// resolved as well. With a null second argument realpath allocates the result, which is why it
	// is freed.
	char* real = realpath(folder.Path().c_str(), nullptr);
	std::string root = real;
	free(real);
	ASSERT_EQ(chdir(root.c_str()), 0);
	EXPECT_STREQ(BPath("sub/a.sh").Path(), (root + "/sub/a.sh").c_str());
	// The working directory belongs to the whole process, so it is moved out of the temporary
	// folder before the test ends.
	ASSERT_EQ(chdir("/"), 0);
}

TEST(PathTest, AppendAndParent)
{
	BPath path("/home/.config");
	EXPECT_EQ(path.Append("Tovanik"), B_OK);
	EXPECT_EQ(path.Append("Cindral/settings"), B_OK);
	EXPECT_STREQ(path.Path(), "/home/.config/Tovanik/Cindral/settings");
	EXPECT_EQ(path.Append("/abs"), B_BAD_VALUE);
	// A refused Append does not keep the earlier path: the object itself turns invalid.
	EXPECT_EQ(path.InitCheck(), B_BAD_VALUE);

	BPath parent;
	EXPECT_EQ(BPath("/a/b").GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/a");
	EXPECT_EQ(BPath("/a").GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/");
	// The root has no parent, so the walk upwards ends with a status instead of giving "/" again.
	EXPECT_EQ(BPath("/").GetParent(&parent), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BPath().GetParent(&parent), B_NO_INIT);
	EXPECT_EQ(BPath().Append("x"), B_BAD_VALUE);
}

// Without normalisation a link in the path stays as written; with it, the
// path is the one the file system resolves to.
TEST(PathTest, NormalisationResolvesLinks)
{
	TempFolder folder;
	char* real = realpath(folder.Path().c_str(), nullptr);
	std::string root = real;
	free(real);
	ASSERT_EQ(mkdir((root + "/real").c_str(), 0700), 0);
	// The relative target is looked up from the folder that holds the link, so it means root +
	// "/real".
	ASSERT_EQ(symlink("real", (root + "/link").c_str()), 0);

	EXPECT_STREQ(BPath((root + "/link").c_str(), "x").Path(), (root + "/link/x").c_str());
	// "x" exists in neither spelling of the folder, so normalising resolves the directory part and
	// accepts a missing last name. A missing directory, as in the last check, is an error.
	EXPECT_STREQ(BPath((root + "/link").c_str(), "x", true).Path(), (root + "/real/x").c_str());
	EXPECT_STREQ(
		BPath((root + "/real/../link/.").c_str(), nullptr, true).Path(), (root + "/real").c_str());
	EXPECT_EQ(BPath((root + "/missing").c_str(), "x", true).InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST(PathTest, FromRefsEntriesAndDirectories)
{
	TempFolder folder;
	char* real = realpath(folder.Path().c_str(), nullptr);
	std::string root = real;
	free(real);
	// The space, quote, hash sign and brackets must come through each conversion unchanged, with
	// no quoting or escaping.
	folder.WriteFile("it's #1 (new).sh", "");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path((root + "/it's #1 (new).sh").c_str(), &ref), B_OK);
	EXPECT_STREQ(BPath(&ref).Path(), (root + "/it's #1 (new).sh").c_str());
	BEntry entry(&ref);
	EXPECT_STREQ(BPath(&entry).Path(), (root + "/it's #1 (new).sh").c_str());
	BDirectory dir(root.c_str());
	// No file "3" is ever made: the path is only joined.
	EXPECT_STREQ(BPath(&dir, "3").Path(), (root + "/3").c_str());
	// The cast picks the directory constructor, as a bare nullptr would fit several pointer
	// overloads.
	EXPECT_EQ(BPath(static_cast<const BDirectory*>(nullptr), "3").InitCheck(), B_BAD_VALUE);
}
