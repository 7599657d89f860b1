/*
 * Lays resources out as one binary block and writes that block behind the image of an ELF file.
 * Build puts a header, an index, a further fixed-size section, the resources' data and an info
 * table one after another, with offsets counted from the block's start. attach_block asks
 * find_resource_start where the block belongs and replaces everything in the file from there on.
 */
#include "ResourceBlock.h"

#include <DataIO.h>

#include "ByteOrder.h"
#include "ElfImage.h"
#include "ResourceFormat.h"

#include <algorithm>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ByteOrder;
using namespace ResourceFormat;

namespace {

// Runs of consecutive resources of one type, each closed by 8 bytes of
// 0xFF; then the checksum of all that and a zero word.
std::vector<uint8>
InfoTable(const std::vector<Resource>& resources)
{
	std::vector<uint8> table;
	for (size_t i = 0; i < resources.size(); i++) {
		const Resource& resource = resources[i];
		// Only neighbours are compared, so types A, A, B make two runs, but A, B, A make three.
		if (i == 0 || resources[i - 1].type != resource.type)
			AppendLittle32(table, resource.type);
		AppendLittle32(table, (uint32)resource.id);
		// The number is the resource's place in the index, counted from 1, so this table and
		// Build's entries must follow the same order.
		AppendLittle32(table, (uint32)(i + 1));
		uint16 nameSize = resource.name.empty() ? 0 : (uint16)(resource.name.size() + 1);
		AppendLittle16(table, nameSize);
		if (nameSize > 0)
			table.insert(table.end(), resource.name.c_str(), resource.name.c_str() + nameSize);
		if (i + 1 == resources.size() || resources[i + 1].type != resource.type)
			table.insert(table.end(), kRunEndSize, 0xFF);
	}
	// An empty table still has one closing run end.
	if (resources.empty())
		table.insert(table.end(), kRunEndSize, 0xFF);
	// Summed before it is appended, so the checksum covers the runs and their ends but neither
	// itself nor the zero word.
	AppendLittle32(table, SumBigWords(table.data(), table.size()));
	AppendLittle32(table, 0);
	return table;
}

}

std::vector<uint8>
ResourceBlock::Build() const
{
	uint32 count = (uint32)fResources.size();
	uint32 indexSize = IndexSectionSize(count);
	uint32 adminSize = kIndexOffset + indexSize;
	uint32 dataStart = adminSize + kUnknownSectionSize;

	size_t dataSize = 0;
	for (const Resource& resource : fResources)
		dataSize += resource.data.size();
	std::vector<uint8> table = InfoTable(fResources);
	uint32 infoOffset = dataStart + (uint32)dataSize;

	// The block starts with just the sections of known size; data and table are appended at the
	// end, in the order the offsets assume.
	std::vector<uint8> block(dataStart, 0);
	// The filler goes in first and the real fields overwrite it; words that no later line sets
	// keep it.
	for (size_t offset = kIndexOffset; offset < dataStart; offset += 4)
		WriteLittle32(&block[offset], Filler(offset));

	WriteLittle32(&block[0x00], kMagic);
	WriteLittle32(&block[0x04], count);
	WriteLittle32(&block[0x08], kIndexOffset);
	WriteLittle32(&block[0x0C], adminSize);

	WriteLittle32(&block[kIndexOffset + 0x00], kIndexOffset);
	WriteLittle32(&block[kIndexOffset + 0x04], indexSize);
	WriteLittle32(&block[kIndexOffset + 0x0C], adminSize);
	WriteLittle32(&block[kIndexOffset + 0x10], kUnknownSectionSize);
	WriteLittle32(&block[kIndexOffset + 4 * kInfoTableOffsetWord], infoOffset);
	WriteLittle32(&block[kIndexOffset + 4 * kInfoTableSizeWord], (uint32)table.size());

	// Must advance exactly as the data is appended below: sizes 10 and 6 put the second resource
	// at dataStart + 10 and the table at dataStart + 16, with no padding between.
	uint32 offset = dataStart;
	for (uint32 i = 0; i < count; i++) {
		size_t entry = kIndexOffset + kIndexHeaderSize + kEntrySize * i;
		uint32 size = (uint32)fResources[i].data.size();
		WriteLittle32(&block[entry], offset);
		WriteLittle32(&block[entry + 4], size);
		WriteLittle32(&block[entry + 8], 0);
		offset += size;
	}

	for (const Resource& resource : fResources)
		block.insert(block.end(), resource.data.begin(), resource.data.end());
	block.insert(block.end(), table.begin(), table.end());
	return block;
}

bool
attach_block(const std::string& path, const std::vector<uint8>& block, std::string* error)
{
	int fd = open(path.c_str(), O_RDWR);
	if (fd < 0) {
		*error = path + ": " + strerror(errno);
		return false;
	}
	struct stat st;
	std::vector<uint8> bytes;
	if (fstat(fd, &st) == 0) {
		bytes.resize((size_t)st.st_size);
		// A failed or short read empties the buffer, so the size comparison below reports it.
		if (pread(fd, bytes.data(), bytes.size(), 0) != (ssize_t)bytes.size())
			bytes.clear();
	}
	if (bytes.size() != (size_t)st.st_size) {
		*error = path + ": cannot read it";
		close(fd);
		return false;
	}

	BMemoryIO file(bytes.data(), bytes.size());
	off_t start;
	if (find_resource_start(&file, (off_t)bytes.size(), &start) != B_OK) {
		*error = path + ": not a little-endian ELF file";
		close(fd);
		return false;
	}
	// The bytes between the image and the block are zero.
	std::vector<uint8> tail;
	if ((size_t)start > bytes.size())
		tail.assign((size_t)start - bytes.size(), 0);
	tail.insert(tail.end(), block.begin(), block.end());
	// With the block due at 1024, a file of 1000 bytes is kept whole and gets 24 zeros first,
	// while one of 5000 is cut to 1024. Attaching again thus replaces the old block instead of
	// adding a second.
	off_t at = std::min<off_t>(start, (off_t)bytes.size());
	bool ok =
		ftruncate(fd, at) == 0 && pwrite(fd, tail.data(), tail.size(), at) == (ssize_t)tail.size();
	if (!ok)
		*error = path + ": " + strerror(errno);
	// A write error may surface only on closing. The descriptor is closed in either case, but an
	// earlier error keeps its message.
	if (close(fd) != 0 && ok) {
		*error = path + ": " + strerror(errno);
		ok = false;
	}
	return ok;
}
