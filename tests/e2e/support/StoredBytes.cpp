/*
 * Builds stored settings and attribute values by hand and moves them through Linux extended
 * attributes. The word and float helpers fix the byte order, FlattenedFrame() lays out a whole
 * message with them, and the attribute functions put a four-byte type code before the data.
 * Writers go through WriteAttribute(), readers through ReadAttribute().
 */
#include "StoredBytes.h"

#include <TypeConstants.h>

#include <cstring>
#include <sys/xattr.h>

// The length is given because a plain literal would end at the NUL: 33 characters and the NUL make
// 34.
const std::string kSignatureText("application/x-vnd.Tovanik-Cindral\0", 34);

namespace {

void
AppendWord(std::string* bytes, uint32_t value)
{
	// Lowest byte first whatever the host's order: 49 becomes 31 00 00 00 in hex.
	for (int shift = 0; shift < 32; shift += 8)
		*bytes += (char)((value >> shift) & 0xff);
}

void
AppendFloat(std::string* bytes, float value)
{
	uint32_t word;
	memcpy(&word, &value, 4);
	AppendWord(bytes, word);
}

std::string
Key(const std::string& name)
{
	return "user.haiku." + name;
}

}

std::string
FlattenedFrame(float left, float top, float right, float bottom)
{
	std::string bytes;
	AppendWord(&bytes, 0x464F4231);
	// The header's checksum, then the size: 49 bytes in all, what 0.
	AppendWord(&bytes, 0x31000001);
	// 16 bytes of header words, 1 marker, 1 flags, 4 type, 2 lengths, 8 name, 16 rect and 1 end
	// marker make 49; another field or name changes this sum.
	AppendWord(&bytes, 49);
	AppendWord(&bytes, 0);
	bytes += '\x01';
	// Valid, mini and single item; the rect; 16 bytes; a name of 8.
	bytes += '\x0F';
	AppendWord(&bytes, B_RECT_TYPE);
	bytes += "\x10\x08winframe";
	for (float edge : {left, top, right, bottom})
		AppendFloat(&bytes, edge);
	bytes += '\0';
	return bytes;
}

std::string
StoredAttribute(uint32_t type, const std::string& bytes)
{
	std::string stored;
	AppendWord(&stored, type);
	return stored + bytes;
}

bool
WriteAttribute(
	const std::string& path, const std::string& name, uint32_t type, const std::string& bytes)
{
	std::string value = StoredAttribute(type, bytes);
	return setxattr(path.c_str(), Key(name).c_str(), value.data(), value.size(), 0) == 0;
}

std::string
ReadAttribute(const std::string& path, const std::string& name)
{
	// The first call only asks for the size. The value may change before the second, so the result
	// is cut to what was really read.
	ssize_t size = getxattr(path.c_str(), Key(name).c_str(), nullptr, 0);
	if (size < 0)
		return "<none>";
	std::string value((size_t)size, '\0');
	size = getxattr(path.c_str(), Key(name).c_str(), &value[0], value.size());
	if (size < 0)
		return "<none>";
	value.resize((size_t)size);
	return value;
}

std::string
AttributeBytes(const std::string& path, const std::string& name)
{
	std::string value = ReadAttribute(path, name);
	if (value == "<none>" || value.size() < 4)
		return "<none>";
	return value.substr(4);
}

bool
WriteText(const std::string& path, const std::string& name, const std::string& text)
{
	return WriteAttribute(path, name, B_STRING_TYPE, text);
}

bool
MakePreferred(const std::string& path)
{
	return WriteAttribute(path, "BEOS:PREF_APP", B_MIME_TYPE, kSignatureText);
}
