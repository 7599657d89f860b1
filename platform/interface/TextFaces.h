// The faces text is measured and drawn with, and which of them draws each
// character. Source 0 is DejaVu Sans in the wanted style; the others are
// fonts fontconfig named for characters it lacks. The list of sources and
// the choice for each character are shared by all threads; the faces opened
// from them are each thread's own (FreeType faces are not shared).
#ifndef CINDRAL_TEXT_FACES_H
#define CINDRAL_TEXT_FACES_H

#include <Font.h>

#include "TextEngine.h"
#include "TextModule.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace cindral {

struct Face {
	// Opened at the first text measured or drawn; the default faces' metrics
	// come from the font file itself, so laying out needs no text module.
	void* handle = nullptr;
	bool opened = false;
	int source = 0;
	uint16 style = 0;
	int size = 0;
	int ascent = 0;
	int descent = 0;
	int height = 0;
	int lineSkip = 0;
	// Device pixels drawn for one of the face's own: below 1 for a bitmap
	// font whose only strikes are far larger than the text (colour emoji),
	// whose glyphs are shrunk to the line. Metrics and widths are scaled.
	float scale = 1;
	std::unordered_map<std::string, float> widths;
	std::unordered_map<std::string, TextImage> images;
};

// A stretch of text drawn by one source in one direction, in bytes.
struct TextRun {
	int source;
	bool rtl;
	size_t begin;
	size_t end;
};

// The text module, loaded at the first call; NULL when it cannot be.
const cindral_text_api* text_api();
int pixel_size(const BFont& font, float scale = 1);
// The family every font of the kit draws with, before fallback.
const char* default_family();
// This thread's face of a source, style and pixel size; made at the first
// call, its file opened by handle_for.
Face& face_for(int source, uint16 style, int size);
Face& face_for(const BFont& font);
void* handle_for(Face& face);
// The advance of text in one face; an estimate where no font could be opened.
float measure(Face& face, const std::string& text);
// The text cut where the source that draws it changes, or its direction;
// `primary` is an opened default face.
std::vector<TextRun> runs_of(const Face& primary, const std::string& text);

} // namespace cindral

#endif
