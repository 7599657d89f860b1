// The vertical metrics of a TrueType font, read from its own tables. They
// are all a layout needs before anything is drawn, so a window can be laid
// out (and a start with files ended) without loading the text module.
#ifndef CINDRAL_FONT_FILE_H
#define CINDRAL_FONT_FILE_H

#include <stdint.h>

#include <string>

namespace cindral {

// The face's own design values, in font units: the em and the horizontal
// header's ascender, descender (negative below the baseline) and line gap.
struct FontDesign {
	long unitsPerEm;
	long ascender;
	long descender;
	long lineGap;
};

struct FontMetrics {
	int ascent;
	int descent; // below the baseline, as a positive number
	int height;
	int lineSkip;
};

// What tells one version of a file from another without reading it.
struct FontStamp {
	int64_t size;
	int64_t seconds; // the modification time
	long nanoseconds;
};

// What the build knew of one font file (BuiltInFonts.cpp).
struct FontRecord {
	const char* path;
	FontStamp stamp;
	FontDesign design;
};

// False when the file cannot be read or is not a TrueType font.
bool ReadFontDesign(const std::string& path, FontDesign* design);
// False when the file is not there.
bool ReadFontStamp(const std::string& path, FontStamp* stamp);
// The design `records` (ended by an entry without a path) hold for
// `path`, while the file there still has the stamp recorded with it.
bool RecordedFontDesign(const FontRecord* records, const std::string& path, FontDesign* design);
// The design at `pixelSize`, worked out as FreeType does for a scalable
// face (26.6 fixed point, each value rounded up to a whole pixel).
FontMetrics ScaleFontDesign(const FontDesign& design, int pixelSize);
// The metrics of the font file at `pixelSize`: from the record the build
// made of the default fonts while the file is still the one it saw
// (BuiltInFonts.h), else from the file. False as ReadFontDesign.
bool ReadFontMetrics(const std::string& path, int pixelSize, FontMetrics* metrics);

} // namespace cindral

#endif
