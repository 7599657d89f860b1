// The image's extent is the furthest byte that any ELF structure claims:
// the headers, every loaded segment and every section with file contents.
// All sums are done in 64 bits and saturate, so hostile headers can only
// push the start past the end of the file ("no resources"), never wrap.
#include "ElfImage.h"

#include "ByteOrder.h"

#include <elf.h>
#include <stddef.h>
#include <string.h>

#include <vector>

namespace {

// Where a field stands in its structure and how wide it is. Fields are
// read byte by byte from the file's little-endian bytes, never through
// the host's own structures.
struct Field {
	size_t offset;
	size_t size;

	uint64
	From(const uint8* bytes) const
	{
		return ByteOrder::ReadLittle(bytes + offset, size);
	}
};

#define ELF_FIELD(type, member) \
	Field \
	{ \
		offsetof(type, member), sizeof(type::member) \
	}

uint64
AddSaturated(uint64 a, uint64 b)
{
	return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

uint64
MultiplySaturated(uint64 a, uint64 b)
{
	if (a != 0 && b > UINT64_MAX / a)
		return UINT64_MAX;
	return a * b;
}

bool
ReadExactly(BPositionIO* file, off_t fileSize, uint64 position, void* buffer, size_t size)
{
	if (position > (uint64)fileSize || size > (uint64)fileSize - position)
		return false;
	return file->ReadAt((off_t)position, buffer, size) == (ssize_t)size;
}

// A table of `count` entries of `entrySize` bytes, checked against the
// file before anything is allocated for it.
bool
ReadTable(BPositionIO* file, off_t fileSize, uint64 offset, uint64 entrySize, uint64 count,
	std::vector<uint8>* table)
{
	uint64 size = entrySize * count;
	if (offset > (uint64)fileSize || size > (uint64)fileSize - offset)
		return false;
	table->resize((size_t)size);
	return ReadExactly(file, fileSize, offset, table->data(), table->size());
}

// The fields this reader needs, for either ELF class.
struct ElfLayout {
	size_t headerSize;
	Field phoff, shoff, ehsize, phentsize, phnum, shentsize, shnum;
	size_t programHeaderSize;
	Field pType, pOffset, pFilesz, pAlign;
	size_t sectionHeaderSize;
	Field shType, shOffset, shSize;
};

template<typename Header, typename ProgramHeader, typename SectionHeader>
ElfLayout
MakeLayout()
{
	return {sizeof(Header), ELF_FIELD(Header, e_phoff), ELF_FIELD(Header, e_shoff),
		ELF_FIELD(Header, e_ehsize), ELF_FIELD(Header, e_phentsize), ELF_FIELD(Header, e_phnum),
		ELF_FIELD(Header, e_shentsize), ELF_FIELD(Header, e_shnum), sizeof(ProgramHeader),
		ELF_FIELD(ProgramHeader, p_type), ELF_FIELD(ProgramHeader, p_offset),
		ELF_FIELD(ProgramHeader, p_filesz), ELF_FIELD(ProgramHeader, p_align),
		sizeof(SectionHeader), ELF_FIELD(SectionHeader, sh_type),
		ELF_FIELD(SectionHeader, sh_offset), ELF_FIELD(SectionHeader, sh_size)};
}

const ElfLayout kElf32 = MakeLayout<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>();
const ElfLayout kElf64 = MakeLayout<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>();

#undef ELF_FIELD

}

status_t
find_resource_start(BPositionIO* file, off_t fileSize, off_t* start)
{
	if (file == NULL || start == NULL || fileSize < 0)
		return B_BAD_VALUE;
	uint8 header[sizeof(Elf64_Ehdr)];
	if (!ReadExactly(file, fileSize, 0, header, EI_NIDENT) || memcmp(header, ELFMAG, SELFMAG) != 0)
		return B_BAD_TYPE;
	// Only little-endian files: the block's own integers are little-endian
	// and no big-endian executable can run here anyway.
	if (header[EI_DATA] != ELFDATA2LSB
		|| (header[EI_CLASS] != ELFCLASS32 && header[EI_CLASS] != ELFCLASS64))
		return B_BAD_TYPE;
	bool is64 = header[EI_CLASS] == ELFCLASS64;
	const ElfLayout& layout = is64 ? kElf64 : kElf32;
	if (!ReadExactly(file, fileSize, 0, header, layout.headerSize))
		return B_BAD_DATA;

	uint64 phoff = layout.phoff.From(header);
	uint64 shoff = layout.shoff.From(header);
	uint64 phentsize = layout.phentsize.From(header);
	uint64 phnum = layout.phnum.From(header);
	uint64 shentsize = layout.shentsize.From(header);
	uint64 shnum = layout.shnum.From(header);

	uint64 end = layout.ehsize.From(header);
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
			if (layout.pType.From(entry) == PT_NULL)
				continue;
			uint64 segmentEnd =
				AddSaturated(layout.pOffset.From(entry), layout.pFilesz.From(entry));
			if (segmentEnd > end)
				end = segmentEnd;
			uint64 segmentAlignment = layout.pAlign.From(entry);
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
			uint64 type = layout.shType.From(entry);
			if (type == SHT_NULL || type == SHT_NOBITS)
				continue;
			uint64 sectionEnd =
				AddSaturated(layout.shOffset.From(entry), layout.shSize.From(entry));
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
