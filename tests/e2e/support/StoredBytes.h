// What the program keeps on disk, laid out byte by byte from the stored
// formats rather than by the kit, so that a test built on them sees the
// kit's own bytes go wrong: the settings file and the attributes beside a
// file.
#ifndef STORED_BYTES_H
#define STORED_BYTES_H

#include <cstdint>
#include <string>

// The application's signature as the preferred application attribute
// holds it, with its NUL.
extern const std::string kSignatureText;

// The settings file: a stored message with nothing but the rect
// "winframe" (header, one short single-item field, end marker).
std::string FlattenedFrame(float left, float top, float right, float bottom);

// An attribute as the kit stores it in the extended attribute
// "user.haiku." + name: the type code (little-endian), then the bytes.
std::string StoredAttribute(uint32_t type, const std::string& bytes);
bool WriteAttribute(
	const std::string& path, const std::string& name, uint32_t type, const std::string& bytes);
// The stored value (type code, then bytes); "<none>" when there is none.
std::string ReadAttribute(const std::string& path, const std::string& name);
// The bytes after the type code; "<none>" when there is no attribute.
std::string AttributeBytes(const std::string& path, const std::string& name);

// The attributes the program reads: text fields and the preferred
// application (the file's type then names this program).
bool WriteText(const std::string& path, const std::string& name, const std::string& text);
bool MakePreferred(const std::string& path);

#endif
