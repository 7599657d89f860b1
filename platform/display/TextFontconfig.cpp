/*
 * Finds an installed font for one character by calling fontconfig through pointers looked up at
 * run time. find_font_with takes sLock and gets the function table from fontconfig(), which fills
 * it on the first call and from then on repeats that call's outcome, success or failure. It then
 * describes the wanted font as a pattern, has the installed fonts sorted against it and walks the
 * list until one fits. The lock covers the whole search, so lookups from several threads run one
 * after another.
 */
#include "TextFontconfig.h"

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <mutex>

namespace cindral {

// Fontconfig reads its configuration and caches at the first question, a
// few milliseconds: it is asked only when a text needs a character the
// default font does not have, so Latin text never starts it. Its library
// is loaded then too, not with this module: a window of Latin text does
// not carry it (and its relocations) at all.
namespace {

// decltype takes each type from the fontconfig header without referring to the function itself, so
// calls are type-checked yet need no link to the library.
struct Fontconfig {
	decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts;
	decltype(&FcPatternCreate) patternCreate;
	decltype(&FcPatternAddString) patternAddString;
	decltype(&FcPatternAddInteger) patternAddInteger;
	decltype(&FcPatternAddCharSet) patternAddCharSet;
	decltype(&FcPatternGetCharSet) patternGetCharSet;
	decltype(&FcPatternGetString) patternGetString;
	decltype(&FcPatternGetInteger) patternGetInteger;
	decltype(&FcPatternDestroy) patternDestroy;
	decltype(&FcCharSetCreate) charSetCreate;
	decltype(&FcCharSetAddChar) charSetAddChar;
	decltype(&FcCharSetHasChar) charSetHasChar;
	decltype(&FcCharSetDestroy) charSetDestroy;
	decltype(&FcConfigSubstitute) configSubstitute;
	decltype(&FcDefaultSubstitute) defaultSubstitute;
	decltype(&FcFontSort) fontSort;
	decltype(&FcFontSetDestroy) fontSetDestroy;
	FcConfig* config;
};

} // namespace

static std::mutex sLock;
static Fontconfig sFc;
// sTried says that loading was attempted, sLoaded that it worked; like sFc, both are touched only
// under sLock.
static bool sTried = false;
static bool sLoaded = false;

template<typename Function>
static bool
bind(void* library, const char* name, Function* function)
{
	*function = reinterpret_cast<Function>(dlsym(library, name));
	return *function != nullptr;
}

static const Fontconfig*
fontconfig()
{
	if (sTried)
		return sLoaded ? &sFc : nullptr;
	// Set before the attempt, so a missing library or symbol is reported once and later calls
	// return null without trying again.
	sTried = true;
	void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
	if (library == nullptr) {
		fprintf(stderr, "cindral: no fallback fonts: %s\n", dlerror());
		return nullptr;
	}
	Fontconfig& f = sFc;
	bool bound = bind(library, "FcInitLoadConfigAndFonts", &f.initLoadConfigAndFonts)
		&& bind(library, "FcPatternCreate", &f.patternCreate)
		&& bind(library, "FcPatternAddString", &f.patternAddString)
		&& bind(library, "FcPatternAddInteger", &f.patternAddInteger)
		&& bind(library, "FcPatternAddCharSet", &f.patternAddCharSet)
		&& bind(library, "FcPatternGetCharSet", &f.patternGetCharSet)
		&& bind(library, "FcPatternGetString", &f.patternGetString)
		&& bind(library, "FcPatternGetInteger", &f.patternGetInteger)
		&& bind(library, "FcPatternDestroy", &f.patternDestroy)
		&& bind(library, "FcCharSetCreate", &f.charSetCreate)
		&& bind(library, "FcCharSetAddChar", &f.charSetAddChar)
		&& bind(library, "FcCharSetHasChar", &f.charSetHasChar)
		&& bind(library, "FcCharSetDestroy", &f.charSetDestroy)
		&& bind(library, "FcConfigSubstitute", &f.configSubstitute)
		&& bind(library, "FcDefaultSubstitute", &f.defaultSubstitute)
		&& bind(library, "FcFontSort", &f.fontSort)
		&& bind(library, "FcFontSetDestroy", &f.fontSetDestroy);
	// The chain above stops at the first symbol not found, so dlerror() still describes that one.
	if (!bound) {
		fprintf(stderr, "cindral: no fallback fonts: %s\n", dlerror());
		return nullptr;
	}
	f.config = f.initLoadConfigAndFonts();
	sLoaded = f.config != nullptr;
	return sLoaded ? &sFc : nullptr;
}

int
find_font_with(const char* family, int bold, uint32_t character, char* path, int size, long* index)
{
	std::lock_guard<std::mutex> guard(sLock);
	const Fontconfig* fc = fontconfig();
	if (fc == nullptr || path == nullptr || size <= 0)
		return 0;
	FcConfig* configuration = fc->config;
	FcPattern* pattern = fc->patternCreate();
	if (pattern == nullptr)
		return 0;
	fc->patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
	fc->patternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
	fc->patternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
	FcCharSet* wanted = fc->charSetCreate();
	fc->charSetAddChar(wanted, character);
	fc->patternAddCharSet(pattern, FC_CHARSET, wanted);
	// The configuration's rules go first and the defaults then fill in what is still unset;
	// FcFontSort expects a pattern that has been through both.
	fc->configSubstitute(configuration, pattern, FcMatchPattern);
	fc->defaultSubstitute(pattern);
	FcResult result = FcResultNoMatch;
	// The sorted list is the configuration's fallback order; the first font
	// in it that really has the character is the one.
	FcFontSet* fonts = fc->fontSort(configuration, pattern, FcFalse, nullptr, &result);
	int found = 0;
	for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; i++) {
		FcPattern* font = fonts->fonts[i];
		FcCharSet* has = nullptr;
		FcChar8* file = nullptr;
		int faceIndex = 0;
		// The length test leaves room for the terminating NUL: with a size of 16, a path of 15
		// characters fits and one of 16 is passed over for the next font.
		if (fc->patternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch
			|| !fc->charSetHasChar(has, character)
			|| fc->patternGetString(font, FC_FILE, 0, &file) != FcResultMatch
			|| strlen(reinterpret_cast<const char*>(file)) >= (size_t)size) {
			continue;
		}
		fc->patternGetInteger(font, FC_INDEX, 0, &faceIndex);
		// The string belongs to the font's pattern, which goes with the font set below, so it is
		// copied out first.
		strcpy(path, reinterpret_cast<const char*>(file));
		*index = faceIndex;
		found = 1;
	}
	if (fonts != nullptr)
		fc->fontSetDestroy(fonts);
	// The pattern holds a reference of its own to the character set; this drops the one from
	// charSetCreate.
	fc->charSetDestroy(wanted);
	fc->patternDestroy(pattern);
	return found;
}

} // namespace cindral
