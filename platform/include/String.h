// BString: a byte string that can hold any bytes but NUL.
#ifndef _B_STRING_H
#define _B_STRING_H

#include <SupportDefs.h>
#include <string>

class BString {
public:
	BString();
	BString(const char* string);
	BString(const BString& other);
	~BString();

	const char*
	String() const
	{
		// The pointer belongs to this object and holds only until the string is changed or
		// destroyed.
		return fString.c_str();
	}
	int32
	Length() const
	{
		// Counts bytes, not characters: a two-byte UTF-8 letter such as "é" adds 2.
		return (int32)fString.size();
	}
	bool
	IsEmpty() const
	{
		return fString.empty();
	}

	BString& operator=(const BString& other);
	BString& operator=(const char* string);
	BString& SetTo(const char* string);
	BString& Truncate(int32 newLength);

	BString& Append(const BString& other);
	BString& Append(const char* string);
	BString& Append(char c, int32 count);
	BString& Prepend(const BString& other);
	BString& Prepend(const char* string);

	BString& operator<<(const char* string);
	BString& operator<<(const BString& other);
	BString& operator<<(char c);
	BString& operator<<(int32 value);
	BString& operator<<(uint32 value);

	int32 FindLast(char c) const;

	char ByteAt(int32 index) const;
	char
	operator[](int32 index) const
	{
		// Unchecked: the index must lie between 0 and Length(), where Length() itself reads the
		// closing NUL.
		return fString[index];
	}

	bool
	operator==(const BString& other) const
	{
		return fString == other.fString;
	}
	bool
	operator!=(const BString& other) const
	{
		return fString != other.fString;
	}
	bool
	operator<(const BString& other) const
	{
		// Orders by byte value, whatever the locale, so "Z" (0x5A) comes before "a" (0x61).
		return fString < other.fString;
	}
	bool operator==(const char* string) const;
	bool
	operator!=(const char* string) const
	{
		// Negates the C-string comparison above, so the two cannot disagree.
		return !(*this == string);
	}

private:
	std::string fString;
};

#endif
