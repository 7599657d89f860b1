// A window's pixel buffer (0x00RRGGBB) and the raster operations the views
// draw with. Every operation takes the clipping region in pixels; rows are
// filled with plain loops, which beat any general blitter at these sizes.
// The buffer is in device pixels, Scale() of them to a unit of the kit's
// coordinates; device_of() turns a logical pixel edge into a device one.
#ifndef CINDRAL_CANVAS_H
#define CINDRAL_CANVAS_H

#include <GraphicsDefs.h>

#include "Region.h"

#include <math.h>

#include <vector>

class BBitmap;

namespace cindral {

struct TextImage;

class Canvas {
public:
	void SetSize(int32_t width, int32_t height);
	void
	SetScale(float scale)
	{
		fScale = scale;
	}
	float
	Scale() const
	{
		return fScale;
	}
	int32_t
	Width() const
	{
		return fWidth;
	}
	int32_t
	Height() const
	{
		return fHeight;
	}
	const uint32_t*
	Pixels() const
	{
		return fPixels.data();
	}
	uint32_t
	PixelAt(int32_t x, int32_t y) const
	{
		return fPixels[(size_t)y * fWidth + x];
	}
	PixelRect
	BoundsRect() const
	{
		return PixelRect(0, 0, fWidth, fHeight);
	}

	// Patterned fill: bits set take `high`, clear ones `low`; in B_OP_OVER
	// (and B_OP_ERASE's inverse) the other colour leaves the pixel alone.
	void Fill(const Region& clip, const PixelRect& rect, rgb_color high, rgb_color low,
		const pattern& p, drawing_mode mode);
	// A line through the pixels between the two, `width` pixels square each.
	void Line(const Region& clip, int32_t x0, int32_t y0, int32_t x1, int32_t y1, rgb_color high,
		rgb_color low, const pattern& p, drawing_mode mode, int32_t width = 1);
	// Text coverage blended in `color`, the image's left top at (x, y).
	void Text(const Region& clip, int32_t x, int32_t y, const TextImage& image, rgb_color color);
	// The source rectangle of the bitmap (its own pixel coordinates) scaled
	// to the destination rectangle: pixel by pixel, or, with `smooth`, each
	// destination pixel the average of the source it covers (for sizes that
	// are no whole multiple, where single pixels would come out doubled).
	void Bitmap(const Region& clip, const BBitmap& bitmap, const PixelRect& source,
		const PixelRect& destination, drawing_mode mode, bool smooth = false);

private:
	void _ColourText(
		const Region& clip, int32_t x, int32_t y, const TextImage& image, uint32_t pixel);
	void _Plot(const Region& clip, int32_t x, int32_t y, uint32_t color);
	void _SmoothBitmap(const Region& clip, const BBitmap& bitmap, const PixelRect& source,
		const PixelRect& destination, drawing_mode mode);

	float fScale = 1;
	int32_t fWidth = 0;
	int32_t fHeight = 0;
	std::vector<uint32_t> fPixels;
};

// The device pixel where logical pixel `edge` starts (edges round to the
// nearest device pixel, so neighbouring areas tile without gaps).
inline int32_t
device_of(int32_t edge, float scale)
{
	if (scale == 1)
		return edge;
	return (int32_t)floorf((float)edge * scale + 0.5f);
}

inline uint32_t
pack_color(rgb_color c)
{
	return ((uint32_t)c.red << 16) | ((uint32_t)c.green << 8) | c.blue;
}

inline rgb_color
unpack_color(uint32_t p)
{
	return make_color((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

} // namespace cindral

#endif
