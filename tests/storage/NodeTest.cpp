// Attributes on real files, checked against what getfattr sees.
#include <Entry.h>
#include <Node.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text must not hold a single quote itself; one would end the quoting early.
std::string
Quoted(const std::string& text)
{
	return "'" + text + "'";
}

// Every extended attribute of a file as getfattr reports it: names with
// getfattr's octal escapes undone, values decoded from hex.
std::map<std::string, std::string>
Xattrs(const std::string& path)
{
	// The pattern "-" lists the attributes of every namespace, not just user., and hex encoding
	// keeps NULs and line ends in values away from the line splitting below.
	std::string output = RunAndCapture("getfattr -d -e hex -m - " + Quoted(path) + " 2>/dev/null");
	std::map<std::string, std::string> result;
	size_t start = 0;
	while (start < output.size()) {
		size_t end = output.find('\n', start);
		std::string line = output.substr(start, end - start);
		// Without a final newline, end is npos: substr takes the rest, and start moves to the end
		// to stop the loop.
		start = end == std::string::npos ? output.size() : end + 1;
		// Split at the last equals sign: a name may contain one, hex digits never do.
		size_t equals = line.rfind('=');
		if (line.empty() || line[0] == '#' || equals == std::string::npos)
			continue;
		std::string name;
		for (size_t i = 0; i < equals; i++) {
			if (line[i] == '\\' && i + 3 < equals) {
				name += (char)std::stoi(line.substr(i + 1, 3), nullptr, 8);
				i += 3;
			} else
				name += line[i];
		}
		std::string hex = line.substr(equals + 1);
		std::string value;
		// Starts at 2 to pass over the leading 0x.
		for (size_t i = 2; i + 1 < hex.size(); i += 2)
			value += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
		result[name] = value;
	}
	return result;
}

// The four bytes stored before each value, lowest byte first: B_STRING_TYPE gives "RTSC".
std::string
TypePrefix(uint32 type)
{
	std::string prefix;
	for (int i = 0; i < 4; i++)
		prefix += (char)((type >> (8 * i)) & 0xff);
	return prefix;
}

// A status comes back in angle brackets, so a failed read shows its code in the comparison. The
// default length is more than the largest value written here, 5000 bytes; a smaller one cuts the
// result.
std::string
ReadAll(const BNode& node, const char* name, size_t length = 8192)
{
	std::string buffer(length, '\0');
	ssize_t got = node.ReadAttr(name, B_ANY_TYPE, 0, &buffer[0], length);
	return got < 0 ? "<" + std::to_string(got) + ">" : buffer.substr(0, (size_t)got);
}

// Both commands must succeed for the status to be 0; a tool that is not installed makes the shell
// report failure.
bool
HaveAttrTools()
{
	int status = -1;
	RunAndCapture(
		"getfattr --version >/dev/null 2>&1 && setfattr --version >/dev/null 2>&1", &status);
	return status == 0;
}

class NodeTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// Skipping here keeps the test body from running, as does a failed ASSERT, so the tests
		// can rely on fNode being open.
		if (!HaveAttrTools())
			GTEST_SKIP() << "getfattr and setfattr (Debian package attr) are missing";
		fPath = fFolder.WriteFile("file.sh", "echo hi\n");
		ASSERT_EQ(fNode.SetTo(fPath.c_str()), B_OK);
	}

	TempFolder fFolder;
	std::string fPath;
	BNode fNode;
};

}

// Checks each value twice: through BNode, then in the raw attributes, where names carry the
// user.haiku. prefix and values their type. The count of attributes seen also shows that nothing
// extra was stored.
TEST_F(NodeTest, ValuesRoundTripAndMatchGetfattr)
{
	// The length 34 is one more than the text, so the terminating NUL is part of the value.
	const std::string signature("application/x-vnd.Tovanik-Cindral", 34);
	struct Case {
		const char* name;
		// The name as stored: a percent sign is doubled and a slash becomes %\, so 50%/off turns
		// into 50%%%\off. A lone backslash stays as it is.
		const char* xattr;
		uint32 type;
		std::string bytes;
	} cases[] = {
		{"Cindral:Args", "user.haiku.Cindral:Args", B_STRING_TYPE, "-v"},
		{"Cindral:Close", "user.haiku.Cindral:Close", B_STRING_TYPE, std::string("Y\0", 2)},
		{"BEOS:PREF_APP", "user.haiku.BEOS:PREF_APP", B_MIME_TYPE, signature},
		{"empty", "user.haiku.empty", B_STRING_TYPE, ""},
		{"nul", "user.haiku.nul", B_RAW_TYPE, std::string("abc\0def", 7)},
		{"50%/off", "user.haiku.50%%%\\off", B_INT32_TYPE, "\x01\x02\x03\x04"},
		{"back\\slash%", "user.haiku.back\\slash%%", B_STRING_TYPE, "x"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(fNode.WriteAttr(c.name, c.type, 0, c.bytes.data(), c.bytes.size()),
			(ssize_t)c.bytes.size());
		EXPECT_EQ(ReadAll(fNode, c.name), c.bytes);
		attr_info info = {};
		EXPECT_EQ(fNode.GetAttrInfo(c.name, &info), B_OK);
		EXPECT_EQ(info.type, c.type);
		EXPECT_EQ(info.size, (off_t)c.bytes.size());
	}
	auto seen = Xattrs(fPath);
	EXPECT_EQ(seen.size(), sizeof(cases) / sizeof(cases[0]));
	for (const Case& c : cases)
		EXPECT_EQ(seen[c.xattr], TypePrefix(c.type) + c.bytes) << c.xattr;
	// Spelled out by hand, so that a wrong byte order in TypePrefix cannot hide the same mistake
	// in the stored value.
	EXPECT_EQ(seen["user.haiku.Cindral:Close"], std::string("RTSCY\0", 6));
}

// The second value is shorter, so leftovers of the first would show: 2 bytes written, 2 read.
TEST_F(NodeTest, WriteAtOffsetZeroReplacesTheWholeValue)
{
	const std::string longer = "--verbose --long";
	fNode.WriteAttr("Cindral:Args", B_STRING_TYPE, 0, longer.data(), longer.size());
	EXPECT_EQ(fNode.WriteAttr("Cindral:Args", B_STRING_TYPE, 0, "-q", 2), 2);
	EXPECT_EQ(ReadAll(fNode, "Cindral:Args"), "-q");
	EXPECT_EQ(Xattrs(fPath)["user.haiku.Cindral:Args"], TypePrefix(B_STRING_TYPE) + "-q");
}

// Writing at 3 keeps "hel" and grows the value from 5 bytes to 6. Reading at 4 gives the last 2
// bytes, reading at the end (6) gives 0 and no error, and a negative offset is refused.
TEST_F(NodeTest, OffsetsReadAndPatchInsideTheValue)
{
	fNode.WriteAttr("a", B_STRING_TYPE, 0, "hello", 5);
	EXPECT_EQ(fNode.WriteAttr("a", B_STRING_TYPE, 3, "XYZ", 3), 3);
	EXPECT_EQ(ReadAll(fNode, "a"), "helXYZ");
	char buffer[8];
	EXPECT_EQ(fNode.ReadAttr("a", B_STRING_TYPE, 4, buffer, sizeof(buffer)), 2);
	EXPECT_EQ(std::string(buffer, 2), "YZ");
	EXPECT_EQ(fNode.ReadAttr("a", B_STRING_TYPE, 6, buffer, sizeof(buffer)), 0);
	EXPECT_EQ(fNode.ReadAttr("a", B_STRING_TYPE, -1, buffer, sizeof(buffer)), B_BAD_VALUE);
	EXPECT_EQ(fNode.ReadAttr("a", B_STRING_TYPE, 0, buffer, 2), 2);
	EXPECT_EQ(std::string(buffer, 2), "he");
}

TEST_F(NodeTest, MissingAndRemovedAttributes)
{
	char buffer[16];
	attr_info info;
	EXPECT_EQ(
		fNode.ReadAttr("Cindral:Dir", B_STRING_TYPE, 0, buffer, sizeof(buffer)), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(fNode.GetAttrInfo("Cindral:Dir", &info), B_ENTRY_NOT_FOUND);
	EXPECT_NE(fNode.RemoveAttr("Cindral:Dir"), B_OK);

	fNode.WriteAttr("Cindral:Dir", B_STRING_TYPE, 0, "/data", 5);
	EXPECT_EQ(fNode.RemoveAttr("Cindral:Dir"), B_OK);
	EXPECT_EQ(fNode.GetAttrInfo("Cindral:Dir", &info), B_ENTRY_NOT_FOUND);
	EXPECT_TRUE(Xattrs(fPath).empty());
}

// Another tool may write anything: a value too short for a type code still
// counts as present, and a well-formed one reads as ours.
TEST_F(NodeTest, ValuesWrittenByOtherTools)
{
	std::string file = Quoted(fPath);
	ASSERT_EQ(system(("setfattr -n user.haiku.Cindral:Close -v N " + file).c_str()), 0);
	// The bytes are "RTSC" and "-x": a type prefix and two bytes of value.
	ASSERT_EQ(system(("setfattr -n user.haiku.Cindral:Args -v 0x525453432d78 " + file).c_str()), 0);
	BNode node(fPath.c_str());
	attr_info info = {};
	EXPECT_EQ(node.GetAttrInfo("Cindral:Close", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)B_RAW_TYPE);
	// The single byte is all value: with no room for a type code, the type reads as raw and
	// nothing is taken off.
	EXPECT_EQ(info.size, 1);
	EXPECT_EQ(ReadAll(node, "Cindral:Close"), "N");
	EXPECT_EQ(node.GetAttrInfo("Cindral:Args", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)B_STRING_TYPE);
	EXPECT_EQ(ReadAll(node, "Cindral:Args"), "-x");
}

// The stored type is not compared with the one asked for.
TEST_F(NodeTest, ReadingIgnoresTheRequestedType)
{
	fNode.WriteAttr("BEOS:PREF_APP", B_MIME_STRING_TYPE, 0, "app/x", 6);
	char buffer[16];
	EXPECT_EQ(fNode.ReadAttr("BEOS:PREF_APP", B_MIME_TYPE, 0, buffer, sizeof(buffer)), 6);
	// The sixth byte written was the literal's NUL, so the buffer ends as a C string.
	EXPECT_STREQ(buffer, "app/x");
}

TEST_F(NodeTest, NamesTheFileSystemCannotHold)
{
	std::string tooLong(B_ATTR_NAME_LENGTH + 1, 'n');
	EXPECT_EQ(fNode.WriteAttr(tooLong.c_str(), B_STRING_TYPE, 0, "x", 1), B_NAME_TOO_LONG);
	// Short enough for the kit, too long once prefixed and escaped.
	std::string percents(200, '%');
	// Doubling makes 400 bytes of the 200 percent signs, past the 255 that Linux allows an
	// attribute name.
	EXPECT_EQ(fNode.WriteAttr(percents.c_str(), B_STRING_TYPE, 0, "x", 1), B_NAME_TOO_LONG);
	EXPECT_EQ(fNode.WriteAttr("", B_STRING_TYPE, 0, "x", 1), B_BAD_VALUE);
	EXPECT_TRUE(Xattrs(fPath).empty());
}

// ext4 holds about 4 KB of attributes per file, tmpfs more. Where the value
// does not fit, the write fails cleanly and the earlier value stays; with
// the disk far from full, the failure says that the file's room for
// attributes ran out, not that the disk is full.
TEST_F(NodeTest, ValueOf5000BytesFitsOrFailsCleanly)
{
	std::string big(5000, '\0');
	for (size_t i = 0; i < big.size(); i++)
		big[i] = (char)('a' + i % 26);
	fNode.WriteAttr("Cindral:Args", B_STRING_TYPE, 0, "-v", 2);
	ssize_t written = fNode.WriteAttr("Cindral:Args", B_STRING_TYPE, 0, big.data(), big.size());
	if (written < 0) {
		EXPECT_EQ(written, B_BUFFER_OVERFLOW);
		EXPECT_EQ(ReadAll(fNode, "Cindral:Args"), "-v");
		return;
	}
	ASSERT_EQ(written, 5000);
	EXPECT_EQ(ReadAll(fNode, "Cindral:Args"), big);
	EXPECT_EQ(ReadAll(fNode, "Cindral:Args", 4095), big.substr(0, 4095));
	EXPECT_EQ(Xattrs(fPath)["user.haiku.Cindral:Args"], TypePrefix(B_STRING_TYPE) + big);
}

// The same on a tmpfs, which takes large values, so that the round trip
// itself is shown on every machine that has one.
TEST(NodeLargeValueTest, ValueOf5000BytesOnTmpfs)
{
	if (!HaveAttrTools())
		GTEST_SKIP() << "getfattr and setfattr (Debian package attr) are missing";
	// mkdtemp writes the final name into this array, so it has to be writable.
	char pattern[] = "/dev/shm/cindral-node-XXXXXX";
	if (mkdtemp(pattern) == nullptr)
		GTEST_SKIP() << "no /dev/shm to make a tmpfs folder in";
	std::string folder = pattern;
	std::string path = folder + "/big";
	std::ofstream(path).close();
	std::string big(5000, 'z');
	// A NUL in the middle shows that lengths, not terminators, decide how much is stored and read.
	big[2500] = '\0';
	BNode node(path.c_str());
	ssize_t written = node.WriteAttr("Cindral:Args", B_STRING_TYPE, 0, big.data(), big.size());
	std::string back = ReadAll(node, "Cindral:Args");
	std::string seen = Xattrs(path)["user.haiku.Cindral:Args"];
	// All results are in hand by now; the folder goes before the skip and the checks, as nothing
	// else removes it.
	node.Unset();
	RemoveTree(folder);
	if (written == B_UNSUPPORTED || written == B_DEVICE_FULL)
		GTEST_SKIP() << "this tmpfs holds no 5000-byte user attribute";
	EXPECT_EQ(written, 5000);
	EXPECT_EQ(back, big);
	EXPECT_EQ(seen, TypePrefix(B_STRING_TYPE) + big);
}

// A node made from a link's ref is the link; Linux has no user attributes
// on links, and a write must never land on the link's target instead.
TEST_F(NodeTest, LinkNodesRefuseAttributesCleanly)
{
	std::string link = fFolder.Sub("link");
	ASSERT_EQ(symlink(fPath.c_str(), link.c_str()), 0);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(link.c_str(), &ref), B_OK);
	BNode node(&ref);
	ASSERT_EQ(node.InitCheck(), B_OK);
	struct stat st;
	ASSERT_EQ(node.GetStat(&st), B_OK);
	// Makes sure the node is the link itself; had it been opened on the target, the refusals below
	// would prove nothing about links.
	EXPECT_TRUE(S_ISLNK(st.st_mode));

	EXPECT_EQ(node.WriteAttr("Cindral:Close", B_STRING_TYPE, 0, "Y", 2), B_UNSUPPORTED);
	char buffer[4];
	EXPECT_EQ(node.ReadAttr("Cindral:Close", B_STRING_TYPE, 0, buffer, 4), B_ENTRY_NOT_FOUND);
	attr_info info;
	EXPECT_EQ(node.GetAttrInfo("Cindral:Close", &info), B_ENTRY_NOT_FOUND);
	EXPECT_NE(node.RemoveAttr("Cindral:Close"), B_OK);
	EXPECT_TRUE(Xattrs(fPath).empty());
}

// A node whose file is missing and one that was never set must both fail every attribute call.
// Those checks ask only for failure, while the InitCheck codes are exact and tell the two apart.
TEST_F(NodeTest, NodesThatCouldNotBeOpened)
{
	BNode missing(fFolder.Sub("missing").c_str());
	EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
	BNode unset;
	for (BNode* node : {&missing, &unset}) {
		char buffer[4];
		attr_info info;
		EXPECT_LT(node->ReadAttr("a", B_STRING_TYPE, 0, buffer, 4), 0);
		EXPECT_LT(node->WriteAttr("a", B_STRING_TYPE, 0, "x", 1), 0);
		EXPECT_NE(node->GetAttrInfo("a", &info), B_OK);
		EXPECT_NE(node->RemoveAttr("a"), B_OK);
	}
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
}

TEST_F(NodeTest, DirectoriesCarryAttributesToo)
{
	BNode folder(fFolder.Path().c_str());
	ASSERT_EQ(folder.InitCheck(), B_OK);
	EXPECT_EQ(folder.WriteAttr("Cindral:Dir", B_STRING_TYPE, 0, "/x", 2), 2);
	EXPECT_EQ(Xattrs(fFolder.Path())["user.haiku.Cindral:Dir"], TypePrefix(B_STRING_TYPE) + "/x");
}
