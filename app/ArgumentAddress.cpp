#include "ArgumentAddress.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The length of the scheme of "scheme:...", or 0 when `text` has none.
size_t
SchemeLength(const char* text)
{
	if (!isalpha((unsigned char)text[0]))
		return 0;
	size_t length = 1;
	while (isalnum((unsigned char)text[length])
		|| (text[length] != '\0' && strchr("+.-", text[length]) != NULL))
		length++;
	return text[length] == ':' ? length : 0;
}

bool
SameName(const char* text, size_t length, const char* name)
{
	if (strlen(name) != length)
		return false;
	for (size_t i = 0; i < length; i++) {
		if (tolower((unsigned char)text[i]) != tolower((unsigned char)name[i]))
			return false;
	}
	return true;
}

int
HexValue(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	c = (char)tolower((unsigned char)c);
	return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// %XX escapes to their bytes; false for a broken escape or a NUL byte,
// which no path holds.
bool
Decode(const char* text, BString* decoded)
{
	decoded->SetTo("");
	for (const char* at = text; *at != '\0'; at++) {
		if (*at != '%') {
			*decoded << *at;
			continue;
		}
		int high = HexValue(at[1]);
		int low = high < 0 ? -1 : HexValue(at[2]);
		if (low < 0 || (high == 0 && low == 0))
			return false;
		*decoded << (char)(high * 16 + low);
		at += 2;
	}
	return true;
}

}

ArgumentKind
ParseArgument(const char* argument, const char* host, BString* path, BString* why)
{
	size_t scheme = SchemeLength(argument);
	if (scheme == 0)
		return kPathArgument;
	const char* rest = argument + scheme + 1;
	bool file = SameName(argument, scheme, "file");
	bool authority = strncmp(rest, "//", 2) == 0;
	// "file:/x" is the short form of a local address; any other text
	// without "//" (a name such as "notes:today") is a path.
	if (!authority && !(file && rest[0] == '/'))
		return kPathArgument;
	if (!file) {
		why->SetTo("it is an address, not a file (only file:// addresses can be run)");
		return kRefusedUri;
	}
	const char* local = rest;
	if (authority) {
		const char* name = rest + 2;
		local = strchr(name, '/');
		size_t length = local != NULL ? (size_t)(local - name) : strlen(name);
		bool here = length == 0 || SameName(name, length, "localhost")
			|| (host != NULL && host[0] != '\0' && SameName(name, length, host));
		if (!here) {
			why->SetTo("it is on another machine (");
			*why << std::string(name, length).c_str() << "); only files of this machine can be run";
			return kRefusedUri;
		}
	}
	if (local == NULL || !Decode(local, path) || path->Length() <= 1) {
		why->SetTo("its address names no file");
		return kRefusedUri;
	}
	return kLocalFileUri;
}
