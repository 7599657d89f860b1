// The text renderer, a module of its own (libcindral-text.so, SDL2_ttf and
// fontconfig) so that both backends measure and draw text with the same
// code while the program links no font library. Fonts are per thread:
// FreeType faces are not shared.
#ifndef CINDRAL_TEXT_MODULE_H
#define CINDRAL_TEXT_MODULE_H

#include <stdint.h>

extern "C" {

struct cindral_text_api {
	int version;
	// A face at a pixel size (`index` picks a face of a collection); NULL if
	// the file cannot be opened.
	void* (*open_font)(const char* path, long index, int pixelSize);
	void (*close_font)(void* font);
	void (*metrics)(void* font, int* ascent, int* descent, int* height, int* lineSkip);
	// Advance width of UTF-8 text in pixels; -1 on failure.
	int (*measure)(void* font, const char* utf8);
	// Coverage (0..255) of the text, one byte a pixel, rows of `width`
	// bytes, the top row at the font's ascent line. Free with free_coverage.
	int (*render)(void* font, const char* utf8, uint8_t** coverage, int* width, int* height);
	void (*free_coverage)(uint8_t* coverage);
	// Whether the face has a glyph of its own for the character.
	int (*has_glyph)(void* font, uint32_t character);
	// Where the image render() makes of the character alone starts, in
	// pixels from the pen (negative when the glyph reaches left of it).
	int (*glyph_left)(void* font, uint32_t character);
	// A font of the desktop's configuration that has the character, the
	// closest to `family` in its fallback order, bold or not: its file in
	// `path` (a buffer of `size` bytes) and its face index. 0 if none has it.
	int (*find_font)(
		const char* family, int bold, uint32_t character, char* path, int size, long* index);
	// The text as a colour font draws it: 1 with its pixels in `argb`
	// (premultiplied, rows of `width`, the top row at the ascent line) when
	// any of them has a colour of its own; 0, `argb` NULL, when the glyphs
	// are plain ink; -1 on failure. Free with free_coverage.
	int (*render_colour)(void* font, const char* utf8, uint32_t** argb, int* width, int* height);
};

typedef const cindral_text_api* (*cindral_text_api_function)();
}

#define CINDRAL_TEXT_API_SYMBOL "cindral_text_api"
#define CINDRAL_TEXT_API_VERSION 3

#endif
