// Measuring and rasterising text for BFont and BView. Each thread opens its
// own faces through the text module and keeps its own caches of widths and
// of rendered strings, so a redraw of unchanged text costs a blend only.
#ifndef CINDRAL_TEXT_ENGINE_H
#define CINDRAL_TEXT_ENGINE_H

#include <Font.h>

#include <stdint.h>

#include <string>
#include <vector>

namespace cindral {

struct TextImage {
	int32_t width = 0;
	int32_t height = 0; // the fonts' height; row 0 is the ascent line
	int32_t ascent = 0; // rows above the baseline's lower edge
	std::vector<uint8_t> coverage;
	// Glyphs drawn in their own colours (premultiplied ARGB, 0 elsewhere);
	// empty when the text has none, as ordinary text has.
	std::vector<uint32_t> colour;
};

class TextEngine {
public:
	static float Width(const BFont& font, const char* text, int32 length);
	static void Height(const BFont& font, font_height* height);
	// The rendered text in device pixels, `scale` of them to a unit of the
	// font's size: the glyphs are drawn at the scaled size, and each
	// character starts where its logical position, scaled, falls, so text
	// lines up with the widths Width() gave. Owned by this thread's cache;
	// valid until the thread's next call into the engine.
	static const TextImage* Render(
		const BFont& font, const char* text, int32 length, float scale = 1);
	// Whether real glyphs are there (the text module and the fonts loaded).
	static bool HasFonts();
};

} // namespace cindral

#endif
