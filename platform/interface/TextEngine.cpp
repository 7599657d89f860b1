#include "TextEngine.h"

#include "FontFile.h"
#include "Module.h"
#include "TextModule.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <mutex>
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

namespace {

struct Face {
	// Opened at the first text measured or drawn; the metrics come from the
	// font file itself, so laying out needs no text module.
	void* handle = nullptr;
	bool opened = false;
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
	std::map<std::pair<uint16, int>, Face> faces;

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
pixel_size(const BFont& font)
{
	int size = (int)(font.Size() + 0.5f);
	return size < 1 ? 1 : size;
}

static Face&
face_for(const BFont& font)
{
	uint16 style = (font.Face() & B_BOLD_FACE) != 0 ? B_BOLD_FACE : B_REGULAR_FACE;
	int size = pixel_size(font);
	auto key = std::make_pair(style, size);
	ThreadFaces& faces = thread_faces();
	auto found = faces.faces.find(key);
	if (found != faces.faces.end())
		return found->second;
	Face& face = faces.faces[key];
	face.style = style;
	face.size = size;
	FontMetrics metrics;
	if (ReadFontMetrics(font_path(style), size, &metrics)) {
		face.ascent = metrics.ascent;
		face.descent = metrics.descent;
		face.height = metrics.height;
		face.lineSkip = metrics.lineSkip;
	} else {
		// Without glyphs, keep layouts plausible rather than collapsed.
		face.ascent = size;
		face.descent = size / 4;
		face.height = face.ascent + face.descent;
		face.lineSkip = face.height;
	}
	return face;
}

static void*
handle_for(Face& face)
{
	if (!face.opened) {
		face.opened = true;
		const cindral_text_api* api = text_api();
		if (api != nullptr)
			face.handle = api->open_font(font_path(face.style).c_str(), face.size);
	}
	return face.handle;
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
	float width;
	void* handle = handle_for(face);
	int measured = handle != nullptr ? sApi->measure(handle, key.c_str()) : -1;
	if (measured >= 0)
		width = (float)measured;
	else
		width = 0.6f * pixel_size(font) * (float)key.size();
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

const TextImage*
TextEngine::Render(const BFont& font, const char* text, int32 length)
{
	if (text == nullptr || length <= 0)
		return nullptr;
	Face& face = face_for(font);
	if (handle_for(face) == nullptr)
		return nullptr;
	std::string key(text, strnlen(text, length));
	auto found = face.images.find(key);
	if (found != face.images.end())
		return &found->second;
	uint8_t* coverage = nullptr;
	int width = 0;
	int height = 0;
	if (sApi->render(face.handle, key.c_str(), &coverage, &width, &height) != 0)
		return nullptr;
	if (face.images.size() >= kCacheLimit)
		face.images.clear();
	TextImage& image = face.images[key];
	image.width = width;
	image.height = height;
	if (coverage != nullptr) {
		image.coverage.assign(coverage, coverage + (size_t)width * height);
		sApi->free_coverage(coverage);
	}
	return &image;
}

} // namespace cindral
