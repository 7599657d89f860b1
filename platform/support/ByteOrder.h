// Integers inside byte buffers in a fixed byte order. The stored forms of
// the kit (messages, resource blocks, attributes, launch requests) are
// little-endian whatever the machine; their checksums and PNG's fields
// are big-endian. Going byte by byte keeps every read free of alignment
// and host-order assumptions.
#ifndef BYTE_ORDER_H
#define BYTE_ORDER_H

#include <SupportDefs.h>

#include <stddef.h>
#include <vector>

namespace ByteOrder {

// `size` bytes (1 to 8) at `from`, lowest first.
inline uint64
ReadLittle(const void* from, size_t size)
{
	const uint8* bytes = (const uint8*)from;
	uint64 value = 0;
	for (size_t i = size; i > 0; i--)
		value = (value << 8) | bytes[i - 1];
	return value;
}

inline uint16
ReadLittle16(const void* from)
{
	return (uint16)ReadLittle(from, 2);
}

inline uint32
ReadLittle32(const void* from)
{
	return (uint32)ReadLittle(from, 4);
}

inline uint64
ReadLittle64(const void* from)
{
	return ReadLittle(from, 8);
}

inline void
WriteLittle(void* to, uint64 value, size_t size)
{
	uint8* bytes = (uint8*)to;
	for (size_t i = 0; i < size; i++)
		bytes[i] = (uint8)(value >> (8 * i));
}

inline void
WriteLittle16(void* to, uint16 value)
{
	WriteLittle(to, value, 2);
}

inline void
WriteLittle32(void* to, uint32 value)
{
	WriteLittle(to, value, 4);
}

inline void
WriteLittle64(void* to, uint64 value)
{
	WriteLittle(to, value, 8);
}

// Appends to a buffer of char or uint8.
template<typename Byte>
void
AppendLittle(std::vector<Byte>& out, uint64 value, size_t size)
{
	for (size_t i = 0; i < size; i++)
		out.push_back((Byte)(uint8)(value >> (8 * i)));
}

template<typename Byte>
void
AppendLittle16(std::vector<Byte>& out, uint16 value)
{
	AppendLittle(out, value, 2);
}

template<typename Byte>
void
AppendLittle32(std::vector<Byte>& out, uint32 value)
{
	AppendLittle(out, value, 4);
}

template<typename Byte>
void
AppendLittle64(std::vector<Byte>& out, uint64 value)
{
	AppendLittle(out, value, 8);
}

inline uint32
ReadBig32(const void* from)
{
	const uint8* bytes = (const uint8*)from;
	return ((uint32)bytes[0] << 24) | ((uint32)bytes[1] << 16) | ((uint32)bytes[2] << 8)
		| (uint32)bytes[3];
}

// The checksum of message headers and resource info tables: big-endian
// 4-byte words added modulo 2^32, a 1-3 byte tail folded in as one
// big-endian number.
inline uint32
SumBigWords(const uint8* bytes, size_t length)
{
	uint32 sum = 0;
	size_t i = 0;
	for (; i + 4 <= length; i += 4)
		sum += ReadBig32(bytes + i);
	uint32 tail = 0;
	for (; i < length; i++)
		tail = (tail << 8) + bytes[i];
	return sum + tail;
}

}

#endif
