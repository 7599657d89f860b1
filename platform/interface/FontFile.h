// The vertical metrics of a TrueType font, read from its own tables. They
// are all a layout needs before anything is drawn, so a window can be laid
// out (and a start with files ended) without loading the text module.
#ifndef CINDRAL_FONT_FILE_H
#define CINDRAL_FONT_FILE_H

#include <string>

namespace cindral {

struct FontMetrics {
	int ascent;
	int descent; // below the baseline, as a positive number
	int height;
	int lineSkip;
};

// The metrics at `pixelSize`, worked out as FreeType does for a scalable
// face (26.6 fixed point, each value rounded up to a whole pixel). False
// when the file cannot be read or is not a TrueType font.
bool ReadFontMetrics(const std::string& path, int pixelSize, FontMetrics* metrics);

} // namespace cindral

#endif
