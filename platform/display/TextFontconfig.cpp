#include "TextFontconfig.h"

#include <fontconfig/fontconfig.h>

#include <string.h>

#include <mutex>

namespace cindral {

// Fontconfig reads its configuration and caches at the first question, a
// few milliseconds: it is asked only when a text needs a character the
// default font does not have, so Latin text never starts it.
static std::mutex sLock;
static FcConfig* sConfig = nullptr;
static bool sTried = false;

static FcConfig*
config()
{
	if (!sTried) {
		sTried = true;
		sConfig = FcInitLoadConfigAndFonts();
	}
	return sConfig;
}

int
find_font_with(const char* family, int bold, uint32_t character, char* path, int size, long* index)
{
	std::lock_guard<std::mutex> guard(sLock);
	FcConfig* configuration = config();
	if (configuration == nullptr || path == nullptr || size <= 0)
		return 0;
	FcPattern* pattern = FcPatternCreate();
	if (pattern == nullptr)
		return 0;
	FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
	FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
	FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
	FcCharSet* wanted = FcCharSetCreate();
	FcCharSetAddChar(wanted, character);
	FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
	FcConfigSubstitute(configuration, pattern, FcMatchPattern);
	FcDefaultSubstitute(pattern);
	FcResult result = FcResultNoMatch;
	// The sorted list is the configuration's fallback order; the first font
	// in it that really has the character is the one.
	FcFontSet* fonts = FcFontSort(configuration, pattern, FcFalse, nullptr, &result);
	int found = 0;
	for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; i++) {
		FcPattern* font = fonts->fonts[i];
		FcCharSet* has = nullptr;
		FcChar8* file = nullptr;
		int faceIndex = 0;
		if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch
			|| !FcCharSetHasChar(has, character)
			|| FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch
			|| strlen(reinterpret_cast<const char*>(file)) >= (size_t)size) {
			continue;
		}
		FcPatternGetInteger(font, FC_INDEX, 0, &faceIndex);
		strcpy(path, reinterpret_cast<const char*>(file));
		*index = faceIndex;
		found = 1;
	}
	if (fonts != nullptr)
		FcFontSetDestroy(fonts);
	FcCharSetDestroy(wanted);
	FcPatternDestroy(pattern);
	return found;
}

} // namespace cindral
