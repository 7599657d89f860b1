// libcindral-text.so: SDL2_ttf without SDL's video. TTF_Init and opening or
// closing a face touch FreeType's shared library object, so they are
// serialised; rendering with a face of one's own is safe in any thread.
// Fallback fonts are found through fontconfig (TextFontconfig.cpp).
#include "TextModule.h"
#include "TextFontconfig.h"
#include "Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

static std::mutex sLock;
static bool sInitialised = false;

static void*
open_font(const char* path, long index, int pixelSize)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (!sInitialised) {
		if (TTF_Init() != 0)
			return nullptr;
		sInitialised = true;
	}
	// The face keeps its file open for as long as it lives; SDL's own open
	// would leave it to every terminal the program starts, so the file is
	// opened close-on-exec here and handed over.
	FILE* file = fopen(path, "rbe");
	if (file == nullptr)
		return nullptr;
	SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
	if (stream == nullptr) {
		fclose(file);
		return nullptr;
	}
	TTF_Font* font = TTF_OpenFontIndexRW(stream, 1, pixelSize, index);
	if (font != nullptr)
		TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
	return font;
}

static void
close_font(void* font)
{
	std::lock_guard<std::mutex> guard(sLock);
	TTF_CloseFont(static_cast<TTF_Font*>(font));
}

static void
metrics(void* handle, int* ascent, int* descent, int* height, int* lineSkip)
{
	TTF_Font* font = static_cast<TTF_Font*>(handle);
	*ascent = TTF_FontAscent(font);
	*descent = -TTF_FontDescent(font);
	*height = TTF_FontHeight(font);
	*lineSkip = TTF_FontLineSkip(font);
}

// The script of the first letter of Hebrew or Arabic in the text, else
// NULL. The kit hands text over in runs of one direction, so that is the
// run's.
static const char*
right_to_left_script(const char* utf8)
{
	size_t size = strlen(utf8);
	for (size_t i = 0, length; i < size; i += length) {
		uint32_t c = Utf8::Decode(utf8 + i, size - i, &length);
		if ((c >= 0x590 && c < 0x600) || (c >= 0xfb1d && c < 0xfb50))
			return "Hebr";
		if ((c >= 0x600 && c < 0x900) || (c >= 0xfb50 && c < 0xfe00) || (c >= 0xfe70 && c < 0xff00))
			return "Arab";
	}
	return nullptr;
}

// Shapes right-to-left text as such (its letters joined and in their
// visual order); everything else as SDL_ttf does by default.
static void
set_direction(TTF_Font* font, const char* utf8)
{
	const char* script = right_to_left_script(utf8);
	TTF_SetFontDirection(font, script != nullptr ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
	TTF_SetFontScriptName(font, script != nullptr ? script : "Zzzz");
}

static int
measure(void* handle, const char* utf8)
{
	int width = 0;
	int height = 0;
	if (utf8[0] == '\0')
		return 0;
	set_direction(static_cast<TTF_Font*>(handle), utf8);
	if (TTF_SizeUTF8(static_cast<TTF_Font*>(handle), utf8, &width, &height) != 0)
		return -1;
	return width;
}

// The text drawn in white, ARGB8888: plain glyphs give their coverage in
// alpha, a colour font its own pixels.
static SDL_Surface*
white_surface(void* handle, const char* utf8)
{
	SDL_Color white = {255, 255, 255, 255};
	set_direction(static_cast<TTF_Font*>(handle), utf8);
	return TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(handle), utf8, white);
}

static const uint32_t*
surface_row(const SDL_Surface* surface, int y)
{
	return reinterpret_cast<const uint32_t*>(
		static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
}

static int
render(void* handle, const char* utf8, uint8_t** coverage, int* width, int* height)
{
	*coverage = nullptr;
	*width = 0;
	*height = 0;
	if (utf8[0] == '\0')
		return 0;
	SDL_Surface* surface = white_surface(handle, utf8);
	if (surface == nullptr)
		return -1;
	// Blended text is ARGB8888 white with the coverage in alpha.
	uint8_t* bytes = static_cast<uint8_t*>(malloc((size_t)surface->w * surface->h + 1));
	if (bytes == nullptr) {
		SDL_FreeSurface(surface);
		return -1;
	}
	SDL_LockSurface(surface);
	for (int y = 0; y < surface->h; y++) {
		const uint32_t* row = surface_row(surface, y);
		for (int x = 0; x < surface->w; x++)
			bytes[y * surface->w + x] = (uint8_t)(row[x] >> 24);
	}
	SDL_UnlockSurface(surface);
	*width = surface->w;
	*height = surface->h;
	*coverage = bytes;
	SDL_FreeSurface(surface);
	return 0;
}

static int
render_colour(void* handle, const char* utf8, uint32_t** argb, int* width, int* height)
{
	*argb = nullptr;
	*width = 0;
	*height = 0;
	if (utf8[0] == '\0')
		return 0;
	SDL_Surface* surface = white_surface(handle, utf8);
	if (surface == nullptr)
		return -1;
	// Plain glyphs come out white; a colour glyph's own pixels (ARGB8888,
	// alpha not premultiplied) are anything else.
	SDL_LockSurface(surface);
	bool colour = false;
	for (int y = 0; y < surface->h && !colour; y++) {
		const uint32_t* row = surface_row(surface, y);
		for (int x = 0; x < surface->w && !colour; x++)
			colour = (row[x] >> 24) != 0 && (row[x] & 0xffffff) != 0xffffff;
	}
	uint32_t* pixels = nullptr;
	if (colour)
		pixels = static_cast<uint32_t*>(malloc((size_t)surface->w * surface->h * 4 + 4));
	if (pixels != nullptr) {
		for (int y = 0; y < surface->h; y++) {
			const uint32_t* row = surface_row(surface, y);
			for (int x = 0; x < surface->w; x++) {
				uint32_t p = row[x];
				uint32_t a = p >> 24;
				uint32_t r = ((p >> 16) & 0xff) * a / 255;
				uint32_t g = ((p >> 8) & 0xff) * a / 255;
				uint32_t b = (p & 0xff) * a / 255;
				pixels[y * surface->w + x] = (a << 24) | (r << 16) | (g << 8) | b;
			}
		}
	}
	SDL_UnlockSurface(surface);
	int result = colour ? (pixels != nullptr ? 1 : -1) : 0;
	if (pixels != nullptr) {
		*width = surface->w;
		*height = surface->h;
		*argb = pixels;
	}
	SDL_FreeSurface(surface);
	return result;
}

static void
free_coverage(uint8_t* coverage)
{
	free(coverage);
}

static int
has_glyph(void* handle, uint32_t character)
{
	return TTF_GlyphIsProvided32(static_cast<TTF_Font*>(handle), character) != 0;
}

static int
glyph_left(void* handle, uint32_t character)
{
	int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
	if (TTF_GlyphMetrics32(
			static_cast<TTF_Font*>(handle), character, &minX, &maxX, &minY, &maxY, &advance)
		!= 0) {
		return 0;
	}
	// A rendered line starts at the leftmost ink or the pen, whichever is
	// further left.
	return minX < 0 ? minX : 0;
}

static const cindral_text_api kApi = {
	CINDRAL_TEXT_API_VERSION,
	open_font,
	close_font,
	metrics,
	measure,
	render,
	free_coverage,
	has_glyph,
	glyph_left,
	cindral::find_font_with,
	render_colour,
};

extern "C" __attribute__((visibility("default"))) const cindral_text_api*
cindral_text_api()
{
	return &kApi;
}
