// A PNG needs a zlib stream, but not a compressed one: the icons are a
// few kilobytes, so the image data goes into "stored" deflate blocks and
// no compression library is needed at build time.
#include "PngWriter.h"

#include <GraphicsDefs.h>

#include <algorithm>

namespace {

uint32 Crc32(const uint8* data, size_t length, uint32 crc = 0)
{
	crc = ~crc;
	for (size_t i = 0; i < length; i++) {
		crc ^= data[i];
		for (int bit = 0; bit < 8; bit++)
			crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
	}
	return ~crc;
}

uint32 Adler32(const std::vector<uint8>& data)
{
	uint32 a = 1, b = 0;
	for (uint8 byte : data) {
		a = (a + byte) % 65521;
		b = (b + a) % 65521;
	}
	return (b << 16) | a;
}

void PutBigEndian(std::vector<uint8>& out, uint32 value)
{
	for (int shift = 24; shift >= 0; shift -= 8)
		out.push_back((uint8)(value >> shift));
}

void PutChunk(std::vector<uint8>& out, const char* type, const std::vector<uint8>& data)
{
	PutBigEndian(out, (uint32)data.size());
	size_t start = out.size();
	out.insert(out.end(), type, type + 4);
	out.insert(out.end(), data.begin(), data.end());
	PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

std::vector<uint8> StoredZlib(const std::vector<uint8>& raw)
{
	std::vector<uint8> out = {0x78, 0x01};
	size_t position = 0;
	do {
		size_t length = std::min<size_t>(raw.size() - position, 65535);
		bool last = position + length == raw.size();
		out.push_back(last ? 1 : 0);
		out.push_back((uint8)length);
		out.push_back((uint8)(length >> 8));
		out.push_back((uint8)~length);
		out.push_back((uint8)(~length >> 8));
		out.insert(out.end(), raw.begin() + (long)position,
			raw.begin() + (long)(position + length));
		position += length;
	} while (position < raw.size());
	PutBigEndian(out, Adler32(raw));
	return out;
}

}

std::vector<uint8> encode_png(const Icon& icon)
{
	const color_map* map = system_colors();
	std::vector<uint8> raw;
	for (int32 y = 0; y < icon.height; y++) {
		raw.push_back(0);  // no filter
		for (int32 x = 0; x < icon.width; x++) {
			uint8 index = icon.pixels[(size_t)(y * icon.width + x)];
			const rgb_color& color = map->color_list[index];
			raw.push_back(color.red);
			raw.push_back(color.green);
			raw.push_back(color.blue);
			raw.push_back(index == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255);
		}
	}

	std::vector<uint8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
	std::vector<uint8> header;
	PutBigEndian(header, (uint32)icon.width);
	PutBigEndian(header, (uint32)icon.height);
	header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
	PutChunk(png, "IHDR", header);
	PutChunk(png, "IDAT", StoredZlib(raw));
	PutChunk(png, "IEND", {});
	return png;
}
