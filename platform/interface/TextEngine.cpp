#include "TextEngine.h"

#include "FontFile.h"
#include "Module.h"
#include "TextModule.h"

#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace cindral {

static const size_t kCacheLimit = 512;

static const cindral_text_api* sApi = nullptr;
static std::once_flag sApiOnce;

static const cindral_text_api*
text_api()
{
	std::call_once(sApiOnce, [] {
		std::string error;
		void* symbol = module_symbol("libcindral-text.so", CINDRAL_TEXT_API_SYMBOL, &error);
		if (symbol == nullptr) {
			// Windows still work without text, but the user should know why
			// their labels are blank.
			fprintf(stderr, "cindral: the installation is incomplete: %s; text is not drawn\n",
				error.c_str());
			return;
		}
		const cindral_text_api* api = reinterpret_cast<cindral_text_api_function>(symbol)();
		if (api != nullptr && api->version == CINDRAL_TEXT_API_VERSION)
			sApi = api;
	});
	return sApi;
}

static std::string
font_path(uint16 face)
{
	const char* folder = getenv("CINDRAL_FONT_DIR");
	std::string base = folder != nullptr && folder[0] != '\0'
		? folder : "/usr/share/fonts/truetype/dejavu";
	if ((face & B_BOLD_FACE) != 0)
		return base + "/DejaVuSans-Bold.ttf";
	return base + "/DejaVuSans.ttf";
}

// Where text may come from: source 0 is the default face of a style, the
// others are fonts fontconfig named for characters the default lacks. The
// list and the choice for each character are shared by all threads; the
// faces opened from them are each thread's own.
namespace {

struct FontSource {
	std::string path;
	long index;
	bool bold;
};

struct Run {
	int source;
	bool rtl;
	size_t begin;
	size_t end;
};

} // namespace

static std::mutex sSourcesLock;
static std::vector<FontSource> sSources;
static std::map<std::pair<uint16, uint32_t>, int> sChoice;

// The family the default faces belong to, where fallback starts looking.
static const char* const kFamily = "DejaVu Sans";

namespace {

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
	std::unordered_map<std::string, float> widths;
	std::unordered_map<std::string, TextImage> images;
};

struct ThreadFaces {
	std::map<std::tuple<int, uint16, int>, Face> faces;

	~ThreadFaces()
	{
		const cindral_text_api* api = sApi;
		for (auto& entry : faces) {
			if (entry.second.handle != nullptr && api != nullptr)
				api->close_font(entry.second.handle);
		}
	}
};

} // namespace

// Each thread's faces hang off a plain thread_local pointer and are freed
// through a thread-specific key: a thread_local with a destructor would
// register it with the C library at first use, which waits on the dynamic
// loader's lock, so a window thread would stall on its first text for as
// long as another thread is busy loading the display module.
static pthread_key_t sFacesKey;
static pthread_once_t sFacesKeyOnce = PTHREAD_ONCE_INIT;
static thread_local ThreadFaces* tFaces = nullptr;

static void
free_thread_faces(void* faces)
{
	delete static_cast<ThreadFaces*>(faces);
}

static ThreadFaces&
thread_faces()
{
	if (tFaces == nullptr) {
		pthread_once(&sFacesKeyOnce, [] { pthread_key_create(&sFacesKey, free_thread_faces); });
		tFaces = new ThreadFaces();
		pthread_setspecific(sFacesKey, tFaces);
	}
	return *tFaces;
}

static int
pixel_size(const BFont& font, float scale = 1)
{
	int size = (int)(font.Size() * scale + 0.5f);
	return size < 1 ? 1 : size;
}

static uint16
style_of(const BFont& font)
{
	return (font.Face() & B_BOLD_FACE) != 0 ? B_BOLD_FACE : B_REGULAR_FACE;
}

static void* handle_for(Face& face);

static Face&
face_for(int source, uint16 style, int size)
{
	auto key = std::make_tuple(source, style, size);
	ThreadFaces& faces = thread_faces();
	auto found = faces.faces.find(key);
	if (found != faces.faces.end())
		return found->second;
	Face& face = faces.faces[key];
	face.source = source;
	face.style = style;
	face.size = size;
	FontMetrics metrics;
	if (source == 0 && ReadFontMetrics(font_path(style), size, &metrics)) {
		face.ascent = metrics.ascent;
		face.descent = metrics.descent;
		face.height = metrics.height;
		face.lineSkip = metrics.lineSkip;
	} else if (source != 0 && handle_for(face) != nullptr) {
		sApi->metrics(face.handle, &face.ascent, &face.descent, &face.height,
			&face.lineSkip);
	} else {
		// Without glyphs, keep layouts plausible rather than collapsed.
		face.ascent = size;
		face.descent = size / 4;
		face.height = face.ascent + face.descent;
		face.lineSkip = face.height;
	}
	return face;
}

static Face&
face_for(const BFont& font)
{
	return face_for(0, style_of(font), pixel_size(font));
}

static void*
handle_for(Face& face)
{
	if (!face.opened) {
		face.opened = true;
		const cindral_text_api* api = text_api();
		std::string path = font_path(face.style);
		long index = 0;
		if (face.source != 0) {
			std::lock_guard<std::mutex> guard(sSourcesLock);
			path = sSources[face.source - 1].path;
			index = sSources[face.source - 1].index;
		}
		if (api != nullptr)
			face.handle = api->open_font(path.c_str(), index, face.size);
	}
	return face.handle;
}

// The next character of UTF-8 text; a byte that starts none stands for
// itself, so broken names still show something.
static uint32_t
next_character(const std::string& text, size_t* i)
{
	unsigned char lead = (unsigned char)text[*i];
	int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
	if (*i + length > text.size())
		length = 1;
	uint32_t c = length == 1 ? lead : lead & (0x3f >> (length - 1));
	for (int k = 1; k < length; k++) {
		unsigned char next = (unsigned char)text[*i + k];
		if ((next & 0xc0) != 0x80) {
			*i += 1;
			return lead;
		}
		c = (c << 6) | (next & 0x3f);
	}
	*i += length;
	return c;
}

// Marks that sit on the character before them, and joiners and variation
// selectors: they go with it into its run and its image.
static bool
attaches(uint32_t c)
{
	return (c >= 0x300 && c < 0x370) || (c >= 0x1ab0 && c < 0x1b00)
		|| (c >= 0x1dc0 && c < 0x1e00) || (c >= 0x20d0 && c < 0x2100)
		|| (c >= 0xfe00 && c < 0xfe10) || (c >= 0xfe20 && c < 0xfe30) || c == 0x200d
		|| (c >= 0xe0100 && c < 0xe01f0);
}

// Scripts whose letters stand alone, so each may be put where its logical
// position falls; the others (joined, reordered) are drawn a run at a time.
static bool
stands_alone(uint32_t c)
{
	return c < 0x590 || (c >= 0x1d00 && c < 0x2c00) || attaches(c);
}

static bool
right_to_left(uint32_t c)
{
	return (c >= 0x590 && c < 0x900) || (c >= 0xfb1d && c < 0xfe00)
		|| (c >= 0xfe70 && c < 0xff00);
}

// Which source draws `c` in `style`: the default face when it has the
// glyph, else the first fallback font that has it, asking fontconfig for
// one only when no font in hand has it.
static int
source_for(uint16 style, int size, void* primary, uint32_t c)
{
	if (c < 0x80 || attaches(c))
		return 0;
	bool bold = style == B_BOLD_FACE;
	size_t known;
	{
		std::lock_guard<std::mutex> guard(sSourcesLock);
		auto found = sChoice.find(std::make_pair(style, c));
		if (found != sChoice.end())
			return found->second;
		known = sSources.size();
	}
	int chosen = 0;
	if (!sApi->has_glyph(primary, c)) {
		for (size_t id = 1; id <= known && chosen == 0; id++) {
			bool sameStyle;
			{
				std::lock_guard<std::mutex> guard(sSourcesLock);
				sameStyle = sSources[id - 1].bold == bold;
			}
			Face& face = face_for((int)id, style, size);
			if (sameStyle && face.handle != nullptr && sApi->has_glyph(face.handle, c))
				chosen = (int)id;
		}
		char path[4096];
		long index = 0;
		if (chosen == 0 && sApi->find_font(kFamily, bold, c, path, sizeof(path), &index)) {
			std::lock_guard<std::mutex> guard(sSourcesLock);
			for (size_t id = 1; id <= sSources.size() && chosen == 0; id++) {
				const FontSource& source = sSources[id - 1];
				if (source.path == path && source.index == index && source.bold == bold)
					chosen = (int)id;
			}
			// The default face itself may be what fontconfig names, when
			// even it has no glyph: then no font has one.
			if (chosen == 0 && path != font_path(style)) {
				sSources.push_back({path, index, bold});
				chosen = (int)sSources.size();
			}
		}
	}
	std::lock_guard<std::mutex> guard(sSourcesLock);
	sChoice[std::make_pair(style, c)] = chosen;
	return chosen;
}

// The text cut where the font it comes from changes, or its direction.
static std::vector<Run>
runs_of(uint16 style, int size, void* primary, const std::string& text)
{
	std::vector<Run> runs;
	size_t i = 0;
	while (i < text.size()) {
		size_t begin = i;
		uint32_t c = next_character(text, &i);
		int source = source_for(style, size, primary, c);
		bool rtl = right_to_left(c);
		if (!runs.empty() && (attaches(c)
				|| (runs.back().source == source && runs.back().rtl == rtl))) {
			runs.back().end = i;
			continue;
		}
		runs.push_back({source, rtl, begin, i});
	}
	return runs;
}

void
TextEngine::LoadModule()
{
	text_api();
}

bool
TextEngine::HasFonts()
{
	BFont font;
	return handle_for(face_for(font)) != nullptr;
}

// The advance of a piece of text in one source's face; an estimate where
// no font could be opened.
static float
measure(Face& face, const std::string& text)
{
	if (text.empty())
		return 0;
	int measured = face.handle != nullptr ? sApi->measure(face.handle, text.c_str()) : -1;
	return measured >= 0 ? (float)measured : 0.6f * face.size * (float)text.size();
}

float
TextEngine::Width(const BFont& font, const char* text, int32 length)
{
	if (text == nullptr || length <= 0)
		return 0;
	Face& face = face_for(font);
	std::string key(text, strnlen(text, length));
	auto found = face.widths.find(key);
	if (found != face.widths.end())
		return found->second;
	float width = 0;
	void* handle = handle_for(face);
	if (handle == nullptr) {
		width = measure(face, key);
	} else {
		for (const Run& run : runs_of(face.style, face.size, handle, key)) {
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
	height->descent = (float)(face.height - face.ascent);
	height->leading = (float)(face.lineSkip > face.height ? face.lineSkip - face.height : 0);
}

namespace {

// One rendered piece of a line, placed `x` pixels from its start.
struct Piece {
	int x = 0;
	int ascent = 0;
	int width = 0;
	int height = 0;
	uint8_t* coverage = nullptr;
};

} // namespace

static bool
render_piece(Face& face, const std::string& text, int x, std::vector<Piece>* pieces)
{
	Piece piece;
	piece.x = std::max(0, x);
	piece.ascent = face.ascent;
	if (face.handle == nullptr
		|| sApi->render(face.handle, text.c_str(), &piece.coverage, &piece.width,
			&piece.height) != 0) {
		return false;
	}
	pieces->push_back(piece);
	return true;
}

// The pieces on one baseline, overlapping ink kept at its strongest.
static void
compose(const std::vector<Piece>& pieces, TextImage* image)
{
	int ascent = 0;
	int below = 0;
	int width = 0;
	for (const Piece& piece : pieces) {
		ascent = std::max(ascent, piece.ascent);
		below = std::max(below, piece.height - piece.ascent);
		width = std::max(width, piece.x + piece.width);
	}
	image->width = width;
	image->height = ascent + below;
	image->ascent = ascent;
	image->coverage.assign((size_t)width * image->height, 0);
	for (const Piece& piece : pieces) {
		int top = ascent - piece.ascent;
		for (int row = 0; row < piece.height; row++) {
			uint8_t* target = image->coverage.data() + (size_t)(top + row) * width + piece.x;
			const uint8_t* source = piece.coverage + (size_t)row * piece.width;
			for (int column = 0; column < piece.width; column++)
				target[column] = std::max(target[column], source[column]);
		}
	}
}

static int
device(float logical, float scale)
{
	return (int)floorf(logical * scale + 0.5f);
}

// A run put together a character at a time: each glyph at the scaled size,
// at its scaled logical position, so the text keeps the width it measured.
static bool
render_by_character(Face& logical, Face& scaled, const std::string& text, float start,
	float scale, std::vector<Piece>* pieces)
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
		int left = scaled.handle != nullptr ? sApi->glyph_left(scaled.handle, c) : 0;
		if (!render_piece(scaled, text.substr(begin, end - begin), device(x, scale) + left,
				pieces)) {
			return false;
		}
	}
	return true;
}

static bool
render_runs(const BFont& font, Face& face, const std::string& text, float scale,
	TextImage* image)
{
	int deviceSize = pixel_size(font, scale);
	std::vector<Piece> pieces;
	float pen = 0;
	bool ok = true;
	for (const Run& run : runs_of(face.style, face.size, face.handle, text)) {
		std::string part = text.substr(run.begin, run.end - run.begin);
		Face& logical = run.source == 0 ? face : face_for(run.source, face.style, face.size);
		Face& scaled = face_for(run.source, face.style, deviceSize);
		handle_for(scaled);
		bool alone = scale != 1;
		for (size_t i = 0; i < part.size() && alone;)
			alone = stands_alone(next_character(part, &i));
		if (alone)
			ok = render_by_character(logical, scaled, part, pen, scale, &pieces);
		else
			ok = render_piece(scaled, part, device(pen, scale), &pieces);
		if (!ok)
			break;
		pen += measure(logical, part);
	}
	if (ok)
		compose(pieces, image);
	for (Piece& piece : pieces)
		sApi->free_coverage(piece.coverage);
	return ok;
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
		key.append(reinterpret_cast<const char*>(&scale), sizeof(scale));
		key += string;
	}
	auto found = face.images.find(key);
	if (found != face.images.end())
		return &found->second;
	TextImage made;
	bool plain = true;
	for (size_t i = 0; i < string.size() && plain; i++)
		plain = (unsigned char)string[i] < 0x80;
	if (plain && scale == 1) {
		uint8_t* coverage = nullptr;
		if (sApi->render(face.handle, string.c_str(), &coverage, &made.width,
				&made.height) != 0) {
			return nullptr;
		}
		made.ascent = face.ascent;
		if (coverage != nullptr) {
			made.coverage.assign(coverage, coverage + (size_t)made.width * made.height);
			sApi->free_coverage(coverage);
		}
	} else if (!render_runs(font, face, string, scale, &made)) {
		return nullptr;
	}
	if (face.images.size() >= kCacheLimit)
		face.images.clear();
	TextImage& image = face.images[key];
	image = std::move(made);
	return &image;
}

} // namespace cindral
