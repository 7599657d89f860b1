/*
 * Turns text settings into one scale factor. Zero stands for "no usable value" between the
 * functions: each source is tried only while the scale is still 0, and the final rounding lifts a
 * 0 left at the end to 1.
 */
#include "DesktopScale.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace cindral {

static const float kMaximum = 4;

// A positive number and nothing else, or 0.
static float
number(const char* text)
{
	if (text == nullptr || text[0] == '\0')
		return 0;
	char* end = nullptr;
	float value = strtof(text, &end);
	while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r'))
		end++;
	// Refuses text without a number or with anything but blanks after it, so "2x" gives 0. strtof
	// also accepts "nan" and "inf"; the negated comparison catches the first, isfinite the second.
	if (end == text || end == nullptr || *end != '\0' || !(value > 0) || !isfinite(value))
		return 0;
	return value;
}

float
xft_dpi(const std::string& resources)
{
	// One resource a line, "name:\tvalue"; a later line wins, as in xrdb.
	float dpi = 0;
	size_t start = 0;
	while (start < resources.size()) {
		size_t end = resources.find('\n', start);
		if (end == std::string::npos)
			end = resources.size();
		std::string line = resources.substr(start, end - start);
		start = end + 1;
		size_t colon = line.find(':');
		if (colon == std::string::npos)
			continue;
		std::string name = line.substr(0, colon);
		while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
			name.pop_back();
		size_t first = name.find_first_not_of(" \t");
		if (first == std::string::npos || name.substr(first) != "Xft.dpi")
			continue;
		std::string value = line.substr(colon + 1);
		size_t from = value.find_first_not_of(" \t");
		float parsed = from == std::string::npos ? 0 : number(value.c_str() + from);
		// An unusable later line leaves an earlier good value in place.
		if (parsed > 0)
			dpi = parsed;
	}
	return dpi;
}

float
desktop_scale(const DesktopSettings& settings)
{
	float scale = number(settings.gdkScale);
	if (scale == 0)
		scale = number(settings.qtScaleFactor);
	if (scale == 0)
		scale = xft_dpi(settings.resources) / 96.0f;
	return rounded_scale(scale);
}

float
rounded_scale(float scale)
{
	// Rounds to the nearest quarter: 1.3 gives floor(5.7) / 4 = 1.25.
	scale = floorf(scale * 4 + 0.5f) / 4;
	// Written as a negation so that NaN ends up as 1 too.
	if (!(scale >= 1))
		return 1;
	return scale > kMaximum ? kMaximum : scale;
}

} // namespace cindral
