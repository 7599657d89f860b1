/*
 * Keeps the text in fString and edits it in place; each editing call here returns the string
 * itself, so calls can be chained. A null C string counts as empty when set or compared and adds
 * nothing when appended or prepended. The << forms for text and characters go through Append,
 * while numbers land on the end in decimal.
 */
#include <String.h>

#include <string.h>

BString::BString()
{
}

BString::BString(const char* string)
	: fString(string ? string : "")
{
}

BString::BString(const BString& other)
	: fString(other.fString)
{
}

BString::~BString()
{
}

BString&
BString::operator=(const BString& other)
{
	fString = other.fString;
	return *this;
}

BString&
BString::operator=(const char* string)
{
	return SetTo(string);
}

BString&
BString::SetTo(const char* string)
{
	fString = string ? string : "";
	return *this;
}

BString&
BString::Truncate(int32 newLength)
{
	// Only shortens: a negative length, or 5 on "abc", changes nothing.
	if (newLength >= 0 && newLength < Length())
		fString.resize((size_t)newLength);
	return *this;
}

BString&
BString::Append(const BString& other)
{
	fString += other.fString;
	return *this;
}

BString&
BString::Append(const char* string)
{
	if (string != NULL)
		fString += string;
	return *this;
}

BString&
BString::Append(char c, int32 count)
{
	// A NUL is left out, since it would end the text early for C string readers.
	if (count > 0 && c != '\0')
		fString.append((size_t)count, c);
	return *this;
}

BString&
BString::Prepend(const BString& other)
{
	fString.insert(0, other.fString);
	return *this;
}

BString&
BString::Prepend(const char* string)
{
	if (string != NULL)
		fString.insert(0, string);
	return *this;
}

BString&
BString::operator<<(const char* string)
{
	return Append(string);
}
BString&
BString::operator<<(const BString& other)
{
	return Append(other);
}
BString&
BString::operator<<(char c)
{
	return Append(c, 1);
}

BString&
BString::operator<<(int32 value)
{
	fString += std::to_string(value);
	return *this;
}

BString&
BString::operator<<(uint32 value)
{
	fString += std::to_string(value);
	return *this;
}

int32
BString::FindLast(char c) const
{
	size_t at = fString.rfind(c);
	// B_ERROR is negative, so it can't pass for an offset; '/' in "a/b/c" gives 3.
	return at == std::string::npos ? B_ERROR : (int32)at;
}

char
BString::ByteAt(int32 index) const
{
	if (index < 0 || index >= Length())
		return '\0';
	return fString[(size_t)index];
}

bool
BString::operator==(const char* string) const
{
	return fString == (string ? string : "");
}
