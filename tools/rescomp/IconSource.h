// An icon drawn as text: a legend that maps characters to colour-map
// indices, then one line of characters per row of pixels.
#ifndef ICON_SOURCE_H
#define ICON_SOURCE_H

#include <SupportDefs.h>

#include <string>
#include <vector>

struct Icon {
	int32 width = 0;
	int32 height = 0;
	std::vector<uint8> pixels; // colour-map indices, rows top to bottom
};

// Reads the icon source at `path`; on failure `error` names the line.
bool read_icon(const std::string& path, Icon* icon, std::string* error);

// The icon with every pixel made a `factor` x `factor` block.
Icon scale_icon(const Icon& icon, int32 factor);

#endif
