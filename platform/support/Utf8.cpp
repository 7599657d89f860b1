#include "Utf8.h"

namespace Utf8 {

namespace {

// The range the second byte must lie in after each lead; the third and
// fourth bytes are always 80 to BF. Narrower ranges after E0, ED, F0 and
// F4 keep out the overlong forms, the surrogates and what lies past
// U+10FFFF. A length of 1 marks a byte that starts no sequence.
struct Lead {
	uint8_t length;
	uint8_t low;
	uint8_t high;
};

Lead
LeadOf(uint8_t byte)
{
	if (byte < 0xc2)
		return {1, 0, 0};
	if (byte < 0xe0)
		return {2, 0x80, 0xbf};
	if (byte == 0xe0)
		return {3, 0xa0, 0xbf};
	if (byte == 0xed)
		return {3, 0x80, 0x9f};
	if (byte < 0xf0)
		return {3, 0x80, 0xbf};
	if (byte == 0xf0)
		return {4, 0x90, 0xbf};
	if (byte < 0xf4)
		return {4, 0x80, 0xbf};
	if (byte == 0xf4)
		return {4, 0x80, 0x8f};
	return {1, 0, 0};
}

bool
IsContinuation(uint8_t byte)
{
	return (byte & 0xc0) == 0x80;
}

} // namespace

size_t
Length(const char* text, size_t size)
{
	if (size == 0)
		return 0;
	const uint8_t* bytes = (const uint8_t*)text;
	Lead lead = LeadOf(bytes[0]);
	if (lead.length == 1 || size < lead.length)
		return 1;
	if (bytes[1] < lead.low || bytes[1] > lead.high)
		return 1;
	for (size_t i = 2; i < lead.length; i++) {
		if (!IsContinuation(bytes[i]))
			return 1;
	}
	return lead.length;
}

uint32_t
Decode(const char* text, size_t size, size_t* length)
{
	*length = Length(text, size);
	const uint8_t* bytes = (const uint8_t*)text;
	if (*length == 0)
		return kReplacement;
	if (*length == 1)
		return bytes[0] < 0x80 ? bytes[0] : kReplacement;
	uint32_t c = bytes[0] & (0x7f >> *length);
	for (size_t i = 1; i < *length; i++)
		c = (c << 6) | (bytes[i] & 0x3f);
	return c;
}

size_t
Previous(const char* text, size_t offset)
{
	const uint8_t* bytes = (const uint8_t*)text;
	// A character is at most four bytes, so its lead is at most three
	// continuation bytes back; it counts only if its sequence ends here.
	size_t start = offset - 1;
	while (start > 0 && offset - start < 4 && IsContinuation(bytes[start]))
		start--;
	while (start < offset - 1 && start + Length(text + start, offset - start) != offset)
		start++;
	return start;
}

} // namespace Utf8
