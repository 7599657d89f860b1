// The layout constants of the resource block that follows an executable's
// ELF image. Shared by the kit's reader (Resources.cpp) and the build-time
// writer (tools/rescomp), so that both agree on every number;
// docs/formats.md explains the layout on the program's own block.
#ifndef RESOURCE_FORMAT_H
#define RESOURCE_FORMAT_H

#include <SupportDefs.h>

namespace ResourceFormat {

const uint32 kMagic = 0x444F1000;
// A larger count is taken as a corrupt block rather than read.
const uint32 kMaxResources = 10000;

const uint32 kIndexOffset = 0x44;
// The index section's own header: 33 words before the first entry.
const uint32 kIndexHeaderSize = 0x84;
const uint32 kEntrySize = 12;
const uint32 kIndexAlignment = 0x600;
const uint32 kUnknownSectionSize = 0x168;

// Word positions inside the index section header.
const uint32 kInfoTableOffsetWord = 30;
const uint32 kInfoTableSizeWord = 31;

// Each run of one type in the info table ends with these 8 bytes of 0xFF.
const size_t kRunEndSize = 8;
// The info table ends with its checksum (ByteOrder::SumBigWords of the
// table before it) and a zero word.
const size_t kTableEndSize = 8;

// The index section's size for `count` resources, admin size minus 0x44.
inline uint32
IndexSectionSize(uint32 count)
{
	uint32 used = kIndexHeaderSize + kEntrySize * count;
	return (used + kIndexAlignment - 1) / kIndexAlignment * kIndexAlignment;
}

// The filler word that stands at block offset `offset` (a multiple of 4).
inline uint32
Filler(size_t offset)
{
	static const uint32 kPattern[3] = {0xFFFFFFFF, 0x000003E9, 0x00000000};
	return kPattern[(offset / 4) % 3];
}

}

#endif
