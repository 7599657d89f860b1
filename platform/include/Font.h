// BFont: the DejaVu faces at a size. Text is measured and drawn by the
// same code whatever the display, so layouts match pixel for pixel.
#ifndef _FONT_H
#define _FONT_H

#include <SupportDefs.h>

struct font_height {
	float ascent;
	float descent;
	float leading;
};

class BString;

enum {
	B_TRUNCATE_END = 0,
	B_TRUNCATE_BEGINNING = 1,
	B_TRUNCATE_MIDDLE = 2,
};

enum {
	B_REGULAR_FACE = 0x0040,
	B_BOLD_FACE = 0x0020,
	B_ITALIC_FACE = 0x0001,
};

class BFont {
public:
	BFont();
	BFont(const BFont* font);
	BFont(const BFont& font);
	BFont&
	operator=(const BFont& font)
	{
		fSize = font.fSize;
		fFace = font.fFace;
		return *this;
	}

	void SetSize(float size);
	float
	Size() const
	{
		return fSize;
	}
	void SetFace(uint16 face);
	uint16
	Face() const
	{
		return fFace;
	}

	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void GetHeight(font_height* height) const;
	// Shortens the text to at most `width` with an ellipsis where `mode`
	// says; text that fits stays as it is.
	void TruncateString(BString* inOut, uint32 mode, float width) const;

	bool
	operator==(const BFont& other) const
	{
		return fSize == other.fSize && fFace == other.fFace;
	}
	bool
	operator!=(const BFont& other) const
	{
		return !(*this == other);
	}

private:
	float fSize;
	uint16 fFace;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

#endif
