// The stored form of a BMessage: the classic little-endian 'FOB1' layout
// of the x86 system, so that settings files stay readable by it. Written
// only through BMessage's public field API, so the in-memory layout of
// Message.cpp can change without touching this file. docs/formats.md
// explains the layout byte by byte.
//
// A flattened message is untrusted input (it comes from a file a user can
// edit or truncate): every length is checked against the bytes that are
// really there before it is used, nested messages are limited in depth,
// and nothing is allocated on the word of a size field alone.
#include <Message.h>

#include <DataIO.h>

#include "ByteOrder.h"

#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

namespace {

const uint32 kMagic = 0x464F4231; // 'FOB1'
const size_t kHeaderSize = 17;    // magic, checksum, size, what, flags

const uint8 kHeaderValid = 0x01;
const uint8 kHeaderTarget = 0x02;
const uint8 kHeaderReply = 0x04;

const uint8 kFieldValid = 0x01;
const uint8 kFieldMini = 0x02;
const uint8 kFieldFixed = 0x04;
const uint8 kFieldSingle = 0x08;

// Nested messages are parsed recursively; a hostile file must not be able
// to exhaust the stack with thousands of levels.
const int kMaxDepth = 32;

// Streams are read in steps of this size, so that a size field claiming
// gigabytes costs no more memory than the bytes that actually arrive.
const size_t kReadStep = 64 * 1024;

void
PutUint8(std::vector<char>& out, uint8 value)
{
	out.push_back((char)value);
}

// Types whose items have one size everywhere; a stored field of such a
// type with another item size is corrupt, and would make FindInt32 and
// friends read past their item.
ssize_t
KnownItemSize(type_code type)
{
	switch (type) {
		case B_BOOL_TYPE:
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
		case B_CHAR_TYPE:
			return 1;
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
		case B_RGB_COLOR_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_POINT_TYPE:
			return 8;
		case B_RECT_TYPE:
			return 16;
		default:
			return -1;
	}
}

bool
IsVariableType(type_code type)
{
	return type == B_STRING_TYPE || type == B_REF_TYPE || type == B_MESSAGE_TYPE;
}

size_t
PaddedItemSize(size_t size)
{
	return (4 + size + 7) / 8 * 8;
}

status_t
Serialize(const BMessage& message, std::vector<char>& out)
{
	out.clear();
	ByteOrder::AppendLittle32(out, kMagic);
	ByteOrder::AppendLittle32(out, 0); // checksum, once the size is known
	ByteOrder::AppendLittle32(out, 0); // size
	ByteOrder::AppendLittle32(out, message.what);
	PutUint8(out, kHeaderValid);

	const char* name;
	type_code type;
	int32 count;
	bool fixedSize;
	for (int32 index = 0; message.GetInfo(index, &name, &type, &count, &fixedSize) == B_OK;
		 index++) {
		size_t nameLength = strlen(name);
		if (nameLength > 255 || count < 1)
			return B_BAD_VALUE;

		std::vector<const char*> items((size_t)count);
		std::vector<size_t> sizes((size_t)count);
		for (int32 i = 0; i < count; i++) {
			const void* data;
			ssize_t size;
			status_t status = message.FindData(name, type, i, &data, &size);
			if (status != B_OK)
				return status;
			items[(size_t)i] = (const char*)data;
			sizes[(size_t)i] = (size_t)size;
		}
		bool fixed = fixedSize && !IsVariableType(type);
		for (size_t size : sizes) {
			if (size != sizes[0])
				fixed = false;
		}

		size_t dataLength = 0;
		for (size_t size : sizes)
			dataLength += fixed ? size : PaddedItemSize(size);
		if (dataLength > 0x7FFFFFFF)
			return B_BAD_VALUE;

		bool mini = dataLength < 256 && count < 256;
		uint8 flags = kFieldValid;
		if (mini)
			flags |= kFieldMini;
		if (fixed)
			flags |= kFieldFixed;
		if (count == 1)
			flags |= kFieldSingle;

		PutUint8(out, flags);
		ByteOrder::AppendLittle32(out, type);
		if (count != 1) {
			if (mini)
				PutUint8(out, (uint8)count);
			else
				ByteOrder::AppendLittle32(out, (uint32)count);
		}
		if (mini)
			PutUint8(out, (uint8)dataLength);
		else
			ByteOrder::AppendLittle32(out, (uint32)dataLength);
		PutUint8(out, (uint8)nameLength);
		out.insert(out.end(), name, name + nameLength);

		for (size_t i = 0; i < items.size(); i++) {
			if (!fixed)
				ByteOrder::AppendLittle32(out, (uint32)sizes[i]);
			out.insert(out.end(), items[i], items[i] + sizes[i]);
			if (!fixed)
				out.resize(out.size() + PaddedItemSize(sizes[i]) - 4 - sizes[i], 0);
		}
	}
	PutUint8(out, 0);

	if (out.size() > 0x7FFFFFFF)
		return B_BAD_VALUE;
	ByteOrder::WriteLittle32(out.data() + 8, (uint32)out.size());
	uint32 checksum = ByteOrder::SumBigWords((const uint8*)out.data() + 8, kHeaderSize - 8);
	ByteOrder::WriteLittle32(out.data() + 4, checksum);
	return B_OK;
}

status_t Parse(const uint8* bytes, size_t size, BMessage* message, int depth);

// Checks one variable-size item of a type whose content the kit relies on.
status_t
CheckItem(type_code type, const uint8* item, size_t size, int depth)
{
	switch (type) {
		case B_STRING_TYPE:
			if (size == 0 || item[size - 1] != '\0')
				return B_NOT_A_MESSAGE;
			return B_OK;
		case B_REF_TYPE:
			// int32 device, int64 directory, then an optional leaf name.
			if (size < 12 || (size > 12 && item[size - 1] != '\0'))
				return B_NOT_A_MESSAGE;
			return B_OK;
		case B_MESSAGE_TYPE:
		{
			BMessage nested;
			return Parse(item, size, &nested, depth + 1);
		}
		default:
			return B_OK;
	}
}

// A cursor over the bytes of one message that never moves past its end.
class Reader {
public:
	Reader(const uint8* bytes, size_t size)
		: fBytes(bytes),
		  fSize(size),
		  fPosition(0)
	{
	}

	bool
	Skip(size_t count)
	{
		if (count > fSize - fPosition)
			return false;
		fPosition += count;
		return true;
	}
	bool
	Uint8(uint8* value)
	{
		if (fPosition >= fSize)
			return false;
		*value = fBytes[fPosition++];
		return true;
	}
	bool
	Uint32(uint32* value)
	{
		if (fSize - fPosition < 4)
			return false;
		*value = ByteOrder::ReadLittle32(fBytes + fPosition);
		fPosition += 4;
		return true;
	}
	// Mini fields keep counts and lengths in one byte.
	bool
	Number(bool mini, uint32* value)
	{
		if (!mini)
			return Uint32(value);
		uint8 byte;
		if (!Uint8(&byte))
			return false;
		*value = byte;
		return true;
	}
	const uint8*
	Here() const
	{
		return fBytes + fPosition;
	}
	size_t
	Left() const
	{
		return fSize - fPosition;
	}

private:
	const uint8* fBytes;
	size_t fSize;
	size_t fPosition;
};

status_t
ParseField(Reader& reader, BMessage* message, int depth)
{
	uint8 flags;
	if (!reader.Uint8(&flags))
		return B_NOT_A_MESSAGE;
	if ((flags & kFieldValid) == 0
		|| (flags & ~(kFieldValid | kFieldMini | kFieldFixed | kFieldSingle)) != 0)
		return B_NOT_A_MESSAGE;
	bool mini = (flags & kFieldMini) != 0;
	bool fixed = (flags & kFieldFixed) != 0;

	uint32 type;
	uint32 count = 1;
	uint32 dataLength;
	uint8 nameLength;
	if (!reader.Uint32(&type))
		return B_NOT_A_MESSAGE;
	if ((flags & kFieldSingle) == 0 && !reader.Number(mini, &count))
		return B_NOT_A_MESSAGE;
	if (!reader.Number(mini, &dataLength) || !reader.Uint8(&nameLength))
		return B_NOT_A_MESSAGE;
	if (count == 0 || nameLength == 0 || reader.Left() < nameLength)
		return B_NOT_A_MESSAGE;
	std::string name((const char*)reader.Here(), nameLength);
	reader.Skip(nameLength);
	if (name.find('\0') != std::string::npos)
		return B_NOT_A_MESSAGE;
	type_code existing;
	int32 existingCount;
	if (message->GetInfo(name.c_str(), &existing, &existingCount) == B_OK)
		return B_NOT_A_MESSAGE;

	// The end marker must still follow the data.
	if (dataLength >= reader.Left())
		return B_NOT_A_MESSAGE;
	const uint8* data = reader.Here();
	reader.Skip(dataLength);

	if (fixed) {
		if (dataLength % count != 0 || dataLength == 0)
			return B_NOT_A_MESSAGE;
		size_t itemSize = dataLength / count;
		ssize_t known = KnownItemSize(type);
		if ((known >= 0 && (size_t)known != itemSize) || IsVariableType(type))
			return B_NOT_A_MESSAGE;
		for (uint32 i = 0; i < count; i++) {
			if (message->AddData(name.c_str(), type, data + i * itemSize, (ssize_t)itemSize, true)
				!= B_OK)
				return B_NOT_A_MESSAGE;
		}
		return B_OK;
	}

	Reader items(data, dataLength);
	for (uint32 i = 0; i < count; i++) {
		uint32 itemSize;
		if (!items.Uint32(&itemSize) || itemSize > items.Left())
			return B_NOT_A_MESSAGE;
		const uint8* item = items.Here();
		if (!items.Skip(PaddedItemSize(itemSize) - 4))
			return B_NOT_A_MESSAGE;
		status_t status = CheckItem(type, item, itemSize, depth);
		if (status != B_OK)
			return B_NOT_A_MESSAGE;
		if (message->AddData(name.c_str(), type, item, (ssize_t)itemSize, false) != B_OK)
			return B_NOT_A_MESSAGE;
	}
	if (items.Left() != 0)
		return B_NOT_A_MESSAGE;
	return B_OK;
}

// Header length for the given header flags: stored messages have neither
// a target token nor reply data, but messages from elsewhere may.
size_t
HeaderLength(uint8 flags)
{
	size_t length = kHeaderSize;
	if (flags & kHeaderTarget)
		length += 4;
	if (flags & kHeaderReply)
		length += 16;
	return length;
}

status_t
Parse(const uint8* bytes, size_t size, BMessage* message, int depth)
{
	if (depth > kMaxDepth)
		return B_NOT_A_MESSAGE;
	if (size < kHeaderSize + 1 || ByteOrder::ReadLittle32(bytes) != kMagic)
		return B_NOT_A_MESSAGE;
	if (ByteOrder::ReadLittle32(bytes + 8) != size)
		return B_NOT_A_MESSAGE;
	uint8 headerFlags = bytes[16];
	if ((headerFlags & kHeaderValid) == 0
		|| (headerFlags & ~(kHeaderValid | kHeaderTarget | kHeaderReply)) != 0)
		return B_NOT_A_MESSAGE;
	size_t headerLength = HeaderLength(headerFlags);
	if (size < headerLength + 1)
		return B_NOT_A_MESSAGE;
	uint32 checksum = ByteOrder::SumBigWords(bytes + 8, headerLength - 8);
	if (checksum != ByteOrder::ReadLittle32(bytes + 4))
		return B_NOT_A_MESSAGE;

	BMessage result(ByteOrder::ReadLittle32(bytes + 12));
	Reader reader(bytes + headerLength, size - headerLength);
	while (true) {
		if (reader.Left() == 0)
			return B_NOT_A_MESSAGE;
		if (*reader.Here() == 0) {
			reader.Skip(1);
			break;
		}
		status_t status = ParseField(reader, &result, depth);
		if (status != B_OK)
			return status;
	}
	// The end marker is the last byte the size counts.
	if (reader.Left() != 0)
		return B_NOT_A_MESSAGE;
	*message = result;
	return B_OK;
}

}

ssize_t
BMessage::FlattenedSize() const
{
	std::vector<char> bytes;
	status_t status = Serialize(*this, bytes);
	if (status != B_OK)
		return status;
	return (ssize_t)bytes.size();
}

status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	std::vector<char> bytes;
	status_t status = Serialize(*this, bytes);
	if (status != B_OK)
		return status;
	if ((size_t)size < bytes.size())
		return B_BAD_VALUE;
	memcpy(buffer, bytes.data(), bytes.size());
	return B_OK;
}

status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == NULL)
		return B_BAD_VALUE;
	std::vector<char> bytes;
	status_t status = Serialize(*this, bytes);
	if (status != B_OK)
		return status;
	size_t written = 0;
	while (written < bytes.size()) {
		ssize_t put = stream->Write(bytes.data() + written, bytes.size() - written);
		if (put < 0)
			return (status_t)put;
		if (put == 0)
			return B_IO_ERROR;
		written += (size_t)put;
	}
	if (size != NULL)
		*size = (ssize_t)bytes.size();
	return B_OK;
}

status_t
BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == NULL)
		return B_BAD_VALUE;
	// Without a length the header's own size is all there is to go by.
	const uint8* bytes = (const uint8*)flatBuffer;
	if (ByteOrder::ReadLittle32(bytes) != kMagic)
		return B_NOT_A_MESSAGE;
	return Parse(bytes, ByteOrder::ReadLittle32(bytes + 8), this, 0);
}

status_t
BMessage::Unflatten(const char* flatBuffer, ssize_t size)
{
	if (flatBuffer == NULL || size < 0)
		return B_BAD_VALUE;
	const uint8* bytes = (const uint8*)flatBuffer;
	if ((size_t)size < kHeaderSize)
		return B_NOT_A_MESSAGE;
	uint32 claimed = ByteOrder::ReadLittle32(bytes + 8);
	// The buffer may hold more after the message; it may not hold less.
	if (claimed > (size_t)size)
		return B_NOT_A_MESSAGE;
	return Parse(bytes, claimed, this, 0);
}

status_t
BMessage::Unflatten(BDataIO* stream)
{
	if (stream == NULL)
		return B_BAD_VALUE;
	// Reads exactly the message's bytes, so that whatever follows it in
	// the stream stays there for the caller.
	std::vector<uint8> bytes(kHeaderSize);
	size_t have = 0;
	while (have < kHeaderSize) {
		ssize_t got = stream->Read(bytes.data() + have, kHeaderSize - have);
		if (got < 0)
			return (status_t)got;
		if (got == 0)
			return B_NOT_A_MESSAGE;
		have += (size_t)got;
	}
	if (ByteOrder::ReadLittle32(bytes.data()) != kMagic)
		return B_NOT_A_MESSAGE;
	size_t claimed = ByteOrder::ReadLittle32(bytes.data() + 8);
	if (claimed < kHeaderSize + 1)
		return B_NOT_A_MESSAGE;
	// A header may claim up to 4 GiB: where the stream knows its size, a
	// claim beyond its end is refused before anything is read for it.
	if (BPositionIO* positioned = dynamic_cast<BPositionIO*>(stream)) {
		off_t size;
		off_t position = positioned->Position();
		if (positioned->GetSize(&size) == B_OK && position >= 0
			&& (off_t)(claimed - kHeaderSize) > size - position)
			return B_NOT_A_MESSAGE;
	}
	while (have < claimed) {
		size_t step = std::min(kReadStep, claimed - have);
		bytes.resize(have + step);
		ssize_t got = stream->Read(bytes.data() + have, step);
		if (got < 0)
			return (status_t)got;
		if (got == 0)
			return B_NOT_A_MESSAGE;
		have += (size_t)got;
	}
	bytes.resize(have);
	return Parse(bytes.data(), bytes.size(), this, 0);
}
