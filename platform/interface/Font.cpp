/*
 * Keeps a font as just a size and a face, and leaves measuring to TextEngine, which gets the whole
 * font with each request. The shared plain and bold fonts are built here at the default size.
 */
#include <Font.h>

#include "TextEngine.h"

#include <string.h>

static const float kDefaultSize = 12.0f;

BFont::BFont()
	: fSize(kDefaultSize),
	  fFace(B_REGULAR_FACE)
{
}

BFont::BFont(const BFont* font)
	: fSize(font != nullptr ? font->fSize : kDefaultSize),
	  fFace(font != nullptr ? font->fFace : (uint16)B_REGULAR_FACE)
{
}

BFont::BFont(const BFont& font)
	: fSize(font.fSize),
	  fFace(font.fFace)
{
}

// Zero and negative sizes are ignored and the old size stays.
void
BFont::SetSize(float size)
{
	if (size > 0)
		fSize = size;
}

void
BFont::SetFace(uint16 face)
{
	fFace = face;
}

float
BFont::StringWidth(const char* string) const
{
	return string == nullptr ? 0 : StringWidth(string, (int32)strlen(string));
}

float
BFont::StringWidth(const char* string, int32 length) const
{
	return cindral::TextEngine::Width(*this, string, length);
}

void
BFont::GetHeight(font_height* height) const
{
	cindral::TextEngine::Height(*this, height);
}

static BFont
make_font(uint16 face)
{
	BFont font;
	font.SetFace(face);
	return font;
}

static const BFont sPlainFont = make_font(B_REGULAR_FACE);
static const BFont sBoldFont = make_font(B_BOLD_FACE);

// These point at the static fonts above, so nobody may delete them. The fixed font is the plain
// one.
const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sPlainFont;
