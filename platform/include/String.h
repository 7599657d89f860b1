// BString: a byte string that can hold any bytes but NUL.
#ifndef _B_STRING_H
#define _B_STRING_H

#include <SupportDefs.h>
#include <string>

class BString {
public:
	BString();
	BString(const char* string);
	BString(const char* string, int32 maxLength);
	BString(const BString& other);
	~BString();

	// The pointer refers to the string's own storage, so a later change to the string, or its
	// destruction, can leave it dangling.
	const char*
	String() const
	{
		return fString.c_str();
	}
	// Counts bytes, not characters: a two-byte UTF-8 letter adds 2.
	int32
	Length() const
	{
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
	BString& SetTo(const char* string, int32 maxLength);
	BString& Truncate(int32 newLength);

	BString& operator+=(const BString& other);
	BString& operator+=(const char* string);
	BString& operator+=(char c);
	BString& Append(const BString& other);
	BString& Append(const char* string);
	BString& Append(const char* string, int32 length);
	BString& Append(char c, int32 count);
	BString& Prepend(const BString& other);
	BString& Prepend(const char* string);
	BString& Prepend(const char* string, int32 length);
	BString& Prepend(char c, int32 count);
	BString& Insert(const char* string, int32 position);
	BString& Insert(const char* string, int32 length, int32 position);
	BString& Insert(char c, int32 count, int32 position);
	BString& Remove(int32 from, int32 length);

	BString& operator<<(const char* string);
	BString& operator<<(const BString& other);
	BString& operator<<(char c);
	BString& operator<<(int32 value);
	BString& operator<<(uint32 value);
	BString& operator<<(int64 value);

	int32 FindFirst(const char* string, int32 fromOffset = 0) const;
	int32 FindFirst(char c, int32 fromOffset = 0) const;
	int32 FindLast(const char* string) const;
	int32 FindLast(char c) const;

	char ByteAt(int32 index) const;
	// Does no range check. Length() itself is a valid index and reads the closing NUL, but a
	// negative or larger index is undefined behaviour. The result is a copy, so bytes cannot be
	// written through it.
	char
	operator[](int32 index) const
	{
		return fString[index];
	}

	int Compare(const BString& other) const;
	int Compare(const char* string) const;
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
	// Orders by unsigned byte values, without regard to locale or case: "Z" sorts before "a", and
	// UTF-8 letters outside ASCII sort after both. A string sorts after its own prefix.
	bool
	operator<(const BString& other) const
	{
		return fString < other.fString;
	}
	bool operator==(const char* string) const;
	// Defined through the matching operator==, so the two cannot disagree on any argument,
	// whatever that operator makes of it.
	bool
	operator!=(const char* string) const
	{
		return !(*this == string);
	}

	// Gives direct access to the bytes for a writer that knows the length;
	// UnlockBuffer fixes the length again.
	char* LockBuffer(int32 maxLength);
	BString& UnlockBuffer(int32 length = -1);

private:
	std::string fString;
};

#endif
