// BFont::TruncateString: whole characters are taken from the text, never
// parts of one, until what is kept and the ellipsis fit.
#include <Font.h>

#include <String.h>

#include "Utf8.h"

#include <string>
#include <vector>

static const char* kEllipsis = "\xE2\x80\xA6";

// The byte offsets at which the characters of `text` start, and its end.
static std::vector<size_t>
character_starts(const std::string& text)
{
	std::vector<size_t> starts;
	for (size_t i = 0; i < text.size(); i += Utf8::Length(text.data() + i, text.size() - i))
		starts.push_back(i);
	starts.push_back(text.size());
	return starts;
}

// The text with `kept` of its characters, the ellipsis where `mode` puts it.
static std::string
shortened(const std::string& text, const std::vector<size_t>& starts, size_t kept, uint32 mode)
{
	size_t count = starts.size() - 1;
	switch (mode) {
		case B_TRUNCATE_BEGINNING:
			return kEllipsis + text.substr(starts[count - kept]);
		case B_TRUNCATE_MIDDLE:
		{
			size_t head = (kept + 1) / 2;
			size_t tail = kept - head;
			return text.substr(0, starts[head]) + kEllipsis + text.substr(starts[count - tail]);
		}
		default:
			return text.substr(0, starts[kept]) + kEllipsis;
	}
}

void
BFont::TruncateString(BString* inOut, uint32 mode, float width) const
{
	if (inOut == nullptr)
		return;
	std::string text(inOut->String());
	if (StringWidth(text.c_str()) <= width)
		return;
	std::vector<size_t> starts = character_starts(text);
	// The widest that fits, found by halving: widths grow with each
	// character kept.
	size_t low = 0;
	size_t high = starts.size() - 1;
	while (low < high) {
		size_t middle = (low + high + 1) / 2;
		if (StringWidth(shortened(text, starts, middle, mode).c_str()) <= width)
			low = middle;
		else
			high = middle - 1;
	}
	std::string result = shortened(text, starts, low, mode);
	if (low == 0 && StringWidth(result.c_str()) > width)
		result.clear();
	inOut->SetTo(result.c_str());
}
