// The text renderer, a module of its own (libcindral-text.so, SDL2_ttf)
// so that both backends measure and draw text with the same code while the
// program links no SDL. Fonts are per thread: FreeType faces are not shared.
#ifndef CINDRAL_TEXT_MODULE_H
#define CINDRAL_TEXT_MODULE_H

#include <stdint.h>

extern "C" {

struct cindral_text_api {
	int version;
	// A face at a pixel size; NULL if the file cannot be opened.
	void* (*open_font)(const char* path, int pixelSize);
	void (*close_font)(void* font);
	void (*metrics)(void* font, int* ascent, int* descent, int* height, int* lineSkip);
	// Advance width of UTF-8 text in pixels; -1 on failure.
	int (*measure)(void* font, const char* utf8);
	// Coverage (0..255) of the text, one byte a pixel, rows of `width`
	// bytes, the top row at the font's ascent line. Free with free_coverage.
	int (*render)(void* font, const char* utf8, uint8_t** coverage, int* width,
		int* height);
	void (*free_coverage)(uint8_t* coverage);
};

typedef const cindral_text_api* (*cindral_text_api_function)();
}

#define CINDRAL_TEXT_API_SYMBOL "cindral_text_api"
#define CINDRAL_TEXT_API_VERSION 1

#endif
