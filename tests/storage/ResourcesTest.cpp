// BResources on blocks written here by hand from the layout in
// docs/formats.md: a sound one found by type and id and by name, behind an
// ELF image and bare; and damaged ones (truncated, lying counts, wild or
// overlapping offsets, an info table that names one slot twice) that must
// give a status and no resources, never a crash.
#include <DataIO.h>
#include <File.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <functional>
#include <stdlib.h>
#include <string.h>

namespace {

typedef std::vector<uint8> Bytes;

// One resource as a test describes it, before Block turns it into bytes. An empty name stands for
// an unnamed resource, and empty data is allowed.
struct Item {
	uint32 type;
	int32 id;
	std::string name;
	Bytes data;
};

// Stores the value lowest byte first, whatever the machine's own order: 0x1234 becomes 34 12 00
// 00. It overwrites in place, so the four bytes must exist already.
void
Put32(Bytes& bytes, size_t offset, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = (uint8)(value >> (8 * i));
}

void
Append32(Bytes& bytes, uint32 value)
{
	bytes.resize(bytes.size() + 4);
	Put32(bytes, bytes.size() - 4, value);
}

// Adds the bytes from "from" up to but not including "to" as big-endian words, wrapping at 32
// bits, although the block's own fields are little-endian.
uint32
BigEndianSum(const Bytes& bytes, size_t from, size_t to)
{
	uint32 sum = 0;
	size_t i = from;
	for (; i + 4 <= to; i += 4)
		sum += ((uint32)bytes[i] << 24) | ((uint32)bytes[i + 1] << 16) | ((uint32)bytes[i + 2] << 8)
			| bytes[i + 3];
	// One to three leftover bytes count as a smaller number and are not shifted to the top: 01 02
	// 03 04 05 gives 0x01020304 + 0x05 = 0x01020309.
	uint32 tail = 0;
	for (; i < to; i++)
		tail = (tail << 8) + bytes[i];
	return sum + tail;
}

// Offsets of the interesting parts, for the damage cases.
struct Layout {
	// Offset from the start of the block, not of the file.
	size_t infoTable;
	// Includes the checksum and the zero word that end the table.
	size_t infoSize;
};

// A block laid out as docs/formats.md describes it, each item its own run.
Bytes
Block(const std::vector<Item>& items, Layout* layout = NULL)
{
	uint32 n = (uint32)items.size();
	// The index section has 132 bytes before its entries and 12 for each entry, rounded up to
	// whole units of 0x600. Five items need 192 bytes and get one unit, and so do up to 117 items;
	// 118 need two.
	uint32 s = (132 + 12 * n + 0x5FF) / 0x600 * 0x600;
	uint32 data = 0x44 + s + 0x168;
	Bytes block(data, 0);
	const uint32 filler[3] = {0xFFFFFFFF, 0x3E9, 0};
	// The filler goes in first and the real fields are written over it, so unused index slots hold
	// a repeating pattern instead of zeros. Its phase follows the offset within the block.
	for (size_t o = 0x44; o < data; o += 4)
		Put32(block, o, filler[(o / 4) % 3]);
	Put32(block, 0, 0x444F1000);
	Put32(block, 4, n);
	Put32(block, 8, 0x44);
	Put32(block, 12, 0x44 + s);
	Put32(block, 0x44, 0x44);
	Put32(block, 0x48, s);
	Put32(block, 0x50, 0x44 + s);
	Put32(block, 0x54, 0x168);
	// Runs in step with the block's growing end, so each entry points at the place where its data
	// is about to be appended.
	uint32 offset = data;
	for (uint32 i = 0; i < n; i++) {
		Put32(block, 0xC8 + 12 * i, offset);
		Put32(block, 0xC8 + 12 * i + 4, (uint32)items[i].data.size());
		Put32(block, 0xC8 + 12 * i + 8, 0);
		offset += (uint32)items[i].data.size();
		block.insert(block.end(), items[i].data.begin(), items[i].data.end());
	}
	size_t table = block.size();
	for (uint32 i = 0; i < n; i++) {
		Append32(block, items[i].type);
		Append32(block, (uint32)items[i].id);
		// The info table names index slots from 1, so 0 is never a valid slot.
		Append32(block, i + 1);
		block.resize(block.size() + 2); // the name size is 16 bits
		// The size counts the terminating NUL, but an unnamed resource stores 0 and no name bytes
		// at all.
		uint16 size = items[i].name.empty() ? 0 : (uint16)(items[i].name.size() + 1);
		block[block.size() - 2] = (uint8)size;
		block[block.size() - 1] = (uint8)(size >> 8);
		block.insert(block.end(), items[i].name.c_str(), items[i].name.c_str() + size);
		// Eight 0xFF bytes close the run, and each item has a run of its own.
		block.insert(block.end(), 8, 0xFF);
	}
	// Without items the loop adds no end marker, yet the table still needs one. An empty block is
	// therefore 0x7AC + 8 + 8 = 0x7BC bytes.
	if (n == 0)
		block.insert(block.end(), 8, 0xFF);
	// Taken before the checksum is appended, so it covers the runs and their end markers but not
	// the last two words.
	uint32 sum = BigEndianSum(block, table, block.size());
	Append32(block, sum);
	Append32(block, 0);
	// The table's place and size are known only now, so the header is completed last. The header
	// is outside the checksum, so this does not upset it.
	Put32(block, 0xBC, (uint32)table);
	Put32(block, 0xC0, (uint32)(block.size() - table));
	if (layout != NULL)
		*layout = {table, block.size() - table};
	return block;
}

// Recomputes the info table's checksum after a test changed the table.
void
Reseal(Bytes& block, const Layout& layout)
{
	// The last eight bytes are the checksum and a zero word, so the sum stops short of them and is
	// stored right there.
	size_t end = layout.infoTable + layout.infoSize - 8;
	Put32(block, end, BigEndianSum(block, layout.infoTable, end));
}

// Chosen to separate the lookups: id 1 occurs under two types, one type has two ids, one item has
// no name and one has no data. The damage test computes offsets from the first name's length, so
// changing that name means changing them too.
const std::vector<Item> kItems = {
	{0x4D494D53, 1, "BEOS:APP_SIG", {'s', 'i', 'g', 0}},
	{0x41505046, 1, "BEOS:APP_FLAGS", {1, 0, 0, 0}},
	{0x4D494D53, 2, "BEOS:TYPE", {'t', 0}},
	{0x52415754, 7, "", {9, 8, 7}},
	{0x52415754, 8, "empty", {}},
};

// A 64-bit ELF file whose one segment ends at 0x1234, so that its block
// starts at 0x1238.
Bytes
ElfImage()
{
	Bytes bytes(0x1234, 0x77);
	// Clears the 64-byte file header and the single 56-byte program header behind it, 0x78 bytes
	// in all. The remaining bytes keep a nonzero fill.
	memset(bytes.data(), 0, 0x78);
	// The literal is split because a hex escape takes in every hex digit that follows, and the E
	// of "ELF" is one.
	memcpy(bytes.data(),
		"\x7F"
		"ELF\x02\x01\x01",
		7);
	bytes[0x20] = 0x40;
	bytes[0x34] = 0x40;
	bytes[0x36] = 0x38;
	bytes[0x38] = 1;
	bytes[0x40] = 1;
	// The segment's size in the file. Its file offset stays 0, so the segment ends at 0x1234.
	Put32(bytes, 0x40 + 32, 0x1234);
	return bytes;
}

std::string
Text(const Bytes& bytes)
{
	return std::string(bytes.begin(), bytes.end());
}

// The stream is gone when this returns, and often the bytes too, so the lookups made afterwards
// rely on SetTo having read everything it needs.
status_t
Open(const Bytes& bytes, BResources* resources)
{
	BMemoryIO stream(bytes.data(), bytes.size());
	return resources->SetTo(&stream);
}

}

TEST(ResourcesTest, FindsByTypeAndIdAndByNameBehindAnElfImage)
{
	TempFolder folder;
	Bytes file = ElfImage();
	// Four zero bytes pad the image from 0x1234 to 0x1238, the next multiple of eight.
	file.resize(0x1238, 0);
	Bytes block = Block(kItems);
	file.insert(file.end(), block.begin(), block.end());
	std::string path = folder.WriteFile("program", Text(file), 0755);

	BFile handle(path.c_str(), B_READ_ONLY);
	BResources resources(&handle);
	ASSERT_EQ(B_OK, resources.InitCheck());
	ASSERT_EQ(5, resources.CountResources());

	size_t size = 0;
	// LoadResource's pointer is not freed here, while each FindResource result below is a copy
	// that the caller must free.
	const char* signature = (const char*)resources.LoadResource(0x4D494D53, 1, &size);
	ASSERT_NE(nullptr, signature);
	EXPECT_EQ(4u, size);
	EXPECT_STREQ("sig", signature);
	const char* type = (const char*)resources.LoadResource(0x4D494D53, "BEOS:TYPE", &size);
	ASSERT_NE(nullptr, type);
	EXPECT_STREQ("t", type);
	EXPECT_EQ(2u, size);

	void* copy = resources.FindResource(0x41505046, "BEOS:APP_FLAGS", &size);
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(4u, size);
	EXPECT_EQ(1, ((uint8*)copy)[0]);
	free(copy);
	copy = resources.FindResource(0x52415754, 8, &size);
	ASSERT_NE(nullptr, copy); // found, though empty
	EXPECT_EQ(0u, size);
	free(copy);

	EXPECT_TRUE(resources.HasResource(0x52415754, 7));
	EXPECT_FALSE(resources.HasResource(0x52415754, "BEOS:TYPE")); // wrong type
	EXPECT_FALSE(resources.HasResource(0x4D494D53, 3));
	EXPECT_FALSE(resources.HasResource(0x4D494D53, "BEOS:TYP"));
	// The cast picks the overload that looks up by name.
	EXPECT_EQ(nullptr, resources.LoadResource(0x4D494D53, (const char*)NULL, &size));

	type_code foundType;
	int32 id;
	const char* name;
	// The position counts from 0 over all types, so 3 is the fourth item. With a type given, as
	// below, it counts only within that type: 1 is the second of its kind, with id 2.
	ASSERT_TRUE(resources.GetResourceInfo(3, &foundType, &id, &name, &size));
	EXPECT_EQ(0x52415754u, foundType);
	EXPECT_EQ(7, id);
	EXPECT_EQ(nullptr, name); // unnamed
	EXPECT_EQ(3u, size);
	ASSERT_TRUE(resources.GetResourceInfo(0x4D494D53, 1, &id, &name, &size));
	EXPECT_EQ(2, id);
	EXPECT_STREQ("BEOS:TYPE", name);
	ASSERT_TRUE(resources.GetResourceInfo(0x52415754, "empty", &id, &size));
	EXPECT_EQ(8, id);
	EXPECT_FALSE(resources.GetResourceInfo(5, &foundType, &id, &name, &size));
}

TEST(ResourcesTest, FirstMatchInIndexOrderWins)
{
	// Both items share type, id and name and differ only in their data, so the byte returned tells
	// which one was picked by id and by name.
	BResources resources;
	ASSERT_EQ(
		B_OK, Open(Block({{0x41414141, 1, "a", {1}}, {0x41414141, 1, "a", {2}}}), &resources));
	size_t size;
	EXPECT_EQ(1, *(const uint8*)resources.LoadResource(0x41414141, 1, &size));
	EXPECT_EQ(1, *(const uint8*)resources.LoadResource(0x41414141, "a", &size));
}

TEST(ResourcesTest, FilesWithoutABlock)
{
	TempFolder folder;
	BResources resources;
	// An executable without resources is fine, and has none.
	std::string bare = folder.WriteFile("bare", Text(ElfImage()), 0755);
	BFile elf(bare.c_str(), B_READ_ONLY);
	EXPECT_EQ(B_OK, resources.SetTo(&elf));
	EXPECT_EQ(0, resources.CountResources());
	// A file that is neither an executable nor a block is not.
	std::string script = folder.WriteFile("script", "#!/bin/sh\n", 0755);
	BFile text(script.c_str(), B_READ_ONLY);
	// The same object had just been set successfully, so this also shows that a failed SetTo
	// replaces the earlier good status.
	EXPECT_NE(B_OK, resources.SetTo(&text));
	EXPECT_NE(B_OK, resources.InitCheck());
	EXPECT_FALSE(resources.HasResource(0x4D494D53, 1));
	EXPECT_EQ(B_BAD_VALUE, resources.SetTo((BFile*)NULL));
	// An empty block, as the format writes it, holds nothing.
	ASSERT_EQ(0x7BCu, Block({}).size());
	EXPECT_EQ(B_OK, Open(Block({}), &resources));
	EXPECT_EQ(0, resources.CountResources());
}

TEST(ResourcesTest, EveryTruncationIsAStatus)
{
	Bytes block = Block(kItems);
	// Tries each length from 0 to one byte short of the whole block.
	for (size_t length = 0; length < block.size(); length++) {
		Bytes cut(block.begin(), block.begin() + (long)length);
		BResources resources;
		EXPECT_NE(B_OK, Open(cut, &resources)) << length;
		EXPECT_EQ(0, resources.CountResources()) << length;
	}
	// Also through a real file behind an executable.
	TempFolder folder;
	Bytes file = ElfImage();
	file.resize(0x1238, 0);
	// Dropping the last 20 bytes takes away the checksum, the zero word and part of the last run.
	file.insert(file.end(), block.begin(), block.end() - 20);
	std::string path = folder.WriteFile("program", Text(file), 0755);
	BFile handle(path.c_str(), B_READ_ONLY);
	BResources resources(&handle);
	EXPECT_EQ(B_BAD_DATA, resources.InitCheck());
}

TEST(ResourcesTest, DamagedBlocksAreAStatus)
{
	Layout layout;
	const Bytes good = Block(kItems, &layout);
	const size_t entry0 = 0xC8;
	const size_t entry1 = 0xC8 + 12;
	const size_t blockSize = good.size();
	// Info table: type 4, id 4, index 4 of the first resource.
	const size_t firstIndex = layout.infoTable + 8;
	// Skips the rest of the first run: 4 for the index, 2 for the name size, 13 for "BEOS:APP_SIG"
	// with its NUL and 8 for the end marker. Another 8 pass the second item's type and id.
	const size_t secondIndex = firstIndex + 4 + 2 + 13 + 8 + 8;

	struct Case {
		const char* what;
		std::function<void(Bytes&)> damage;
	};
	// Damage inside the info table is followed by Reseal, so that the checksum is right again and
	// the intended check must catch it. Header and index fields lie outside the sum and need no
	// resealing.
	std::vector<Case> cases = {
		{"wrong magic", [](Bytes& b) { b[0] = 0x01; }},
		{"count over the limit", [](Bytes& b) { Put32(b, 4, 10001); }},
		{"count past the index, into the filler", [](Bytes& b) { Put32(b, 4, 6); }},
		{"count past the index section", [](Bytes& b) { Put32(b, 4, 200); }},
		{"index offset outside the block", [](Bytes& b) { Put32(b, 8, 0xFFFFFFF0); }},
		{"index section larger than the block", [](Bytes& b) { Put32(b, 0x48, 0x7FFFFFFF); }},
		{"data offset past the end", [&](Bytes& b) { Put32(b, entry0, (uint32)blockSize); }},
		{"data size past the end", [](Bytes& b) { Put32(b, entry0 + 4, 0xFFFFFFFF); }},
		{"offset plus size wraps 32 bits",
			[](Bytes& b) {
				// 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a plain comparison of that sum
				// with the block's size would let it through.
				Put32(b, entry0, 0xFFFFFFF0);
				Put32(b, entry0 + 4, 0x20);
			}},
		{"data inside the header", [](Bytes& b) { Put32(b, entry0, 0x10); }},
		{"data over the info table",
			[&](Bytes& b) { Put32(b, entry1, (uint32)layout.infoTable - 2); }},
		{"two resources overlapping",
			[&](Bytes& b) { Put32(b, entry1, b[entry0] | (b[entry0 + 1] << 8)); }},
		{"info table past the end", [&](Bytes& b) { Put32(b, 0xC0, (uint32)layout.infoSize + 1); }},
		{"info table inside the index", [](Bytes& b) { Put32(b, 0xBC, 0x100); }},
		{"info table too small for its end", [](Bytes& b) { Put32(b, 0xC0, 4); }},
		{"wrong checksum", [&](Bytes& b) { b[layout.infoTable + layout.infoSize - 8] ^= 1; }},
		{"one slot named twice",
			[&](Bytes& b) {
				// The second run now names slot 1 as the first one does, which leaves slot 2
				// without an entry.
				Put32(b, secondIndex, 1);
				Reseal(b, layout);
			}},
		{"a slot named by index 0",
			[&](Bytes& b) {
				Put32(b, firstIndex, 0);
				Reseal(b, layout);
			}},
		{"a slot beyond the count",
			[&](Bytes& b) {
				Put32(b, firstIndex, 6);
				Reseal(b, layout);
			}},
		{"a name without its NUL",
			[&](Bytes& b) {
				// Overwrites the 13th byte of the first name, its NUL, while the stored size stays
				// 13.
				b[firstIndex + 4 + 2 + 12] = 'X';
				Reseal(b, layout);
			}},
		{"a name size past the table",
			[&](Bytes& b) {
				// Sets the high byte of the 16-bit size, turning 0x000D into 0x400D, which is far
				// more than the table holds.
				b[firstIndex + 5] = 0x40;
				Reseal(b, layout);
			}},
		{"a run without its end",
			[&](Bytes& b) {
				// The final end marker lies just before the checksum and the zero word, hence 16
				// bytes back from the end.
				memset(&b[layout.infoTable + layout.infoSize - 16], 0, 8);
				Reseal(b, layout);
			}},
	};
	ASSERT_EQ(2u, good[secondIndex]); // the layout above is right
	for (const Case& c : cases) {
		// Each case damages a fresh copy, so that no two kinds of damage mix.
		Bytes damaged = good;
		c.damage(damaged);
		BResources resources;
		EXPECT_NE(B_OK, Open(damaged, &resources)) << c.what;
		EXPECT_NE(B_OK, resources.InitCheck()) << c.what;
		EXPECT_EQ(0, resources.CountResources()) << c.what;
		size_t size;
		EXPECT_EQ(nullptr, resources.LoadResource(0x4D494D53, 1, &size)) << c.what;
	}
	BResources resources;
	// The undamaged block still opens, so the refusals above come from the damage and not from the
	// block itself.
	EXPECT_EQ(B_OK, Open(good, &resources));
}

TEST(ResourcesTest, AtMostTenThousandResources)
{
	// Sound blocks but for their size: only the cap refuses the larger one.
	struct {
		uint32 count;
		status_t status;
	} cases[] = {{10000, B_OK}, {10001, B_BAD_DATA}};
	for (const auto& c : cases) {
		std::vector<Item> items;
		// The ids are all different and the data is a single byte, which wraps after 255; its
		// value is not checked.
		for (uint32 i = 0; i < c.count; i++)
			items.push_back({0x52415754, (int32)i, "", {(uint8)i}});
		BResources resources;
		EXPECT_EQ(c.status, Open(Block(items), &resources)) << c.count;
		// A refused block must leave no resources at all, not the first ten thousand.
		EXPECT_EQ(c.status == B_OK ? (int32)c.count : 0, resources.CountResources()) << c.count;
	}
}
