// The image's extent is the furthest byte that any ELF structure claims:
// the headers, every loaded segment and every section with file contents.
// All sums are done in 64 bits and saturate, so hostile headers can only
// push the start past the end of the file ("no resources"), never wrap.
#include "ElfImage.h"

#include <string.h>

#include <vector>

namespace {

uint64 GetLE(const uint8* bytes, size_t size)
{
	uint64 value = 0;
	for (size_t i = size; i > 0; i--)
		value = (value << 8) | bytes[i - 1];
	return value;
}

uint64 AddSaturated(uint64 a, uint64 b)
{
	return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

uint64 MultiplySaturated(uint64 a, uint64 b)
{
	if (a != 0 && b > UINT64_MAX / a)
		return UINT64_MAX;
	return a * b;
}

bool ReadExactly(BPositionIO* file, off_t fileSize, uint64 position, void* buffer,
	size_t size)
{
	if (position > (uint64)fileSize || size > (uint64)fileSize - position)
		return false;
	return file->ReadAt((off_t)position, buffer, size) == (ssize_t)size;
}

// A table of `count` entries of `entrySize` bytes, checked against the
// file before anything is allocated for it.
bool ReadTable(BPositionIO* file, off_t fileSize, uint64 offset, uint64 entrySize,
	uint64 count, std::vector<uint8>* table)
{
	uint64 size = entrySize * count;
	if (offset > (uint64)fileSize || size > (uint64)fileSize - offset)
		return false;
	table->resize((size_t)size);
	return ReadExactly(file, fileSize, offset, table->data(), table->size());
}

// Field offsets and sizes of the two ELF classes.
struct ElfLayout {
	size_t headerSize;
	size_t phoff, shoff, ehsize, phentsize, phnum, shentsize, shnum;
	size_t addressSize;
	size_t programHeaderSize, pType, pOffset, pFilesz, pAlign;
	size_t sectionHeaderSize, shType, shOffset, shSize;
};

const ElfLayout kElf32 = {52, 0x1C, 0x20, 0x28, 0x2A, 0x2C, 0x2E, 0x30, 4,
	32, 0, 4, 16, 28, 40, 4, 16, 20};
const ElfLayout kElf64 = {64, 0x20, 0x28, 0x34, 0x36, 0x38, 0x3A, 0x3C, 8,
	56, 0, 8, 32, 48, 64, 4, 24, 32};

const uint32 kPtNull = 0;
const uint32 kShtNull = 0;
const uint32 kShtNobits = 8;

}

status_t find_resource_start(BPositionIO* file, off_t fileSize, off_t* start)
{
	if (file == NULL || start == NULL || fileSize < 0)
		return B_BAD_VALUE;
	uint8 header[64];
	if (!ReadExactly(file, fileSize, 0, header, 16) || memcmp(header, "\x7F" "ELF", 4) != 0)
		return B_BAD_TYPE;
	// Only little-endian files: the block's own integers are little-endian
	// and no big-endian executable can run here anyway.
	if (header[5] != 1 || (header[4] != 1 && header[4] != 2))
		return B_BAD_TYPE;
	bool is64 = header[4] == 2;
	const ElfLayout& layout = is64 ? kElf64 : kElf32;
	if (!ReadExactly(file, fileSize, 0, header, layout.headerSize))
		return B_BAD_DATA;

	size_t word = layout.addressSize;
	uint64 phoff = GetLE(header + layout.phoff, word);
	uint64 shoff = GetLE(header + layout.shoff, word);
	uint64 phentsize = GetLE(header + layout.phentsize, 2);
	uint64 phnum = GetLE(header + layout.phnum, 2);
	uint64 shentsize = GetLE(header + layout.shentsize, 2);
	uint64 shnum = GetLE(header + layout.shnum, 2);

	uint64 end = GetLE(header + layout.ehsize, 2);
	uint64 alignment = 32;

	if (phoff != 0) {
		uint64 tableEnd = AddSaturated(phoff, MultiplySaturated(phentsize, phnum));
		if (tableEnd > end)
			end = tableEnd;
		if (phnum > 0 && phentsize < layout.programHeaderSize)
			return B_BAD_DATA;
		// One read for the whole table: a file of one's own is read at every start.
		std::vector<uint8> table;
		if (!ReadTable(file, fileSize, phoff, phentsize, phnum, &table))
			return B_BAD_DATA;
		for (uint64 i = 0; i < phnum; i++) {
			const uint8* entry = table.data() + i * phentsize;
			if (GetLE(entry + layout.pType, 4) == kPtNull)
				continue;
			uint64 segmentEnd = AddSaturated(GetLE(entry + layout.pOffset, word),
				GetLE(entry + layout.pFilesz, word));
			if (segmentEnd > end)
				end = segmentEnd;
			uint64 segmentAlignment = GetLE(entry + layout.pAlign, word);
			if (segmentAlignment > alignment)
				alignment = segmentAlignment;
		}
	}

	if (shoff != 0) {
		uint64 tableEnd = AddSaturated(shoff, MultiplySaturated(shentsize, shnum));
		if (tableEnd > end)
			end = tableEnd;
		if (shnum > 0 && shentsize < layout.sectionHeaderSize)
			return B_BAD_DATA;
		std::vector<uint8> table;
		if (!ReadTable(file, fileSize, shoff, shentsize, shnum, &table))
			return B_BAD_DATA;
		for (uint64 i = 0; i < shnum; i++) {
			const uint8* entry = table.data() + i * shentsize;
			uint32 type = (uint32)GetLE(entry + layout.shType, 4);
			if (type == kShtNull || type == kShtNobits)
				continue;
			uint64 sectionEnd = AddSaturated(GetLE(entry + layout.shOffset, word),
				GetLE(entry + layout.shSize, word));
			if (sectionEnd > end)
				end = sectionEnd;
		}
	}

	if (is64)
		alignment = 8;
	uint64 rounded = AddSaturated(end, alignment - 1) / alignment * alignment;
	*start = rounded > (uint64)INT64_MAX ? INT64_MAX : (off_t)rounded;
	return B_OK;
}
