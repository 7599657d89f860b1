// The default fonts' design values as the build read them, so that a
// window can be laid out without opening a font file: a start with files
// builds the main window (its frame is saved) but never shows it, and
// reading the font was a part of every such start. A record counts only
// while the file is the one the build saw, by its size and modification
// time; any other file, or the same path after an update, is read.
#include "FontFile.h"

namespace cindral {

// Written by tools/fontdesign into the build folder: kBuiltInFonts, the
// fonts it found, then an entry without a path.
#include "BuiltInFonts.inc"

bool
ReadFontMetrics(const std::string& path, int pixelSize, FontMetrics* metrics)
{
	FontDesign design;
	if (!RecordedFontDesign(kBuiltInFonts, path, &design) && !ReadFontDesign(path, &design))
		return false;
	*metrics = ScaleFontDesign(design, pixelSize);
	return true;
}

} // namespace cindral
