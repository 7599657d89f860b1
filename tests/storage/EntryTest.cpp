// Entries and refs on real folders: links followed or not, and refs whose
// folder has moved away.
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses stat, which follows links, so the device and inode are those of the target. On failure the
// fields stay 0.
struct stat
StatOf(const std::string& path)
{
	struct stat st = {};
	stat(path.c_str(), &st);
	return st;
}

// A failed lookup becomes text such as "<-1>" with the error's number. It cannot equal an absolute
// path, so the comparison fails and its message shows the error.
std::string
PathOf(const entry_ref& ref)
{
	BPath path(&ref);
	return path.InitCheck() == B_OK ? path.Path() : "<" + std::to_string(path.InitCheck()) + ">";
}

class EntryTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// The sandbox may sit below a linked folder; refs give real paths.
		char* real = realpath(fFolder.Path().c_str(), nullptr);
		fRoot = real;
		free(real);
		fFolder.WriteFile("dir/file.sh", "echo\n");
		fDir = fRoot + "/dir";
		fFile = fDir + "/file.sh";
	}

	// For files whose content does not matter to the test.
	std::string
	Make(const std::string& relative)
	{
		return fFolder.WriteFile(relative, "x");
	}

	TempFolder fFolder;
	std::string fRoot;
	std::string fDir;
	std::string fFile;
};

}

// A ref holds the device and inode of the containing folder plus the leaf name, not a path. The
// path is worked out from these when asked for.
TEST_F(EntryTest, RefNamesTheFolderNodeAndLeaf)
{
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(fFile.c_str(), &ref), B_OK);
	EXPECT_EQ(ref.device, StatOf(fDir).st_dev);
	EXPECT_EQ(ref.directory, StatOf(fDir).st_ino);
	EXPECT_STREQ(ref.name, "file.sh");
	EXPECT_EQ(PathOf(ref), fFile);

	// A copy travels on its own (messages copy refs) and still resolves.
	entry_ref copy(ref.device, ref.directory, ref.name);
	EXPECT_EQ(copy, ref);
	EXPECT_EQ(PathOf(copy), fFile);
}

TEST_F(EntryTest, PathsAreTidiedIntoOneEntry)
{
	// The first two cases are relative and need this working directory. It is shared by the whole
	// process, so the test ends by moving to "/".
	ASSERT_EQ(chdir(fDir.c_str()), 0);
	struct Case {
		std::string path;
		std::string expected;
	} cases[] = {
		{"file.sh", fFile},
		{"./file.sh", fFile},
		{fDir + "//file.sh", fFile},
		{fDir + "/", fDir},
		{fDir + "/.", fDir},
		{fDir + "/sub/..", fDir},
		{fDir + "/not-yet", fDir + "/not-yet"},
		{"/", "/"},
	};
	// The table holds only strings, so the folder can be made after it, but it has to be there
	// before the loop looks up "sub/..".
	ASSERT_EQ(mkdir((fDir + "/sub").c_str(), 0700), 0);
	for (const Case& c : cases) {
		entry_ref ref;
		EXPECT_EQ(get_ref_for_path(c.path.c_str(), &ref), B_OK) << c.path;
		EXPECT_EQ(PathOf(ref), c.expected) << c.path;
	}
	entry_ref ref;
	// A missing leaf is accepted, as "not-yet" shows, but the folder above it must exist and be a
	// folder.
	EXPECT_EQ(get_ref_for_path((fDir + "/missing/x").c_str(), &ref), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(get_ref_for_path((fFile + "/x").c_str(), &ref), B_NOT_A_DIRECTORY);
	EXPECT_EQ(get_ref_for_path("", &ref), B_BAD_VALUE);
	ASSERT_EQ(chdir("/"), 0);
}

TEST_F(EntryTest, LinksFollowedOrNot)
{
	Make("other/target.sh");
	std::string link = fDir + "/link";
	// A relative target counts from the link's own folder: dir/../other is the "other" beside dir.
	// The second link points to this one, so following it takes two steps.
	ASSERT_EQ(symlink("../other/target.sh", link.c_str()), 0);
	std::string chain = fRoot + "/chain";
	ASSERT_EQ(symlink(link.c_str(), chain.c_str()), 0);

	BEntry plain(chain.c_str());
	EXPECT_TRUE(plain.IsSymLink());
	EXPECT_FALSE(plain.IsFile());
	entry_ref ref;
	ASSERT_EQ(plain.GetRef(&ref), B_OK);
	EXPECT_EQ(PathOf(ref), chain);

	// With true the entry becomes the final target, and its ref names that file and folder rather
	// than the link. The same holds below when starting from a ref.
	BEntry followed(chain.c_str(), true);
	EXPECT_TRUE(followed.IsFile());
	EXPECT_FALSE(followed.IsSymLink());
	ASSERT_EQ(followed.GetRef(&ref), B_OK);
	EXPECT_STREQ(ref.name, "target.sh");
	EXPECT_EQ(ref.directory, StatOf(fRoot + "/other").st_ino);
	EXPECT_EQ(PathOf(ref), fRoot + "/other/target.sh");

	entry_ref linkRef;
	ASSERT_EQ(get_ref_for_path(link.c_str(), &linkRef), B_OK);
	BEntry fromRef(&linkRef, true);
	ASSERT_EQ(fromRef.GetRef(&ref), B_OK);
	EXPECT_STREQ(ref.name, "target.sh");
}

TEST_F(EntryTest, DanglingAndLoopingLinks)
{
	std::string dangling = fDir + "/dangling";
	ASSERT_EQ(symlink("gone.sh", dangling.c_str()), 0);
	BEntry link(dangling.c_str());
	EXPECT_TRUE(link.Exists());
	EXPECT_TRUE(link.IsSymLink());
	// Following a link to nothing still gives a valid entry, for the name the link points to.
	// InitCheck() therefore does not tell whether the file exists; Exists() does.
	BEntry target(dangling.c_str(), true);
	EXPECT_EQ(target.InitCheck(), B_OK);
	EXPECT_FALSE(target.Exists());
	BPath path;
	ASSERT_EQ(target.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), (fDir + "/gone.sh").c_str());

	// The link points to itself, so following it can only end at the limit. Without following, it
	// is an ordinary link.
	std::string loop = fDir + "/loop";
	ASSERT_EQ(symlink("loop", loop.c_str()), 0);
	EXPECT_EQ(BEntry(loop.c_str(), true).InitCheck(), B_LINK_LIMIT);
	EXPECT_TRUE(BEntry(loop.c_str()).IsSymLink());
}

// The folder of a ref is renamed away and a new one with the same name and
// the same file name is put in its place: the ref must not reach the new
// file. Once the old folder is back, the ref works again.
TEST_F(EntryTest, RefOfAFolderThatWasReplacedIsStale)
{
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(fFile.c_str(), &ref), B_OK);
	// A rename keeps the folder's inode, while the folder made next under the old name has another
	// one. That is how the ref tells them apart.
	ASSERT_EQ(rename(fDir.c_str(), (fRoot + "/moved").c_str()), 0);
	fFolder.WriteFile("dir/file.sh", "intruder\n");

	EXPECT_EQ(BPath(&ref).InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BEntry(&ref).InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BNode(&ref).InitCheck(), B_ENTRY_NOT_FOUND);
	// Opened for writing on purpose: the read below shows that the other file was not touched.
	BFile file(&ref, B_READ_WRITE);
	EXPECT_EQ(file.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(ReadWholeFile(fFile), "intruder\n");

	// The replacement has to move aside first, since rename cannot put a folder over one that is
	// not empty.
	ASSERT_EQ(rename(fDir.c_str(), (fRoot + "/intruder").c_str()), 0);
	ASSERT_EQ(rename((fRoot + "/moved").c_str(), fDir.c_str()), 0);
	EXPECT_EQ(PathOf(ref), fFile);
	EXPECT_EQ(BNode(&ref).InitCheck(), B_OK);
}

TEST_F(EntryTest, RefsOfFoldersNeverSeenDoNotResolve)
{
	std::string fresh = fRoot + "/fresh";
	ASSERT_EQ(mkdir(fresh.c_str(), 0700), 0);
	// The device and inode are real, but the folder was made with plain mkdir and its path never
	// went through the kit. The numbers alone do not resolve.
	entry_ref ref(StatOf(fresh).st_dev, StatOf(fresh).st_ino, "a.sh");
	EXPECT_EQ(BPath(&ref).InitCheck(), B_ENTRY_NOT_FOUND);

	// A known folder with a name that is no leaf.
	ASSERT_EQ(get_ref_for_path(fFile.c_str(), &ref), B_OK);
	// The folder is known here, so only the name is at fault: a leaf must not contain a path.
	entry_ref bad(ref.device, ref.directory, "../file.sh");
	EXPECT_EQ(BPath(&bad).InitCheck(), B_BAD_VALUE);
	entry_ref empty;
	EXPECT_EQ(BPath(&empty).InitCheck(), B_BAD_VALUE);
}

TEST_F(EntryTest, RemoveFilesAndEmptyFolders)
{
	BEntry file(fFile.c_str());
	EXPECT_EQ(file.Remove(), B_OK);
	EXPECT_FALSE(file.Exists());
	// The entry stands for a name, so it stays valid after the file is gone.
	EXPECT_EQ(file.InitCheck(), B_OK);
	// The folder can be removed only because its single file went first.
	BEntry folder(fDir.c_str());
	ASSERT_TRUE(folder.IsDirectory());
	EXPECT_EQ(folder.Remove(), B_OK);
	EXPECT_FALSE(folder.Exists());
	// Leaves one file in the root, so removing that folder has to fail.
	Make("keep");
	EXPECT_EQ(BEntry(fRoot.c_str()).Remove(), B_DIRECTORY_NOT_EMPTY);

	char name[B_FILE_NAME_LENGTH];
	// The name is still available although the file was removed above; an entry that was never set
	// has none.
	EXPECT_EQ(file.GetName(name), B_OK);
	EXPECT_STREQ(name, "file.sh");
	EXPECT_EQ(BEntry().GetName(name), B_NO_INIT);
}
