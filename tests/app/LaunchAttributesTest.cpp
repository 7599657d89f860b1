// The launch attributes on real files: the bytes written, what reads back,
// and that other tools see the same (getfattr).
#include "Constants.h"
#include "LaunchAttributes.h"

#include "TempFolder.h"

#include <Node.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/xattr.h>
#include <unistd.h>

class LaunchAttributesTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		fFile = fFolder.WriteFile("tool.sh", "");
	}

	// The raw extended attribute: type code (little-endian), then the bytes.
	std::string
	Raw(const char* name) const
	{
		std::string full = std::string("user.haiku.") + name;
		char buffer[8192];
		ssize_t length = getxattr(fFile.c_str(), full.c_str(), buffer, sizeof(buffer));
		return length < 0 ? std::string("<absent>") : std::string(buffer, (size_t)length);
	}

	static std::string
	Typed(uint32 type, const std::string& bytes)
	{
		std::string raw(4, '\0');
		for (int i = 0; i < 4; i++)
			raw[(size_t)i] = (char)((type >> (8 * i)) & 0xff);
		return raw + bytes;
	}

	void
	Put(const char* name, uint32 type, const std::string& bytes)
	{
		BNode node(fFile.c_str());
		ASSERT_EQ(node.WriteAttr(name, type, 0, bytes.data(), bytes.size()), (ssize_t)bytes.size());
	}

	TempFolder fFolder;
	std::string fFile;
};

TEST_F(LaunchAttributesTest, SaveWritesExactlyTheseBytes)
{
	BNode node(fFile.c_str());
	Put(kDirAttribute, B_STRING_TYPE, "/old");
	EXPECT_EQ(B_OK, SaveLaunchAttributes(&node, "-v", "", false));
	EXPECT_EQ(Raw("Cindral:Args"), Typed(B_STRING_TYPE, "-v"));
	EXPECT_EQ(Raw("Cindral:Dir"), "<absent>");
	EXPECT_EQ(Raw("Cindral:Close"), Typed(B_STRING_TYPE, std::string("Y\0", 2)));

	BString args("unchanged"), dir("unchanged");
	EXPECT_TRUE(ReadTextAttribute(&node, kArgsAttribute, B_STRING_TYPE, &args));
	EXPECT_FALSE(ReadTextAttribute(&node, kDirAttribute, B_STRING_TYPE, &dir));
	EXPECT_STREQ(args.String(), "-v");
	EXPECT_STREQ(dir.String(), "unchanged");

	// A shorter text leaves nothing of the longer one; keep-open removes Close.
	EXPECT_EQ(B_OK, SaveLaunchAttributes(&node, "a long argument text", "/w", true));
	EXPECT_EQ(B_OK, SaveLaunchAttributes(&node, "x", "/w", true));
	EXPECT_EQ(Raw("Cindral:Args"), Typed(B_STRING_TYPE, "x"));
	EXPECT_EQ(Raw("Cindral:Close"), "<absent>");

	// Empty texts and keep-open leave none of the three.
	EXPECT_EQ(B_OK, SaveLaunchAttributes(&node, "", "", true));
	EXPECT_EQ(Raw("Cindral:Args"), "<absent>");
	EXPECT_EQ(Raw("Cindral:Dir"), "<absent>");
	EXPECT_EQ(Raw("Cindral:Close"), "<absent>");

	std::string shown =
		RunAndCapture("getfattr -n user.haiku.Cindral:Args -e hex '" + fFile + "' 2>/dev/null");
	EXPECT_TRUE(shown.empty()) << shown;
}

TEST_F(LaunchAttributesTest, GetfattrShowsTheTypeAndBytes)
{
	BNode node(fFile.c_str());
	ASSERT_EQ(B_OK, SaveLaunchAttributes(&node, "-v", "/data/work", false));
	ASSERT_EQ(SetOpenInTerminal(&node, true, StoredAttribute()), B_OK);
	std::string shown =
		RunAndCapture("getfattr --absolute-names -d -m '^user\\.haiku\\.' -e hex '" + fFile + "'");
	EXPECT_NE(shown.find("user.haiku.Cindral:Args=0x52545343"
						 "2d76\n"),
		std::string::npos)
		<< shown;
	EXPECT_NE(shown.find("user.haiku.Cindral:Close=0x52545343"
						 "5900\n"),
		std::string::npos)
		<< shown;
	EXPECT_NE(shown.find("user.haiku.BEOS:PREF_APP=0x454d494d"
						 "6170706c69636174696f6e2f782d766e642e546f76616e696b2d43696e6472616c00\n"),
		std::string::npos)
		<< shown;
}

TEST_F(LaunchAttributesTest, ReadingRule)
{
	struct Case {
		std::string stored;
		std::string read;
	} cases[] = {
		{std::string("abc\0def", 7), "abc"},
		{"", ""},
		{"plain", "plain"},
		{std::string("with nul\0", 9), "with nul"},
	};
	BNode node(fFile.c_str());
	for (const Case& c : cases) {
		Put(kArgsAttribute, B_STRING_TYPE, c.stored);
		BString text("default");
		EXPECT_TRUE(ReadTextAttribute(&node, kArgsAttribute, B_STRING_TYPE, &text));
		EXPECT_EQ(std::string(text.String()), c.read) << c.stored.size();
	}
}

TEST_F(LaunchAttributesTest, LongValuesReadAsTheirFirst4095Bytes)
{
	// ext4 keeps a file's attributes in one block, so a value this long
	// needs a file system with room for it, such as tmpfs.
	std::string longValue(3000, 'a');
	longValue += std::string(2000, 'b');
	const char* places[] = {fFile.c_str(), "/dev/shm/cindral-long-attribute-test"};
	for (const char* place : places) {
		FILE* file = fopen(place, "a");
		if (file != NULL)
			fclose(file);
		BNode node(place);
		if (node.WriteAttr(kArgsAttribute, B_STRING_TYPE, 0, longValue.data(), longValue.size())
			!= (ssize_t)longValue.size())
			continue;
		BString text;
		EXPECT_TRUE(ReadTextAttribute(&node, kArgsAttribute, B_STRING_TYPE, &text));
		EXPECT_EQ(std::string(text.String()), longValue.substr(0, 4095));
		if (place != fFile.c_str())
			unlink(place);
		return;
	}
	GTEST_SKIP() << "no file system here stores an attribute of 5000 bytes";
}

TEST_F(LaunchAttributesTest, CloseCountsWhateverItHolds)
{
	BNode node(fFile.c_str());
	EXPECT_FALSE(HasCloseAttribute(&node));
	const std::pair<uint32, std::string> values[] = {
		{B_STRING_TYPE, "N"},
		{B_STRING_TYPE, ""},
		{B_RAW_TYPE, "\x01\x02"},
		{B_INT32_TYPE, "\0\0\0\0"},
	};
	for (const auto& value : values) {
		Put(kCloseAttribute, value.first, value.second);
		EXPECT_TRUE(HasCloseAttribute(&node));
	}
	// Written by another tool with any type: still present.
	ASSERT_EQ(
		RunAndCapture("setfattr -n user.haiku.Cindral:Close -v 0x00 '" + fFile + "' && echo ok"),
		"ok\n");
	EXPECT_TRUE(HasCloseAttribute(&node));
}

TEST_F(LaunchAttributesTest, PreferredApplication)
{
	BNode node(fFile.c_str());
	EXPECT_FALSE(OpensInTerminal(&node));
	Put(kPrefAppAttribute, B_MIME_TYPE, "application/x-vnd.Tovanik-Cindral");
	EXPECT_TRUE(OpensInTerminal(&node));
	Put(kPrefAppAttribute, B_MIME_TYPE, "application/x-vnd.tovanik-cindral");
	EXPECT_FALSE(OpensInTerminal(&node));

	// Switched off, the file gets back the application it had before (in
	// its own type and bytes), or none when it had none or had this one.
	const std::string ours("application/x-vnd.Tovanik-Cindral\0", 34);
	struct Case {
		const char* what;
		bool present;
		uint32 type;
		std::string bytes;
		std::string afterOff;
	} cases[] = {
		{"none", false, 0, "", "<absent>"},
		{"another", true, B_MIME_TYPE, std::string("application/x-vnd.Other\0", 24),
			Typed(B_MIME_TYPE, std::string("application/x-vnd.Other\0", 24))},
		{"another, no NUL, odd type", true, B_STRING_TYPE, "text-editor",
			Typed(B_STRING_TYPE, "text-editor")},
		{"this one", true, B_MIME_TYPE, ours, "<absent>"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		RunAndCapture("setfattr -x user.haiku.BEOS:PREF_APP '" + fFile + "' 2>/dev/null");
		if (c.present)
			Put(kPrefAppAttribute, c.type, c.bytes);
		StoredAttribute earlier;
		EXPECT_EQ(ReadPreferredApp(&node, &earlier), c.present);
		EXPECT_EQ(SetOpenInTerminal(&node, true, earlier), B_OK);
		EXPECT_EQ(Raw("BEOS:PREF_APP"), Typed(B_MIME_TYPE, ours));
		EXPECT_TRUE(OpensInTerminal(&node));
		EXPECT_EQ(SetOpenInTerminal(&node, false, earlier), B_OK);
		EXPECT_EQ(Raw("BEOS:PREF_APP"), c.afterOff);
		// Switching off twice is no failure, and changes nothing more.
		EXPECT_EQ(SetOpenInTerminal(&node, false, earlier), B_OK);
		EXPECT_EQ(Raw("BEOS:PREF_APP"), c.afterOff);
	}
}

TEST_F(LaunchAttributesTest, FailuresAreReported)
{
	BNode gone(fFolder.Sub("missing").c_str());
	EXPECT_EQ(SaveLaunchAttributes(&gone, "-v", "/w", false), B_ENTRY_NOT_FOUND);
	EXPECT_NE(SetOpenInTerminal(&gone, true, StoredAttribute()), B_OK);
	BString text("default");
	EXPECT_FALSE(ReadTextAttribute(&gone, kArgsAttribute, B_STRING_TYPE, &text));
	EXPECT_FALSE(HasCloseAttribute(&gone));
	EXPECT_STREQ(text.String(), "default");
}

// A Save whose first step succeeds and a later one fails (a value longer
// than any file system takes) leaves the file's attributes as they were.
TEST_F(LaunchAttributesTest, AFailedSaveLeavesTheFileAsItWas)
{
	Put(kArgsAttribute, B_STRING_TYPE, "-old");
	BNode node(fFile.c_str());
	std::string tooLong(70000, 'd');
	EXPECT_NE(B_OK, SaveLaunchAttributes(&node, "-new", tooLong.c_str(), false));
	EXPECT_EQ(Raw("Cindral:Args"), Typed(B_STRING_TYPE, "-old"));
	EXPECT_EQ(Raw("Cindral:Dir"), "<absent>");
	EXPECT_EQ(Raw("Cindral:Close"), "<absent>");

	// Args that were not there go again.
	BNode bare(fFolder.WriteFile("bare.sh", "").c_str());
	EXPECT_NE(B_OK, SaveLaunchAttributes(&bare, "-new", tooLong.c_str(), true));
	std::string names = RunAndCapture("getfattr -d -m - '" + fFolder.Sub("bare.sh") + "' 2>&1");
	EXPECT_EQ(names.find("Cindral"), std::string::npos) << names;
}
