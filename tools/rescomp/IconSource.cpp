/*
 * Turns an icon drawn as text into colour-map indices, and enlarges such an icon by whole factors.
 * The reader goes line by line through sections, looking up each pixel character in the legend
 * read so far, so a character must be defined before a row uses it.
 */
#include "IconSource.h"

#include <fstream>
#include <map>
#include <sstream>

bool
read_icon(const std::string& path, Icon* icon, std::string* error)
{
	std::ifstream in(path);
	if (!in) {
		*error = path + ": cannot open it";
		return false;
	}
	enum { kNone, kLegend, kPixels } section = kNone;
	std::map<char, uint8> legend;
	*icon = Icon();
	std::string line;
	int number = 0;
	auto fail = [&](const std::string& why) {
		*error = path + ":" + std::to_string(number) + ": " + why;
		return false;
	};
	while (std::getline(in, line)) {
		number++;
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		// This holds among the pixels too: a row cannot begin with #, and # can never be a legend
		// character.
		if (line.empty() || line[0] == '#')
			continue;
		if (line == "legend") {
			section = kLegend;
			continue;
		}
		if (line == "pixels") {
			section = kPixels;
			continue;
		}
		if (section == kLegend) {
			// In "r 42" the key is r and the rest is parsed as 42; whatever follows the number is
			// ignored.
			std::istringstream fields(line.substr(1));
			int index;
			if (line[0] == ' ' || line[0] == '\t' || !(fields >> index) || index < 0 || index > 255)
				return fail("a legend line is a character and an index 0-255");
			if (!legend.emplace(line[0], (uint8)index).second)
				return fail(std::string("'") + line[0] + "' is in the legend twice");
		} else if (section == kPixels) {
			// The first row sets the width. Empty lines never get here, so 0 can only mean that no
			// row has been read.
			if (icon->width == 0)
				icon->width = (int32)line.size();
			if ((int32)line.size() != icon->width)
				return fail("rows differ in length");
			for (char c : line) {
				auto found = legend.find(c);
				if (found == legend.end())
					return fail(std::string("'") + c + "' is not in the legend");
				icon->pixels.push_back(found->second);
			}
			icon->height++;
		} else {
			return fail("expected \"legend\" or \"pixels\"");
		}
	}
	if (icon->height == 0)
		return fail("no pixels");
	return true;
}

Icon
scale_icon(const Icon& icon, int32 factor)
{
	Icon scaled;
	scaled.width = icon.width * factor;
	scaled.height = icon.height * factor;
	scaled.pixels.reserve((size_t)scaled.width * scaled.height);
	for (int32 y = 0; y < scaled.height; y++) {
		// Division rounds down to the source pixel: with width 16 and factor 3, the pixel at x =
		// 5, y = 3 comes from 1 * 16 + 1 = 17.
		for (int32 x = 0; x < scaled.width; x++)
			scaled.pixels.push_back(icon.pixels[(size_t)(y / factor * icon.width + x / factor)]);
	}
	return scaled;
}
