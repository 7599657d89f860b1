/*
 * A string class that keeps its text in one std::string, fString, and takes int32 lengths and
 * offsets. The editing methods ignore null pointers and out-of-range arguments instead of failing,
 * and return the object so that calls can be chained. The += and << operators for text and
 * characters pass through Append(). Searches return an offset or B_ERROR.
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

BString::BString(const char* string, int32 maxLength)
{
	SetTo(string, maxLength);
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
BString::SetTo(const char* string, int32 maxLength)
{
	fString.clear();
	// strnlen() stops at the terminator or at maxLength, so the source needs no terminator within
	// that range: "hello" with 3 gives "hel".
	if (string != NULL && maxLength > 0)
		fString.assign(string, strnlen(string, (size_t)maxLength));
	return *this;
}

BString&
BString::Truncate(int32 newLength)
{
	// Only ever shortens; a length at or above the present one changes nothing.
	if (newLength >= 0 && newLength < Length())
		fString.resize((size_t)newLength);
	return *this;
}

BString&
BString::operator+=(const BString& other)
{
	return Append(other);
}
BString&
BString::operator+=(const char* string)
{
	return Append(string);
}
BString&
BString::operator+=(char c)
{
	return Append(c, 1);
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
BString::Append(const char* string, int32 length)
{
	if (string != NULL && length > 0)
		fString.append(string, strnlen(string, (size_t)length));
	return *this;
}

BString&
BString::Append(char c, int32 count)
{
	// A NUL is refused, since it would end the text early for code that reads it as a C string.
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
BString::Prepend(const char* string, int32 length)
{
	if (string != NULL && length > 0)
		fString.insert(0, string, strnlen(string, (size_t)length));
	return *this;
}

BString&
BString::Prepend(char c, int32 count)
{
	// The casts select the overload that takes an index, a count and a character.
	if (count > 0 && c != '\0')
		fString.insert((size_t)0, (size_t)count, c);
	return *this;
}

BString&
BString::Insert(const char* string, int32 position)
{
	// A position equal to Length() is valid and appends; one beyond it would make std::string
	// throw, so it is ignored.
	if (string != NULL && position >= 0 && position <= Length())
		fString.insert((size_t)position, string);
	return *this;
}

BString&
BString::Insert(const char* string, int32 length, int32 position)
{
	if (string != NULL && length > 0 && position >= 0 && position <= Length())
		fString.insert((size_t)position, string, strnlen(string, (size_t)length));
	return *this;
}

BString&
BString::Insert(char c, int32 count, int32 position)
{
	if (c != '\0' && count > 0 && position >= 0 && position <= Length())
		fString.insert((size_t)position, (size_t)count, c);
	return *this;
}

BString&
BString::Remove(int32 from, int32 length)
{
	// erase() cuts a length that is too large down to what is left: removing 10 from offset 4 of
	// "abcdef" leaves "abcd".
	if (from >= 0 && from < Length() && length > 0)
		fString.erase((size_t)from, (size_t)length);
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

BString&
BString::operator<<(int64 value)
{
	fString += std::to_string(value);
	return *this;
}

int32
BString::FindFirst(const char* string, int32 fromOffset) const
{
	if (string == NULL || fromOffset < 0)
		return B_ERROR;
	size_t at = fString.find(string, (size_t)fromOffset);
	// Offset 0 is a valid hit, so callers must test for B_ERROR and not for zero.
	return at == std::string::npos ? B_ERROR : (int32)at;
}

int32
BString::FindFirst(char c, int32 fromOffset) const
{
	if (fromOffset < 0)
		return B_ERROR;
	size_t at = fString.find(c, (size_t)fromOffset);
	return at == std::string::npos ? B_ERROR : (int32)at;
}

int32
BString::FindLast(const char* string) const
{
	if (string == NULL)
		return B_ERROR;
	// Gives the start of the last match, counted from the front: "ab" in "abab" is found at 2.
	size_t at = fString.rfind(string);
	return at == std::string::npos ? B_ERROR : (int32)at;
}

int32
BString::FindLast(char c) const
{
	size_t at = fString.rfind(c);
	return at == std::string::npos ? B_ERROR : (int32)at;
}

char
BString::ByteAt(int32 index) const
{
	if (index < 0 || index >= Length())
		return '\0';
	return fString[(size_t)index];
}

int
BString::Compare(const BString& other) const
{
	return fString.compare(other.fString);
}

int
BString::Compare(const char* string) const
{
	return fString.compare(string ? string : "");
}

// A null pointer compares as an empty string, as in Compare().
bool
BString::operator==(const char* string) const
{
	return fString == (string ? string : "");
}

// Gives a writable pointer to at least maxLength characters; growth is filled with NULs, which
// count in Length() until UnlockBuffer() sets the real length. Other changes to the string in
// between may move the buffer.
char*
BString::LockBuffer(int32 maxLength)
{
	if (maxLength > Length())
		fString.resize((size_t)maxLength);
	return &fString[0];
}

BString&
BString::UnlockBuffer(int32 length)
{
	// A negative length means measuring up to the first NUL: after LockBuffer(10) on an empty
	// string and writing "abc", this gives 3 and the rest is cut off.
	if (length < 0)
		length = (int32)strnlen(fString.c_str(), fString.size());
	if (length < Length())
		fString.resize((size_t)length);
	return *this;
}
