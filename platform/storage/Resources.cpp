// Reads the resource block behind an executable (or a bare block) into
// memory at once and checks it all before anything is handed out: the
// header, every index entry against the block and against each other, and
// the info table with its checksum. A block that fails any check gives a
// status from InitCheck() and no resources; it never gives a pointer that
// leads outside the bytes that were read.
#include <Resources.h>

#include <DataIO.h>
#include <File.h>

#include "ByteOrder.h"
#include "ElfImage.h"
#include "ResourceFormat.h"

#include <algorithm>
#include <stdlib.h>
#include <string.h>

using namespace ByteOrder;
using namespace ResourceFormat;

namespace {

// Resource blocks are a few kilobytes; anything this large is not one.
const size_t kMaxBlockSize = 64 * 1024 * 1024;

// The length is tested first, so a caller near the table's end can ask without reading past it.
bool
IsRunEnd(const uint8* bytes, size_t left)
{
	if (left < kRunEndSize)
		return false;
	for (size_t i = 0; i < kRunEndSize; i++) {
		if (bytes[i] != 0xFF)
			return false;
	}
	return true;
}

}

BResources::BResources()
	: fStatus(B_NO_INIT)
{
}

BResources::BResources(BFile* file)
	: fStatus(B_NO_INIT)
{
	SetTo(file);
}

BResources::~BResources()
{
}

// NULL is caught here so that the object is emptied as well. The cast selects the other overload;
// without it this method would call itself.
status_t
BResources::SetTo(BFile* file)
{
	if (file == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	return SetTo(static_cast<BPositionIO*>(file));
}

// Drops the old block first, so a failure leaves no earlier resources behind. The returned status
// is the one InitCheck() repeats later.
status_t
BResources::SetTo(BPositionIO* data)
{
	Unset();
	if (data == NULL)
		return fStatus = B_BAD_VALUE;
	off_t size;
	status_t status = data->GetSize(&size);
	if (status != B_OK)
		return fStatus = status;

	off_t start = 0;
	uint8 magic[4];
	// A bare block starts with the magic number itself, stored lowest byte first as 00 10 4F 44.
	// Anything else must be an executable whose end find_resource_start can locate.
	bool bare = size >= 4 && data->ReadAt(0, magic, 4) == 4 && ReadLittle32(magic) == kMagic;
	if (!bare) {
		status = find_resource_start(data, size, &start);
		if (status != B_OK)
			return fStatus = status;
	}
	// Nothing follows the image: this is success with zero resources, not an error.
	if (start >= size)
		return fStatus = B_OK;

	// Checked before the resize, so that a huge file is refused without allocating memory for it.
	if ((uint64)(size - start) > kMaxBlockSize)
		return fStatus = B_BAD_DATA;
	fBlock.resize((size_t)(size - start));
	if (data->ReadAt(start, fBlock.data(), fBlock.size()) != (ssize_t)fBlock.size()) {
		Unset();
		return fStatus = B_IO_ERROR;
	}
	status = _Parse();
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return fStatus = B_OK;
}

// Pointers from LoadResource() and names from GetResourceInfo() lead into these two containers, so
// they end here, and with every SetTo().
void
BResources::Unset()
{
	fBlock.clear();
	fResources.clear();
	fStatus = B_NO_INIT;
}

status_t
BResources::InitCheck() const
{
	return fStatus;
}

// Offsets count from the start of the block. They are 32-bit in the file but are added as 64-bit:
// 0xFFFFFFF0 plus 0x20 gives 0x100000010 and fails the bounds check, where 32 bits would wrap to
// 0x10 and pass.
status_t
BResources::_Parse()
{
	const uint8* block = fBlock.data();
	uint64 blockSize = fBlock.size();
	// The smallest block accepted for parsing is 0x44 + 0x84 = 200 bytes, which covers the header
	// words read below.
	if (blockSize < kIndexOffset + kIndexHeaderSize || ReadLittle32(block) != kMagic)
		return B_BAD_DATA;
	uint32 count = ReadLittle32(block + 4);
	if (count > kMaxResources)
		return B_BAD_DATA;

	uint64 indexOffset = ReadLittle32(block + 8);
	if (indexOffset % 4 != 0 || indexOffset + kIndexHeaderSize > blockSize)
		return B_BAD_DATA;
	const uint8* index = block + indexOffset;
	// The section's second word is its size. With 10 resources it must span at least 132 + 120 =
	// 252 bytes, and the whole of it must lie inside the block.
	uint64 indexEnd = indexOffset + ReadLittle32(index + 4);
	uint64 entriesOffset = indexOffset + kIndexHeaderSize;
	if (indexEnd > blockSize || entriesOffset + (uint64)kEntrySize * count > indexEnd)
		return B_BAD_DATA;

	// Words 30 and 31 stand at bytes 120 and 124, still inside the 132-byte header checked above.
	// The minimum size lets _ParseInfoTable() subtract the table's tail without wrapping.
	uint64 infoOffset = ReadLittle32(index + 4 * kInfoTableOffsetWord);
	uint64 infoSize = ReadLittle32(index + 4 * kInfoTableSizeWord);
	if (infoSize < kTableEndSize || infoOffset < indexEnd || infoOffset + infoSize > blockSize)
		return B_BAD_DATA;

	fResources.resize(count);
	for (uint32 i = 0; i < count; i++) {
		uint64 slot = entriesOffset + (uint64)kEntrySize * i;
		const uint8* entry = block + slot;
		// The index ends at the first slot that holds the filler; one
		// before the count the header claims means the count lies.
		bool filler = true;
		// The filler depends on the position in the block: a slot at 200 has word number 50, and
		// 50 % 3 = 2, so its filler reads 0, 0xFFFFFFFF, 0x3E9. All three words must match to make
		// it filler.
		for (uint32 word = 0; word < 3; word++) {
			if (ReadLittle32(entry + 4 * word) != Filler((size_t)slot + 4 * word))
				filler = false;
		}
		if (filler)
			return B_BAD_DATA;
		uint64 offset = ReadLittle32(entry);
		uint64 size = ReadLittle32(entry + 4);
		if (offset + size > blockSize)
			return B_BAD_DATA;
		// Data lives between the index and the info table.
		if (size > 0 && (offset < indexEnd || offset + size > infoOffset))
			return B_BAD_DATA;
		fResources[i].offset = (size_t)offset;
		fResources[i].size = (size_t)size;
	}

	// Sorts pointers rather than the resources, because the info table refers to entries by their
	// place in the index. Empty resources occupy nothing and are left out.
	std::vector<const Resource*> byOffset;
	for (const Resource& resource : fResources) {
		if (resource.size > 0)
			byOffset.push_back(&resource);
	}
	std::sort(byOffset.begin(), byOffset.end(),
		[](const Resource* a, const Resource* b) { return a->offset < b->offset; });
	// In sorted order it is enough to compare neighbours. Data at 0x700 of size 0x20 ends at
	// 0x720: a next start of 0x720 passes, 0x710 fails.
	for (size_t i = 1; i < byOffset.size(); i++) {
		if (byOffset[i - 1]->offset + byOffset[i - 1]->size > byOffset[i]->offset)
			return B_BAD_DATA;
	}

	return _ParseInfoTable((size_t)infoOffset, (size_t)infoSize, count);
}

// The table is a list of runs: a 4-byte type, then for each resource its id, index number, name
// size and name, until the run end. Needs fResources already sized to `count`, and fills in the
// type, id and name there.
status_t
BResources::_ParseInfoTable(size_t offset, size_t size, uint32 count)
{
	const uint8* table = fBlock.data() + offset;
	size_t end = size - kTableEndSize;
	if (SumBigWords(table, end) != ReadLittle32(table + end))
		return B_BAD_DATA;

	// Every index entry must be described exactly once: an entry named
	// twice would make two resources share one slot of data.
	std::vector<bool> described(count, false);
	size_t position = 0;
	while (position < end) {
		// A run end where a type is expected is stepped over, so extra ones do no harm.
		if (IsRunEnd(table + position, end - position)) {
			position += kRunEndSize;
			continue;
		}
		if (end - position < 4)
			return B_BAD_DATA;
		type_code type = ReadLittle32(table + position);
		position += 4;
		while (true) {
			// Must come before reading an entry: the same 8 bytes would otherwise be taken as id
			// -1 with index number 0xFFFFFFFF.
			if (IsRunEnd(table + position, end - position)) {
				position += kRunEndSize;
				break;
			}
			// The fixed part is 4 + 4 + 2 bytes. A run that reaches the table's end without its
			// closing bytes also fails here.
			if (end - position < 10)
				return B_BAD_DATA;
			int32 id = (int32)ReadLittle32(table + position);
			uint32 number = ReadLittle32(table + position + 4);
			size_t nameSize = ReadLittle16(table + position + 8);
			position += 10;
			if (end - position < nameSize)
				return B_BAD_DATA;
			// Index numbers count from 1, so 0 is refused before the subtraction.
			if (number < 1 || number > count || described[number - 1])
				return B_BAD_DATA;
			const char* name = (const char*)table + position;
			// The stored size includes the terminator: "icon" takes 5 bytes and strlen gives 4.
			// Testing the last byte first keeps strlen inside the name. Size 0 means no name,
			// while size 1 is a name that is empty.
			if (nameSize > 0 && (name[nameSize - 1] != '\0' || strlen(name) != nameSize - 1))
				return B_BAD_DATA;
			position += nameSize;

			described[number - 1] = true;
			Resource& resource = fResources[number - 1];
			resource.type = type;
			resource.id = id;
			resource.hasName = nameSize > 0;
			resource.name.assign(name, nameSize > 0 ? nameSize - 1 : 0);
		}
	}
	for (bool seen : described) {
		if (!seen)
			return B_BAD_DATA;
	}
	return B_OK;
}

int32
BResources::CountResources() const
{
	return (int32)fResources.size();
}

// Searches in index order. Parsing does not refuse two resources with the same type and id, and
// the first one wins.
const BResources::Resource*
BResources::_Find(type_code type, int32 id) const
{
	for (const Resource& resource : fResources) {
		if (resource.type == type && resource.id == id)
			return &resource;
	}
	return NULL;
}

// A resource without a name never matches, not even an empty `name`.
const BResources::Resource*
BResources::_Find(type_code type, const char* name) const
{
	if (name == NULL)
		return NULL;
	for (const Resource& resource : fResources) {
		if (resource.type == type && resource.hasName && resource.name == name)
			return &resource;
	}
	return NULL;
}

// Returns a pointer into the block, which the object keeps; the caller must not free it. `*size`
// stays untouched when nothing is found, and an empty resource still gives a non-NULL pointer.
const void*
BResources::LoadResource(type_code type, int32 id, size_t* size) const
{
	const Resource* resource = _Find(type, id);
	if (resource == NULL)
		return NULL;
	if (size != NULL)
		*size = resource->size;
	return fBlock.data() + resource->offset;
}

const void*
BResources::LoadResource(type_code type, const char* name, size_t* size) const
{
	const Resource* resource = _Find(type, name);
	if (resource == NULL)
		return NULL;
	if (size != NULL)
		*size = resource->size;
	return fBlock.data() + resource->offset;
}

static void*
CopyOf(const void* data, size_t size)
{
	if (data == NULL)
		return NULL;
	// malloc(0) may return NULL, which would read as "not found".
	void* copy = malloc(size > 0 ? size : 1);
	if (copy != NULL)
		memcpy(copy, data, size);
	return copy;
}

// The caller owns the copy and releases it with free(); it outlives this object. NULL means not
// found or out of memory, and `*size` is then left alone.
void*
BResources::FindResource(type_code type, int32 id, size_t* size) const
{
	size_t found = 0;
	const void* data = LoadResource(type, id, &found);
	void* copy = CopyOf(data, found);
	if (copy != NULL && size != NULL)
		*size = found;
	return copy;
}

void*
BResources::FindResource(type_code type, const char* name, size_t* size) const
{
	size_t found = 0;
	const void* data = LoadResource(type, name, &found);
	void* copy = CopyOf(data, found);
	if (copy != NULL && size != NULL)
		*size = found;
	return copy;
}

bool
BResources::HasResource(type_code type, int32 id) const
{
	return _Find(type, id) != NULL;
}

bool
BResources::HasResource(type_code type, const char* name) const
{
	return _Find(type, name) != NULL;
}

// NULL tells a resource without a name from one whose name is empty. The pointer leads into the
// stored string, not to a copy.
static void
Report(const std::string& name, bool hasName, const char** nameFound)
{
	if (nameFound != NULL)
		*nameFound = hasName ? name.c_str() : NULL;
}

bool
BResources::GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
	const char** nameFound, size_t* sizeFound) const
{
	if (byIndex < 0 || byIndex >= (int32)fResources.size())
		return false;
	const Resource& resource = fResources[(size_t)byIndex];
	if (typeFound != NULL)
		*typeFound = resource.type;
	if (idFound != NULL)
		*idFound = resource.id;
	Report(resource.name, resource.hasName, nameFound);
	if (sizeFound != NULL)
		*sizeFound = resource.size;
	return true;
}

bool
BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
	const char** nameFound, size_t* sizeFound) const
{
	int32 seen = 0;
	for (const Resource& resource : fResources) {
		if (resource.type != byType)
			continue;
		// Counts matches of this type only: among types A, B, A, index 1 of A is the third
		// resource. A negative index matches none.
		if (seen++ != andIndex)
			continue;
		if (idFound != NULL)
			*idFound = resource.id;
		Report(resource.name, resource.hasName, nameFound);
		if (sizeFound != NULL)
			*sizeFound = resource.size;
		return true;
	}
	return false;
}

bool
BResources::GetResourceInfo(
	type_code byType, const char* andName, int32* idFound, size_t* sizeFound) const
{
	const Resource* resource = _Find(byType, andName);
	if (resource == NULL)
		return false;
	if (idFound != NULL)
		*idFound = resource->id;
	if (sizeFound != NULL)
		*sizeFound = resource->size;
	return true;
}
