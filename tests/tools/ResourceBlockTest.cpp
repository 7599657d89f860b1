// The block writer against a two-resource block written out by hand, and
// attaching behind ELF images of both classes.
#include "ResourceBlock.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <fstream>
#include <string.h>

namespace {

typedef std::vector<uint8> Bytes;

// Stores the lowest byte first whatever the host's byte order. It overwrites in place, so the
// buffer must already reach offset + 4.
void
Put32(Bytes& bytes, size_t offset, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = (uint8)(value >> (8 * i));
}

void
Put(Bytes& bytes, size_t offset, const Bytes& values)
{
	memcpy(bytes.data() + offset, values.data(), values.size());
}

uint32
Get32(const Bytes& bytes, size_t offset)
{
	uint32 value = 0;
	for (int i = 3; i >= 0; i--)
		value = (value << 8) | bytes[offset + i];
	return value;
}

ResourceBlock
SignatureAndFlags()
{
	const char* signature = "application/x-vnd.Tovanik-Cindral";
	ResourceBlock block;
	// The + 1 keeps the terminating zero, so the resource is 34 bytes, 0x22 in the index entry of
	// the expected block.
	block.Add({0x4D494D53, 1, "BEOS:APP_SIG", Bytes(signature, signature + strlen(signature) + 1)});
	block.Add({0x41505046, 1, "BEOS:APP_FLAGS", Bytes(4, 0)});
	return block;
}

// The signature-and-flags block word by word, laid out as docs/formats.md
// describes a resource block: the filler repeats {FFFFFFFF, 3E9, 0} by
// block offset through the admin part and the unknown section.
Bytes
SignatureAndFlagsBytes()
{
	// 0x822 is the info table's offset 0x7D2 plus its size 0x50.
	Bytes bytes(0x822, 0);
	const uint32 filler[3] = {0xFFFFFFFF, 0x3E9, 0};
	// The filler goes in first and the real fields then overwrite it, so this loop must stay ahead
	// of the Put calls. Its phase follows the offset from the block start: 0x44 / 4 is 17, and 17
	// % 3 picks the 0, with FFFFFFFF following at 0x48.
	for (size_t offset = 0x44; offset < 0x7AC; offset += 4)
		Put32(bytes, offset, filler[(offset / 4) % 3]);
	Put(bytes, 0x000,
		{0x00, 0x10, 0x4F, 0x44, 0x02, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00, 0x44, 0x06, 0x00,
			0x00});
	for (size_t offset = 0x10; offset < 0x44; offset += 4)
		Put32(bytes, offset, 0);
	Put(bytes, 0x044,
		{0x44, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0xE9, 0x03, 0x00, 0x00, 0x44, 0x06, 0x00,
			0x00, 0x68, 0x01, 0x00, 0x00});
	Put(bytes, 0x0BC, {0xD2, 0x07, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0xE9, 0x03, 0x00, 0x00});
	// The data lies end to end: 0x7AC + 0x22 = 0x7CE for the flags, and 4 bytes more give the info
	// table at 0x7D2.
	Put(bytes, 0x0C8,
		{0xAC, 0x07, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xCE, 0x07, 0x00,
			0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
	const char* signature = "application/x-vnd.Tovanik-Cindral";
	memcpy(bytes.data() + 0x7AC, signature, strlen(signature) + 1);
	Put32(bytes, 0x7CE, 0);
	Bytes table = {
		0x53, 0x4D, 0x49, 0x4D, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0D, 0x00};
	const char* name = "BEOS:APP_SIG";
	table.insert(table.end(), name, name + 13);
	table.insert(table.end(), 8, 0xFF);
	table.insert(table.end(),
		{0x46, 0x50, 0x50, 0x41, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0F, 0x00});
	name = "BEOS:APP_FLAGS";
	table.insert(table.end(), name, name + 15);
	table.insert(table.end(), 8, 0xFF);
	// The checksum of the 72 bytes before it, followed by a zero word.
	table.insert(table.end(), {0x65, 0x86, 0xAB, 0x80, 0x00, 0x00, 0x00, 0x00});
	EXPECT_EQ(0x50u, table.size());
	Put(bytes, 0x7D2, table);
	return bytes;
}

// A file that starts with an ELF header of the given class whose one
// segment, or section, ends at `imageEnd`.
Bytes
ElfFile(bool is64, uint64 imageEnd, uint64 alignment, bool useSection = false)
{
	// The nonzero fill makes the body differ from the zero padding expected behind the image.
	// imageEnd must be at least the size of the headers cleared next.
	Bytes bytes((size_t)imageEnd, 0x5A);
	memset(bytes.data(), 0, is64 ? 0x40 + 0x38 : 0x34 + 0x20);
	// The literal is split because \x takes as many hex digits as follow, and the E of ELF is one.
	memcpy(bytes.data(),
		"\x7F"
		"ELF",
		4);
	bytes[4] = is64 ? 2 : 1;
	bytes[5] = 1;
	bytes[6] = 1;
	if (is64) {
		Put32(bytes, 0x20, 0x40);               // e_phoff
		bytes[0x34] = 0x40;                     // e_ehsize
		bytes[0x36] = 0x38;                     // e_phentsize
		bytes[0x38] = 1;                        // e_phnum
		Put32(bytes, 0x40, useSection ? 0 : 1); // PT_LOAD, or PT_NULL
		Put32(bytes, 0x40 + 32, (uint32)(useSection ? 0x100 : imageEnd));
		Put32(bytes, 0x40 + 48, (uint32)alignment);
		if (useSection) {
			// One section header at the image's end, of type PROGBITS.
			bytes.resize((size_t)imageEnd + 0x40 * 2, 0);
			Put32(bytes, 0x28, (uint32)imageEnd); // e_shoff
			bytes[0x3A] = 0x40;                   // e_shentsize
			// Entry 0 is left all zero, the null section. The section in entry 1 ends at 0x210, so
			// the header table itself reaches furthest: 0x1000 + 2 * 0x40 = 0x1080.
			bytes[0x3C] = 2;                      // e_shnum
			Put32(bytes, (size_t)imageEnd + 0x40 + 4, 1);
			Put32(bytes, (size_t)imageEnd + 0x40 + 24, 0x200);
			Put32(bytes, (size_t)imageEnd + 0x40 + 32, 0x10);
		}
	} else {
		// The 32-bit header has the same fields at other offsets, set in the same order as above.
		Put32(bytes, 0x1C, 0x34);
		bytes[0x28] = 0x34;
		bytes[0x2A] = 0x20;
		bytes[0x2C] = 1;
		Put32(bytes, 0x34, 1);
		Put32(bytes, 0x34 + 16, (uint32)imageEnd);
		Put32(bytes, 0x34 + 28, (uint32)alignment);
	}
	return bytes;
}

// Writes the image afresh on each call, so no block from an earlier case is left. The file stays
// in the folder for a second attach.
Bytes
WriteAndAttach(const TempFolder& folder, const Bytes& image, const Bytes& block)
{
	std::string path = folder.Sub("program");
	folder.WriteFile("program", std::string(image.begin(), image.end()));
	std::string error;
	EXPECT_TRUE(attach_block(path, block, &error)) << error;
	std::string after = ReadWholeFile(path);
	return Bytes(after.begin(), after.end());
}

}

TEST(ResourceBlockTest, SignatureAndFlagsByteForByte)
{
	Bytes block = SignatureAndFlags().Build();
	Bytes expected = SignatureAndFlagsBytes();
	ASSERT_EQ(expected.size(), block.size());
	for (size_t i = 0; i < block.size(); i++)
		ASSERT_EQ(expected[i], block[i]) << "at block offset 0x" << std::hex << i;
}

TEST(ResourceBlockTest, EmptyBlock)
{
	Bytes block = ResourceBlock().Build();
	ASSERT_EQ(0x7BCu, block.size());
	EXPECT_EQ(0u, Get32(block, 4));
	EXPECT_EQ(0x7ACu, Get32(block, 0xBC));
	EXPECT_EQ(0x10u, Get32(block, 0xC0));
	// 0xFFFFFFFE is what two words of 0xFFFFFFFF add up to in 32 bits, the sum for a table holding
	// only an end marker.
	EXPECT_EQ(0xFFFFFFFEu, Get32(block, 0x7B4));
	EXPECT_EQ(0u, Get32(block, 0x7B8));
}

TEST(ResourceBlockTest, TypesInRunsAndUnnamedResources)
{
	ResourceBlock block;
	block.Add({0x41414141, 1, "one", Bytes {1}});
	block.Add({0x41414141, 2, "", Bytes {2, 2}});
	block.Add({0x42424242, 1, "three", Bytes {}});
	block.Add({0x41414141, 3, "four", Bytes {4}});
	Bytes bytes = block.Build();
	size_t table = Get32(bytes, 0xBC);
	// The data sizes 1, 2, 0 and 1 add up to 4.
	ASSERT_EQ(0x7ACu + 4, table);
	// AAAA run of two (named, unnamed), BBBB, then AAAA again.
	size_t at = table;
	EXPECT_EQ(0x41414141u, Get32(bytes, at));
	EXPECT_EQ(1u, Get32(bytes, at + 8));
	at += 4 + 10 + 4;
	EXPECT_EQ(2u, Get32(bytes, at));
	EXPECT_EQ(2u, Get32(bytes, at + 4));
	EXPECT_EQ(0, bytes[at + 8] | bytes[at + 9]);
	at += 10;
	EXPECT_EQ(Bytes(8, 0xFF), Bytes(bytes.begin() + (long)at, bytes.begin() + (long)at + 8));
	at += 8;
	EXPECT_EQ(0x42424242u, Get32(bytes, at));
	// Steps over the whole BBBB run: type, fixed part, "three" with its zero, and the end marker.
	// The later AAAA resource is not merged into the first run, which keeps the entries in the
	// order of adding.
	at += 4 + 10 + 6 + 8;
	EXPECT_EQ(0x41414141u, Get32(bytes, at));
	EXPECT_EQ(4u, Get32(bytes, at + 8));
	EXPECT_EQ(bytes.size(), table + Get32(bytes, 0xC0));
}

TEST(ResourceBlockTest, AttachesBehindTheImageAndReplacesAnOldBlock)
{
	TempFolder folder;
	Bytes block = SignatureAndFlags().Build();
	struct Case {
		const char* what;
		Bytes image;
		// The block offset expected in the file. For a 64-bit image the segment alignment of
		// 0x1000 plays no part; a 32-bit one uses it, but at least 32, so 0x1234 with alignment 4
		// goes to 0x1240.
		size_t start;
	} cases[] = {
		{"64-bit: rounded to 8", ElfFile(true, 0x1234, 0x1000), 0x1238},
		{"64-bit: a section beyond the segments", ElfFile(true, 0x1000, 8, true), 0x1080},
		{"32-bit: rounded to the segment alignment", ElfFile(false, 0x1234, 0x1000), 0x2000},
		{"32-bit: at least 32", ElfFile(false, 0x1234, 4), 0x1240},
	};
	for (const Case& c : cases) {
		Bytes once = WriteAndAttach(folder, c.image, block);
		ASSERT_EQ(c.start + block.size(), once.size()) << c.what;
		EXPECT_TRUE(std::equal(c.image.begin(), c.image.end(), once.begin())) << c.what;
		for (size_t i = c.image.size(); i < c.start; i++)
			EXPECT_EQ(0, once[i]) << c.what << " at " << i;
		EXPECT_TRUE(std::equal(block.begin(), block.end(), once.begin() + (long)c.start)) << c.what;

		// Attaching again, a smaller block, cuts the old one off.
		std::string error;
		// The empty block is 0x7BC bytes against 0x822, so a leftover tail of the old one would
		// show in the file size.
		Bytes empty = ResourceBlock().Build();
		ASSERT_TRUE(attach_block(folder.Sub("program"), empty, &error)) << error;
		std::string twice = ReadWholeFile(folder.Sub("program"));
		EXPECT_EQ(c.start + empty.size(), twice.size()) << c.what;
	}
}

TEST(ResourceBlockTest, RefusesWhatIsNotAnElfFile)
{
	TempFolder folder;
	std::string path = folder.WriteFile("script", "#!/bin/sh\necho hi\n");
	std::string error;
	EXPECT_FALSE(attach_block(path, ResourceBlock().Build(), &error));
	EXPECT_NE(std::string::npos, error.find("ELF"));
	EXPECT_EQ("#!/bin/sh\necho hi\n", ReadWholeFile(path));
	EXPECT_FALSE(attach_block(folder.Sub("missing"), ResourceBlock().Build(), &error));
}
