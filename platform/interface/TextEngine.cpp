#include "TextEngine.h"

#include "TextCharacters.h"
#include "TextFaces.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace cindral {

// Applies to each cache of each face; a full one is emptied as a whole.
static const size_t kCacheLimit = 512;

bool
TextEngine::HasFonts()
{
	BFont font;
	return handle_for(face_for(font)) != nullptr;
}

float
TextEngine::Width(const BFont& font, const char* text, int32 length)
{
	if (text == nullptr || length <= 0)
		return 0;
	Face& face = face_for(font);
	// Stops at a NUL even when length reaches further, so no key holds one; Render() relies on the
	// same.
	std::string key(text, strnlen(text, length));
	auto found = face.widths.find(key);
	if (found != face.widths.end())
		return found->second;
	float width = 0;
	void* handle = handle_for(face);
	// Without a handle the text is not split and measure() gets all of it.
	if (handle == nullptr) {
		width = measure(face, key);
	} else {
		for (const TextRun& run : runs_of(face, key)) {
			// Source 0 means the face itself; any other is looked up in the same style and size.
			Face& part = run.source == 0 ? face : face_for(run.source, face.style, face.size);
			width += measure(part, key.substr(run.begin, run.end - run.begin));
		}
	}
	if (face.widths.size() >= kCacheLimit)
		face.widths.clear();
	face.widths.emplace(key, width);
	return width;
}

void
TextEngine::Height(const BFont& font, font_height* height)
{
	Face& face = face_for(font);
	height->ascent = (float)face.ascent;
	// A height of 15 with ascent 12 and line skip 17 gives descent 3 and leading 2; a skip below
	// the height gives no leading.
	height->descent = (float)(face.height - face.ascent);
	height->leading = (float)(face.lineSkip > face.height ? face.lineSkip - face.height : 0);
}

namespace {

// One rendered piece of a line, placed `x` pixels from its start: ink in
// `coverage`, or the glyphs' own colours in `colour`.
struct Piece {
	int x = 0;
	int ascent = 0;
	int width = 0;
	int height = 0;
	std::vector<uint8_t> coverage;
	std::vector<uint32_t> colour;
};

} // namespace

// Each target pixel the average of the source pixels it covers, so a large
// strike shrinks without losing its thin strokes; colours are premultiplied.
static void
shrink_piece(Piece* piece, float scale, const uint32_t* argb, const uint8_t* coverage)
{
	int width = std::max(1, (int)lroundf(piece->width * scale));
	int height = std::max(1, (int)lroundf(piece->height * scale));
	std::vector<uint32_t> colour(argb != nullptr ? (size_t)width * height : 0);
	std::vector<uint8_t> ink(argb == nullptr ? (size_t)width * height : 0);
	for (int y = 0; y < height; y++) {
		int top = y * piece->height / height;
		int bottom = std::max(top + 1, (y + 1) * piece->height / height);
		for (int x = 0; x < width; x++) {
			int left = x * piece->width / width;
			int right = std::max(left + 1, (x + 1) * piece->width / width);
			uint32_t sum[4] = {0, 0, 0, 0};
			for (int row = top; row < bottom; row++) {
				for (int column = left; column < right; column++) {
					size_t at = (size_t)row * piece->width + column;
					if (argb == nullptr) {
						sum[0] += coverage[at];
						continue;
					}
					for (int channel = 0; channel < 4; channel++)
						sum[channel] += (argb[at] >> (8 * channel)) & 0xff;
				}
			}
			uint32_t count = (uint32_t)((bottom - top) * (right - left));
			if (argb == nullptr) {
				ink[(size_t)y * width + x] = (uint8_t)(sum[0] / count);
				continue;
			}
			uint32_t pixel = 0;
			for (int channel = 0; channel < 4; channel++)
				pixel |= (sum[channel] / count) << (8 * channel);
			colour[(size_t)y * width + x] = pixel;
		}
	}
	piece->width = width;
	piece->height = height;
	piece->colour = std::move(colour);
	piece->coverage = std::move(ink);
}

// A piece a face cannot draw is left out, so the rest of the text shows.
// Only fallback faces can hold colour glyphs, so only theirs are asked.
// A bitmap face's glyphs are shrunk by `shrink` (its own scale when 0).
static void
render_piece(Face& face, const std::string& text, int x, std::vector<Piece>* pieces,
	float shrink = 0)
{
	if (face.handle == nullptr)
		return;
	if (shrink <= 0)
		shrink = face.scale;
	Piece piece;
	piece.x = std::max(0, x);
	piece.ascent = shrink == face.scale ? face.ascent
										: (int)lroundf((float)face.ascent / face.scale * shrink);
	const cindral_text_api* api = text_api();
	uint32_t* argb = nullptr;
	uint8_t* coverage = nullptr;
	int colour = face.source != 0
		? api->render_colour(face.handle, text.c_str(), &argb, &piece.width, &piece.height)
		: 0;
	if (colour == 0
		&& api->render(face.handle, text.c_str(), &coverage, &piece.width, &piece.height) != 0) {
		return;
	}
	if (colour < 0)
		return;
	if (shrink != 1 && piece.width > 0 && piece.height > 0) {
		shrink_piece(&piece, shrink, argb, coverage);
	} else if (argb != nullptr) {
		piece.colour.assign(argb, argb + (size_t)piece.width * piece.height);
	} else if (coverage != nullptr) {
		piece.coverage.assign(coverage, coverage + (size_t)piece.width * piece.height);
	}
	api->free_coverage(argb != nullptr ? reinterpret_cast<uint8_t*>(argb) : coverage);
	pieces->push_back(std::move(piece));
}

// The pieces on one baseline, overlapping ink kept at its strongest; a
// colour glyph's pixels stay as they are.
static void
compose(const std::vector<Piece>& pieces, TextImage* image)
{
	int ascent = 0;
	int below = 0;
	int width = 0;
	bool colour = false;
	for (const Piece& piece : pieces) {
		ascent = std::max(ascent, piece.ascent);
		below = std::max(below, piece.height - piece.ascent);
		width = std::max(width, piece.x + piece.width);
		colour = colour || !piece.colour.empty();
	}
	image->width = width;
	image->height = ascent + below;
	image->ascent = ascent;
	image->coverage.assign((size_t)width * image->height, 0);
	if (colour)
		image->colour.assign((size_t)width * image->height, 0);
	for (const Piece& piece : pieces) {
		int top = ascent - piece.ascent;
		for (int row = 0; row < piece.height; row++) {
			size_t at = (size_t)(top + row) * width + piece.x;
			if (!piece.colour.empty()) {
				const uint32_t* source = piece.colour.data() + (size_t)row * piece.width;
				std::copy(source, source + piece.width, image->colour.data() + at);
				continue;
			}
			if (piece.coverage.empty())
				continue;
			uint8_t* target = image->coverage.data() + at;
			const uint8_t* source = piece.coverage.data() + (size_t)row * piece.width;
			for (int column = 0; column < piece.width; column++)
				target[column] = std::max(target[column], source[column]);
		}
	}
}

static int
device(float logical, float scale)
{
	// Rounds to the nearest pixel, halves upward: 7 at scale 1.5 is 10.5 and lands on 11.
	return (int)floorf(logical * scale + 0.5f);
}

// A run put together a character at a time: each glyph at the scaled size,
// at its scaled logical position, so the text keeps the width it measured.
static void
render_by_character(Face& logical, Face& scaled, const std::string& text, float start, float scale,
	float shrink, std::vector<Piece>* pieces)
{
	size_t i = 0;
	while (i < text.size()) {
		size_t begin = i;
		uint32_t c = next_character(text, &i);
		size_t end = i;
		while (end < text.size()) {
			size_t after = end;
			if (!attaches(next_character(text, &after)))
				break;
			end = after;
		}
		i = end;
		if (c == ' ')
			continue;
		float x = start + measure(logical, text.substr(0, begin));
		int left = scaled.handle != nullptr
			? (int)lroundf(text_api()->glyph_left(scaled.handle, c) * shrink)
			: 0;
		render_piece(
			scaled, text.substr(begin, end - begin), device(x, scale) + left, pieces, shrink);
	}
}

static void
render_runs(const BFont& font, Face& face, const std::string& text, float scale, TextImage* image)
{
	int deviceSize = pixel_size(font, scale);
	std::vector<Piece> pieces;
	float pen = 0;
	for (const TextRun& run : runs_of(face, text)) {
		std::string part = text.substr(run.begin, run.end - run.begin);
		Face& logical = run.source == 0 ? face : face_for(run.source, face.style, face.size);
		Face& scaled = face_for(run.source, face.style, deviceSize);
		handle_for(scaled);
		// A bitmap face is brought to the line at each size by its rounded
		// ascent; drawn at the logical face's shrink times the scale, its
		// glyphs fill the room the text was laid out with.
		float shrink = logical.scale != 1 ? logical.scale * scale : scaled.scale;
		bool alone = scale != 1;
		for (size_t i = 0; i < part.size() && alone;)
			alone = stands_alone(next_character(part, &i));
		if (alone)
			render_by_character(logical, scaled, part, pen, scale, shrink, &pieces);
		else
			render_piece(scaled, part, device(pen, scale), &pieces, shrink);
		pen += measure(logical, part);
	}
	compose(pieces, image);
}

const TextImage*
TextEngine::Render(const BFont& font, const char* text, int32 length, float scale)
{
	if (text == nullptr || length <= 0)
		return nullptr;
	Face& face = face_for(font);
	if (handle_for(face) == nullptr)
		return nullptr;
	std::string string(text, strnlen(text, length));
	// A scaled image is cached beside the logical one under a key no text
	// can have, as text holds no NUL.
	std::string key = string;
	if (scale != 1) {
		key.assign(1, '\0');
		// The scale's own bytes keep images of different scales apart.
		key.append(reinterpret_cast<const char*>(&scale), sizeof(scale));
		key += string;
	}
	auto found = face.images.find(key);
	if (found != face.images.end())
		return &found->second;
	TextImage made;
	bool plain = true;
	// Plain ASCII at scale 1 is rendered straight from this face, without splitting it into runs.
	for (size_t i = 0; i < string.size() && plain; i++)
		plain = (unsigned char)string[i] < 0x80;
	if (plain && scale == 1) {
		uint8_t* coverage = nullptr;
		if (text_api()->render(face.handle, string.c_str(), &coverage, &made.width, &made.height)
			!= 0) {
			// A failure is not cached, so the next call tries again.
			return nullptr;
		}
		made.ascent = face.ascent;
		if (coverage != nullptr) {
			made.coverage.assign(coverage, coverage + (size_t)made.width * made.height);
			text_api()->free_coverage(coverage);
		}
	} else {
		render_runs(font, face, string, scale, &made);
	}
	// Clearing destroys the images, so a pointer returned by an earlier call must not be kept past
	// the next one.
	if (face.images.size() >= kCacheLimit)
		face.images.clear();
	TextImage& image = face.images[key];
	image = std::move(made);
	return &image;
}

} // namespace cindral
