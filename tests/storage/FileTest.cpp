// Files opened in each mode on real files.
#include <Directory.h>
#include <Entry.h>
#include <File.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <string>
#include <unistd.h>

namespace {

class FileTest : public testing::Test {
protected:
	std::string Path(const char* name) const { return fFolder.Sub(name); }

	TempFolder fFolder;
};

}

TEST_F(FileTest, OpenModes)
{
	std::string existing = fFolder.WriteFile("existing", "0123456789");
	struct Case {
		const char* name;
		uint32 mode;
		status_t status;
		bool readable, writable;
		const char* afterwards;
	} cases[] = {
		{"existing", B_READ_ONLY, B_OK, true, false, "0123456789"},
		{"existing", B_WRITE_ONLY, B_OK, false, true, "0123456789"},
		{"existing", B_READ_WRITE | B_ERASE_FILE, B_OK, true, true, ""},
		{"missing", B_READ_WRITE, B_ENTRY_NOT_FOUND, false, false, nullptr},
		{"created", B_READ_WRITE | B_CREATE_FILE, B_OK, true, true, ""},
		{"created", B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS, false,
			false, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
		BFile file(Path(c.name).c_str(), c.mode);
		EXPECT_EQ(file.InitCheck(), c.status);
		EXPECT_EQ(file.IsReadable(), c.readable);
		EXPECT_EQ(file.IsWritable(), c.writable);
		if (c.afterwards != nullptr) {
			EXPECT_EQ(ReadWholeFile(Path(c.name)), c.afterwards);
		}
		if (c.name == std::string("existing"))
			fFolder.WriteFile("existing", "0123456789");
	}
	EXPECT_EQ(BFile(fFolder.Path().c_str(), B_READ_ONLY).InitCheck(), B_IS_A_DIRECTORY);
}

TEST_F(FileTest, ReadWriteSeekAndSize)
{
	BFile file(Path("data").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.Write("hello world", 11), 11);
	EXPECT_EQ(file.Position(), 11);
	EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
	char buffer[16] = {};
	EXPECT_EQ(file.Read(buffer, 5), 5);
	EXPECT_STREQ(buffer, "hello");
	EXPECT_EQ(file.WriteAt(6, "WORLD", 5), 5);
	EXPECT_EQ(file.Position(), 5);
	EXPECT_EQ(file.ReadAt(6, buffer, sizeof(buffer)), 5);
	EXPECT_EQ(std::string(buffer, 5), "WORLD");
	EXPECT_EQ(file.Seek(-5, SEEK_END), 6);
	EXPECT_EQ(file.SetSize(4), B_OK);
	off_t size = 0;
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4);
	EXPECT_EQ(ReadWholeFile(Path("data")), "hell");
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0);

	BFile reader(Path("data").c_str(), B_READ_ONLY);
	EXPECT_LT(reader.Write("x", 1), 0);
	BFile unset;
	EXPECT_EQ(unset.Read(buffer, 1), B_NO_INIT);
	EXPECT_EQ(unset.GetSize(&size), B_NO_INIT);
}

TEST_F(FileTest, OpenAtEndAppends)
{
	fFolder.WriteFile("log", "one\n");
	BFile file(Path("log").c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.Write("two\n", 4), 4);
	EXPECT_EQ(ReadWholeFile(Path("log")), "one\ntwo\n");
}

// Opening follows links, except for an exclusive create.
TEST_F(FileTest, LinksAndExclusiveCreate)
{
	std::string target = fFolder.WriteFile("target", "keep");
	ASSERT_EQ(symlink(target.c_str(), Path("link").c_str()), 0);
	BFile followed(Path("link").c_str(), B_READ_ONLY);
	char buffer[8] = {};
	EXPECT_EQ(followed.Read(buffer, sizeof(buffer)), 4);
	EXPECT_STREQ(buffer, "keep");

	BFile exclusive(Path("link").c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
	EXPECT_EQ(exclusive.InitCheck(), B_FILE_EXISTS);
	EXPECT_EQ(ReadWholeFile(target), "keep");
}

TEST_F(FileTest, OpenThroughRefAndDirectory)
{
	fFolder.WriteFile("settings", "abc");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(Path("settings").c_str(), &ref), B_OK);
	BFile byRef(&ref, B_READ_ONLY);
	off_t size = 0;
	EXPECT_EQ(byRef.GetSize(&size), B_OK);
	EXPECT_EQ(size, 3);

	BDirectory dir(fFolder.Path().c_str());
	BFile byDir(&dir, "fresh", B_WRITE_ONLY | B_CREATE_FILE);
	EXPECT_EQ(byDir.InitCheck(), B_OK);
	EXPECT_TRUE(BEntry(Path("fresh").c_str()).IsFile());
}
