// Directories on real folders: what Contains sees, exclusive creation, and
// work relative to the open folder.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type
// bits; a path that can't be read gives 0, because st starts zeroed.
mode_t
ModeOf(const std::string& path)
{
	struct stat st = {};
	lstat(path.c_str(), &st);
	return st.st_mode & 07777;
}

class DirectoryTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// Resolves links in the temporary folder's own path, since the tests compare whole path
		// strings with what the kit returns. realpath allocates the result when given nullptr,
		// hence the free.
		char* real = realpath(fFolder.Path().c_str(), nullptr);
		fRoot = real;
		free(real);
		// A fixed umask keeps the expected modes independent of the caller's shell: 0666 without
		// 022 is 0644. It holds for the whole process, so TearDown puts the old one back.
		fOldMask = umask(022);
		ASSERT_EQ(fDir.SetTo(fRoot.c_str()), B_OK);
	}

	void
	TearDown() override
	{
		umask(fOldMask);
	}

	TempFolder fFolder;
	std::string fRoot;
	BDirectory fDir;
	mode_t fOldMask;
};

}

TEST_F(DirectoryTest, ContainsEveryKindOfEntry)
{
	fFolder.WriteFile("file", "x");
	mkdir((fRoot + "/dir").c_str(), 0755);
	symlink("nowhere", (fRoot + "/dangling").c_str());
	symlink("dir", (fRoot + "/dirlink").c_str());
	// Links are not followed: "dirlink" counts as a link and not as a directory, and "dangling" is
	// contained although its target is missing. "file/x" leads through a plain file and so names
	// nothing.
	struct Case {
		const char* path;
		bool any, file, directory, link;
	} cases[] = {
		{"file", true, true, false, false},
		{"dir", true, false, true, false},
		{"dangling", true, false, false, true},
		{"dirlink", true, false, false, true},
		{"missing", false, false, false, false},
		{"file/x", false, false, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(fDir.Contains(c.path), c.any);
		EXPECT_EQ(fDir.Contains(c.path, B_FILE_NODE), c.file);
		EXPECT_EQ(fDir.Contains(c.path, B_DIRECTORY_NODE), c.directory);
		EXPECT_EQ(fDir.Contains(c.path, B_SYMLINK_NODE), c.link);
	}
	// An absolute path counts when it lies inside the folder; /etc is a path outside it.
	EXPECT_TRUE(fDir.Contains((fRoot + "/file").c_str()));
	EXPECT_FALSE(fDir.Contains("/etc"));
	EXPECT_FALSE(fDir.Contains(""));
	EXPECT_FALSE(BDirectory().Contains("file"));
}

// The script runner's safe creation: a link planted at the name is refused
// and its target left as it was; the new file gets exactly the mode asked.
TEST_F(DirectoryTest, ExclusiveCreateRefusesWhatIsThere)
{
	// Three kinds of obstacle: a link to an existing file, a link to nothing, and a plain file.
	std::string victim = fFolder.WriteFile("victim", "precious\n");
	symlink(victim.c_str(), (fRoot + "/1").c_str());
	symlink("absent", (fRoot + "/2").c_str());
	fFolder.WriteFile("3", "old");
	for (const char* name : {"1", "2", "3"}) {
		BFile file;
		EXPECT_EQ(fDir.CreateFile(name, &file, true, 0700), B_FILE_EXISTS) << name;
		EXPECT_NE(file.InitCheck(), B_OK);
	}
	EXPECT_EQ(ReadWholeFile(victim), "precious\n");
	// Creating through the dangling link would have made its target, so the target must still be
	// missing.
	EXPECT_FALSE(BEntry((fRoot + "/absent").c_str()).Exists());
	EXPECT_EQ(ReadWholeFile(fRoot + "/3"), "old");

	BFile file;
	ASSERT_EQ(fDir.CreateFile("4", &file, true, 0700), B_OK);
	EXPECT_TRUE(file.IsWritable());
	EXPECT_EQ(file.Write("#!/bin/sh\n", 10), 10);
	// Read while the BFile is still open, so the data must reach the file without waiting for a
	// close.
	EXPECT_EQ(ReadWholeFile(fRoot + "/4"), "#!/bin/sh\n");
	// The umask of 022 takes nothing away from 0700, so the mode must come out unchanged.
	EXPECT_EQ(ModeOf(fRoot + "/4"), 0700u);
}

TEST_F(DirectoryTest, PlainCreateEmptiesAnExistingFile)
{
	fFolder.WriteFile("settings", "a long earlier content");
	BFile file;
	ASSERT_EQ(fDir.CreateFile("settings", &file), B_OK);
	// Shorter than the old content on purpose: without truncation the file would read "newong
	// earlier content".
	EXPECT_EQ(file.Write("new", 3), 3);
	EXPECT_EQ(ReadWholeFile(fRoot + "/settings"), "new");
	EXPECT_EQ(ModeOf(fRoot + "/settings"), 0644u);
	// The BFile is optional; with nullptr the file is just created.
	EXPECT_EQ(fDir.CreateFile("made", nullptr), B_OK);
	EXPECT_TRUE(fDir.Contains("made", B_FILE_NODE));
}

TEST_F(DirectoryTest, CreateDirectory)
{
	BDirectory made;
	ASSERT_EQ(fDir.CreateDirectory("Tovanik Cindral", &made), B_OK);
	EXPECT_EQ(made.InitCheck(), B_OK);
	// A plain 0777 request would give 0755 under the umask of 022, so 0700 shows that
	// CreateDirectory asks for a private folder itself.
	EXPECT_EQ(ModeOf(fRoot + "/Tovanik Cindral"), 0700u);
	EXPECT_EQ(made.CreateFile("1", nullptr, true), B_OK);
	EXPECT_TRUE(BEntry((fRoot + "/Tovanik Cindral/1").c_str()).IsFile());

	// Any existing entry at the name is refused, whether it is a folder or, as below, a plain
	// file.
	EXPECT_EQ(fDir.CreateDirectory("Tovanik Cindral", nullptr), B_FILE_EXISTS);
	fFolder.WriteFile("plain", "");
	EXPECT_EQ(fDir.CreateDirectory("plain", nullptr), B_FILE_EXISTS);
	// Missing parent folders are not created along the way.
	EXPECT_EQ(fDir.CreateDirectory("missing/sub", nullptr), B_ENTRY_NOT_FOUND);
}

// Work relative to an open folder uses its fd: after the folder has been
// moved, files still land in it, and its path is where it is now.
TEST_F(DirectoryTest, FollowsTheOpenFolderWhenItMoves)
{
	mkdir((fRoot + "/before").c_str(), 0700);
	BDirectory dir((fRoot + "/before").c_str());
	ASSERT_EQ(dir.InitCheck(), B_OK);
	ASSERT_EQ(rename((fRoot + "/before").c_str(), (fRoot + "/after").c_str()), 0);
	// A new folder takes the old name, so code that worked by the remembered path would succeed in
	// the wrong place instead of failing.
	mkdir((fRoot + "/before").c_str(), 0700);

	EXPECT_EQ(dir.CreateFile("1", nullptr, true), B_OK);
	EXPECT_TRUE(BEntry((fRoot + "/after/1").c_str()).Exists());
	EXPECT_FALSE(BEntry((fRoot + "/before/1").c_str()).Exists());
	EXPECT_TRUE(dir.Contains("1"));

	// The path is built after the move, so it must come from where the open folder is now.
	BPath path(&dir, "1");
	EXPECT_STREQ(path.Path(), (fRoot + "/after/1").c_str());
	BEntry entry;
	// Gives the entry of the folder itself, whose name has followed the rename.
	ASSERT_EQ(dir.GetEntry(&entry), B_OK);
	entry_ref ref;
	ASSERT_EQ(entry.GetRef(&ref), B_OK);
	EXPECT_STREQ(ref.name, "after");
}

TEST_F(DirectoryTest, OpeningWhatIsNoFolder)
{
	fFolder.WriteFile("plain", "");
	EXPECT_EQ(BDirectory((fRoot + "/plain").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
	EXPECT_EQ(BDirectory((fRoot + "/missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
	// Opening relative to another directory must report the same error as opening by full path.
	EXPECT_EQ(BDirectory(&fDir, "plain").InitCheck(), B_NOT_A_DIRECTORY);

	mkdir((fRoot + "/sub").c_str(), 0700);
	BDirectory sub(&fDir, "sub");
	ASSERT_EQ(sub.InitCheck(), B_OK);
	EXPECT_STREQ(BPath(&sub, "x").Path(), (fRoot + "/sub/x").c_str());

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path((fRoot + "/sub").c_str(), &ref), B_OK);
	BDirectory fromRef(&ref);
	ASSERT_EQ(fromRef.InitCheck(), B_OK);
	// Created through one object and looked up through another: both were opened separately on the
	// same folder.
	EXPECT_EQ(fromRef.CreateFile("y", nullptr, true), B_OK);
	EXPECT_TRUE(sub.Contains("y"));
	// A directory that was never set to a folder reports B_NO_INIT rather than falling back to the
	// working directory.
	EXPECT_EQ(BDirectory().CreateFile("z", nullptr), B_NO_INIT);
}

TEST_F(DirectoryTest, WalkGivesEveryEntryAsAUsableRef)
{
	fFolder.WriteFile("1", "");
	mkdir((fRoot + "/2").c_str(), 0700);
	symlink("nowhere", (fRoot + "/3").c_str());
	// A set, because the order in which a folder lists its entries is not fixed.
	std::set<std::string> names;
	entry_ref ref;
	while (fDir.GetNextRef(&ref) == B_OK) {
		names.insert(ref.name);
		// Each ref must lead back to the full path, also for "3", a link whose target is missing.
		EXPECT_STREQ(BPath(&ref).Path(), (fRoot + "/" + ref.name).c_str());
	}
	// The exact comparison also shows that "." and ".." are left out.
	EXPECT_EQ(names, (std::set<std::string> {"1", "2", "3"}));
	EXPECT_EQ(fDir.CountEntries(), 3);

	fFolder.WriteFile("4", "");
	// The walk stays at its end: neither CountEntries() nor the new file restarts it, only
	// Rewind() does.
	EXPECT_EQ(fDir.GetNextRef(&ref), B_ENTRY_NOT_FOUND);
	ASSERT_EQ(fDir.Rewind(), B_OK);
	BEntry entry;
	int count = 0;
	while (fDir.GetNextEntry(&entry) == B_OK)
		count++;
	// The three entries from before and "4", which the walk sees after the rewind.
	EXPECT_EQ(count, 4);
}
