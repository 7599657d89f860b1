// Colours, colour spaces, drawing modes and patterns.
#ifndef _GRAPHICS_DEFS_H
#define _GRAPHICS_DEFS_H

#include <SupportDefs.h>

// Gives the drawing code its shared values: colours of four 8-bit channels, pixel formats, drawing
// modes and 8-byte patterns. Colours are filled by set_to or make_color and compared field by
// field, while the extern constants have one definition that every includer shares.
struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	rgb_color&
	set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		red = r;
		green = g;
		blue = b;
		alpha = a;
		return *this;
	}
	// Alpha counts as well, so {1, 2, 3, 255} and {1, 2, 3, 0} are different colours.
	bool
	operator==(const rgb_color& c) const
	{
		return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
	}
	bool
	operator!=(const rgb_color& c) const
	{
		return !(*this == c);
	}
};

inline rgb_color
make_color(uint8 r, uint8 g, uint8 b, uint8 a = 255)
{
	// The braces fill the fields in declaration order, so reordering the struct would swap
	// channels here.
	rgb_color c = {r, g, b, a};
	return c;
}

// Drawn in B_OP_OVER, pixels of this index leave the background.
#define B_TRANSPARENT_MAGIC_CMAP8 0xFF
#define B_TRANSPARENT_8_BIT 0xFF
extern const rgb_color B_TRANSPARENT_COLOR;

enum color_space {
	B_NO_COLOR_SPACE = 0x0000,
	B_RGB32 = 0x0008,
	B_RGBA32 = 0x2008,
	B_CMAP8 = 0x0004,
	B_GRAY8 = 0x0002,
};

enum drawing_mode {
	B_OP_COPY,
	B_OP_OVER,
	B_OP_ERASE,
	B_OP_INVERT,
	B_OP_ADD,
	B_OP_SUBTRACT,
	B_OP_BLEND,
	B_OP_MIN,
	B_OP_MAX,
	B_OP_SELECT,
	B_OP_ALPHA,
};

struct pattern {
	uint8 data[8];
};

extern const pattern B_SOLID_HIGH;
extern const pattern B_MIXED_COLORS;
extern const pattern B_SOLID_LOW;

// The system colour map of B_CMAP8 bitmaps, 256 entries.
struct color_map {
	int32 id;
	rgb_color color_list[256];
};
const color_map* system_colors();

#endif
