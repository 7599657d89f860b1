#include "TextFaces.h"

#include "Display.h"
#include "FontFile.h"
#include "Module.h"
#include "TextCharacters.h"

#include <ctype.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <mutex>
#include <tuple>

namespace cindral {

static const cindral_text_api* sApi = nullptr;
static std::once_flag sApiOnce;

const cindral_text_api*
text_api()
{
	std::call_once(sApiOnce, [] {
		Display::WaitForDisplayLoads();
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
	std::string base =
		folder != nullptr && folder[0] != '\0' ? folder : CINDRAL_FONT_FOLDER;
	if ((face & B_BOLD_FACE) != 0)
		return base + "/DejaVuSans-Bold.ttf";
	return base + "/DejaVuSans.ttf";
}

namespace {

struct FontSource {
	std::string path;
	long index;
	bool bold;
};

} // namespace

static std::mutex sSourcesLock;
static std::vector<FontSource> sSources;
static std::map<std::pair<uint16, uint32_t>, int> sChoice;

// The family the default faces belong to, where fallback starts looking.
static const char* const kFamily = "DejaVu Sans";

const char*
default_family()
{
	return kFamily;
}

namespace {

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

int
pixel_size(const BFont& font, float scale)
{
	int size = (int)(font.Size() * scale + 0.5f);
	return size < 1 ? 1 : size;
}

static uint16
style_of(const BFont& font)
{
	return (font.Face() & B_BOLD_FACE) != 0 ? B_BOLD_FACE : B_REGULAR_FACE;
}

Face&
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
		sApi->metrics(face.handle, &face.ascent, &face.descent, &face.height, &face.lineSkip);
		// An outline font at this size is never twice as tall as the size;
		// a bitmap strike picked as the nearest can be, and is brought to
		// the ascent of the text around it.
		if (face.height > 2 * size && face.ascent > 0) {
			int ascent = face_for(0, style, size).ascent;
			face.scale = (float)ascent / (float)face.ascent;
			face.ascent = ascent;
			face.descent = (int)lroundf(face.descent * face.scale);
			face.height = face.ascent + face.descent;
			face.lineSkip = (int)lroundf(face.lineSkip * face.scale);
		}
	} else {
		// Without glyphs, keep layouts plausible rather than collapsed.
		face.ascent = size;
		face.descent = size / 4;
		face.height = face.ascent + face.descent;
		face.lineSkip = face.height;
	}
	return face;
}

Face&
face_for(const BFont& font)
{
	return face_for(0, style_of(font), pixel_size(font));
}

void*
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
			if (!sameStyle)
				continue;
			Face& face = face_for((int)id, style, size);
			if (face.handle != nullptr && sApi->has_glyph(face.handle, c))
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
		// A font fontconfig names may still not open here (a bitmap font
		// without this size, a damaged file): then the default face's box
		// for a missing glyph is the honest answer.
		if (chosen != 0) {
			Face& face = face_for(chosen, style, size);
			if (face.handle == nullptr || !sApi->has_glyph(face.handle, c))
				chosen = 0;
		}
	}
	std::lock_guard<std::mutex> guard(sSourcesLock);
	sChoice[std::make_pair(style, c)] = chosen;
	return chosen;
}

static bool
is_neutral(uint32_t c)
{
	return c < 0x80 && !isalnum((int)c);
}

std::vector<TextRun>
runs_of(const Face& primary, const std::string& text)
{
	std::vector<TextRun> runs;
	size_t i = 0;
	while (i < text.size()) {
		size_t begin = i;
		uint32_t c = next_character(text, &i);
		int source = source_for(primary.style, primary.size, primary.handle, c);
		bool rtl = right_to_left(c);
		// Spaces and punctuation go either way: between two right-to-left
		// letters they run right to left with them, so that words of Arabic
		// keep their order; elsewhere left to right, as the line does.
		if (is_neutral(c) && !runs.empty() && runs.back().rtl) {
			size_t next = i;
			uint32_t strong = ' ';
			while (next < text.size() && is_neutral(strong))
				strong = next_character(text, &next);
			rtl = right_to_left(strong);
		}
		if (!runs.empty()
			&& (attaches(c) || (runs.back().source == source && runs.back().rtl == rtl))) {
			runs.back().end = i;
			continue;
		}
		runs.push_back({source, rtl, begin, i});
	}
	return runs;
}

float
measure(Face& face, const std::string& text)
{
	if (text.empty())
		return 0;
	int measured = face.handle != nullptr ? sApi->measure(face.handle, text.c_str()) : -1;
	return measured >= 0 ? (float)measured * face.scale : 0.6f * face.size * (float)text.size();
}

} // namespace cindral
