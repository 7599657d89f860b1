/*
 * Steps through UTF-8 text and sorts code points by fixed ranges.
 */
#include "TextCharacters.h"

#include "Utf8.h"

namespace cindral {

uint32_t
next_character(const std::string& text, size_t* i)
{
	size_t length;
	// The index must not exceed the text's size, or the unsigned remainder would wrap.
	uint32_t c = Utf8::Decode(text.data() + *i, text.size() - *i, &length);
	*i += length;
	return c;
}

bool
attaches(uint32_t c)
{
	return (c >= 0x300 && c < 0x370) || (c >= 0x1ab0 && c < 0x1b00) || (c >= 0x1dc0 && c < 0x1e00)
		|| (c >= 0x20d0 && c < 0x2100) || (c >= 0xfe00 && c < 0xfe10) || (c >= 0xfe20 && c < 0xfe30)
		|| c == 0x200d || (c >= 0xe0100 && c < 0xe01f0);
}

bool
stands_alone(uint32_t c)
{
	// Attaching marks count too, so U+FE0F passes although it lies outside both ranges.
	return c < 0x590 || (c >= 0x1d00 && c < 0x2c00) || attaches(c);
}

bool
right_to_left(uint32_t c)
{
	return (c >= 0x590 && c < 0x900) || (c >= 0xfb1d && c < 0xfe00) || (c >= 0xfe70 && c < 0xff00);
}

} // namespace cindral
