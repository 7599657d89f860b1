/*
 * Draws fills, lines, text and bitmaps into one array of 0x00RRGGBB pixels. The area operations
 * cut their target rectangle down to each clip rectangle and the canvas bounds first, so their row
 * loops index fPixels without further checks; sloping lines go through _Plot(), which tests each
 * pixel. Partly covering pixels are mixed by blend(). A pixel is visited once for each clip
 * rectangle that holds it, so blending and inverting rely on clip rectangles that do not overlap.
 */
#include "Canvas.h"

#include <Bitmap.h>

#include "TextEngine.h"

#include <stdlib.h>

#include <algorithm>

namespace cindral {

// (under * (255 - alpha) + over * alpha) / 255, exact at both ends, so
// text over its own colour stays that colour.
static inline uint32_t
blend(uint32_t under, uint32_t over, uint32_t alpha)
{
	if (alpha >= 255)
		return over;
	if (alpha == 0)
		return under;
	// Red and blue share one word, 16 bits apart. The two weights add up to 255, so a channel's
	// sum is at most 65025 and cannot spill into its neighbour.
	uint32_t inverse = 255 - alpha;
	uint32_t rb = (under & 0xff00ff) * inverse + (over & 0xff00ff) * alpha;
	uint32_t g = (under & 0x00ff00) * inverse + (over & 0x00ff00) * alpha;
	// Divides by 255 without a division, as (v + 1 + (v >> 8)) >> 8 in each channel. With 200 over
	// 0 at alpha 128, v is 25600 and the result is 25701 >> 8 = 100.
	rb = (rb + 0x010001 + ((rb >> 8) & 0xff00ff)) >> 8;
	g = (g + 0x000100 + ((g >> 8) & 0x00ff00)) >> 8;
	return (rb & 0xff00ff) | (g & 0x00ff00);
}

void
Canvas::SetSize(int32_t width, int32_t height)
{
	// At least one pixel each way, so the buffer is not empty. A new size drops the old picture:
	// the whole buffer turns white and has to be drawn again.
	fWidth = std::max<int32_t>(width, 1);
	fHeight = std::max<int32_t>(height, 1);
	fPixels.assign((size_t)fWidth * fHeight, 0xffffff);
}

static inline bool
is_solid(const pattern& p, uint8_t value)
{
	for (uint8_t byte : p.data) {
		if (byte != value)
			return false;
	}
	return true;
}

void
Canvas::Fill(const Region& clip, const PixelRect& rect, rgb_color high, rgb_color low,
	const pattern& p, drawing_mode mode)
{
	const uint32_t highPixel = pack_color(high);
	const uint32_t lowPixel = pack_color(low);
	const bool solidHigh = is_solid(p, 0xff);
	const bool solidLow = is_solid(p, 0);
	for (const PixelRect& part : clip.Rects()) {
		PixelRect r = part.Intersect(rect).Intersect(BoundsRect());
		if (r.IsEmpty())
			continue;
		for (int32_t y = r.top; y < r.bottom; y++) {
			uint32_t* row = fPixels.data() + (size_t)y * fWidth;
			// Blending uses the pattern only to choose a colour: all bits clear takes `low` with
			// its alpha, any other pattern `high` with its own.
			if (mode == B_OP_ALPHA) {
				uint32_t alpha = solidLow ? low.alpha : high.alpha;
				uint32_t color = solidLow ? lowPixel : highPixel;
				for (int32_t x = r.left; x < r.right; x++)
					row[x] = blend(row[x], color, alpha);
				continue;
			}
			// Flipping all 24 colour bits is its own inverse, so the same fill done twice restores
			// the pixels.
			if (mode == B_OP_INVERT) {
				for (int32_t x = r.left; x < r.right; x++)
					row[x] ^= 0xffffff;
				continue;
			}
			// An all-clear pattern in B_OP_OVER is kept out of this shortcut, since it must leave
			// the pixels alone; the bit loop below then finds no set bit.
			if (solidHigh || (solidLow && mode != B_OP_OVER)) {
				if (solidLow && mode == B_OP_ERASE)
					continue;
				uint32_t color = solidHigh ? (mode == B_OP_ERASE ? lowPixel : highPixel) : lowPixel;
				std::fill(row + r.left, row + r.right, color);
				continue;
			}
			// The pattern is anchored to the canvas origin and not to the rectangle, so fills side
			// by side join up. Pixel (10, 9) takes byte 1 and tests bit 0x20.
			uint8_t bits = p.data[y & 7];
			for (int32_t x = r.left; x < r.right; x++) {
				bool set = (bits & (0x80 >> (x & 7))) != 0;
				if (mode == B_OP_OVER) {
					if (set)
						row[x] = highPixel;
				} else if (mode == B_OP_ERASE) {
					if (set)
						row[x] = lowPixel;
				} else {
					row[x] = set ? highPixel : lowPixel;
				}
			}
		}
	}
}

void
Canvas::_Plot(const Region& clip, int32_t x, int32_t y, uint32_t color)
{
	for (const PixelRect& r : clip.Rects()) {
		if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
			if (x >= 0 && y >= 0 && x < fWidth && y < fHeight)
				fPixels[(size_t)y * fWidth + x] = color;
			return;
		}
	}
}

void
Canvas::Line(const Region& clip, int32_t x0, int32_t y0, int32_t x1, int32_t y1, rgb_color high,
	rgb_color low, const pattern& p, drawing_mode mode, int32_t width)
{
	// The far edges of a PixelRect are exclusive, hence the added width: from x 3 to 7 at width 1
	// the rectangle ends at 8 and covers five pixels. Equal end points give a single square.
	if (x0 == x1 || y0 == y1) {
		PixelRect r(
			std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + width, std::max(y0, y1) + width);
		Fill(clip, r, high, low, p, mode);
		return;
	}
	uint32_t color = pack_color(is_solid(p, 0) ? low : high);
	// Bresenham's algorithm, with dy kept negative so that one error term serves both axes. From
	// (0, 0) to (4, 2) the error starts at 4 - 2 = 2, and the pixels are (0, 0), (1, 1), (2, 1),
	// (3, 2) and (4, 2).
	int32_t dx = abs(x1 - x0);
	int32_t dy = -abs(y1 - y0);
	int32_t sx = x0 < x1 ? 1 : -1;
	int32_t sy = y0 < y1 ? 1 : -1;
	int32_t error = dx + dy;
	while (true) {
		// The counters dx and dy hide the outer pair only inside these loops; the stepping below
		// uses the outer ones.
		for (int32_t dy = 0; dy < width; dy++) {
			for (int32_t dx = 0; dx < width; dx++)
				_Plot(clip, x0 + dx, y0 + dy, color);
		}
		// Tested after plotting, so the end pixel is drawn too.
		if (x0 == x1 && y0 == y1)
			break;
		// Taken once before both tests, so that a step in x does not sway the decision for y and
		// both can happen together.
		int32_t twice = 2 * error;
		if (twice >= dy) {
			error += dy;
			x0 += sx;
		}
		if (twice <= dx) {
			error += dx;
			y0 += sy;
		}
	}
}

void
Canvas::Text(const Region& clip, int32_t x, int32_t y, const TextImage& image, rgb_color color)
{
	const uint32_t pixel = pack_color(color);
	PixelRect rect(x, y, x + image.width, y + image.height);
	if (!image.colour.empty()) {
		_ColourText(clip, x, y, image, pixel);
		return;
	}
	for (const PixelRect& part : clip.Rects()) {
		PixelRect r = part.Intersect(rect).Intersect(BoundsRect());
		for (int32_t row = r.top; row < r.bottom; row++) {
			uint32_t* target = fPixels.data() + (size_t)row * fWidth;
			// Moved back by x so that canvas columns index it directly: for text at x 20, column
			// 23 reads the row's fourth byte.
			const uint8_t* coverage = image.coverage.data() + (size_t)(row - y) * image.width - x;
			for (int32_t column = r.left; column < r.right; column++) {
				uint32_t alpha = coverage[column];
				if (alpha != 0)
					target[column] = blend(target[column], pixel, alpha);
			}
		}
	}
}

// Text with colour glyphs in it: their premultiplied pixels go over what
// is there, the rest is ink in the pen's colour as usual.
void
Canvas::_ColourText(
	const Region& clip, int32_t x, int32_t y, const TextImage& image, uint32_t pixel)
{
	PixelRect rect(x, y, x + image.width, y + image.height);
	for (const PixelRect& part : clip.Rects()) {
		PixelRect r = part.Intersect(rect).Intersect(BoundsRect());
		for (int32_t row = r.top; row < r.bottom; row++) {
			uint32_t* target = fPixels.data() + (size_t)row * fWidth;
			size_t start = (size_t)(row - y) * image.width - x;
			const uint8_t* coverage = image.coverage.data() + start;
			const uint32_t* colour = image.colour.data() + start;
			for (int32_t column = r.left; column < r.right; column++) {
				uint32_t over = colour[column];
				if (over != 0) {
					// The glyph's channels are already multiplied by its alpha, so only the pixel
					// beneath is scaled. A channel of 128 at alpha 128 over 255 gives 128 + 127 =
					// 255.
					uint32_t keep = 255 - (over >> 24);
					uint32_t under = target[column];
					uint32_t mixed = 0;
					for (int shift = 0; shift < 24; shift += 8) {
						uint32_t value = ((over >> shift) & 0xff)
							+ (((under >> shift) & 0xff) * keep + 127) / 255;
						// The limit keeps a sum above 255 from carrying into the next channel.
						mixed |= std::min<uint32_t>(value, 255) << shift;
					}
					target[column] = mixed;
				} else if (coverage[column] != 0) {
					target[column] = blend(target[column], pixel, coverage[column]);
				}
			}
		}
	}
}

void
Canvas::Bitmap(const Region& clip, const BBitmap& bitmap, const PixelRect& source,
	const PixelRect& destination, drawing_mode mode, bool smooth)
{
	// Past this point both sizes are above zero, which the divisions here and in _SmoothBitmap()
	// need.
	if (source.IsEmpty() || destination.IsEmpty() || bitmap.Bits() == nullptr)
		return;
	if (smooth) {
		_SmoothBitmap(clip, bitmap, source, destination, mode);
		return;
	}
	const int32_t sourceWidth = source.right - source.left;
	const int32_t sourceHeight = source.bottom - source.top;
	const int32_t destinationWidth = destination.right - destination.left;
	const int32_t destinationHeight = destination.bottom - destination.top;
	const color_space space = bitmap.ColorSpace();
	const uint8_t* bits = static_cast<const uint8_t*>(bitmap.Bits());
	const int32_t bytesPerRow = bitmap.BytesPerRow();
	const int32_t bitmapWidth = bitmap.Bounds().IntegerWidth() + 1;
	const int32_t bitmapHeight = bitmap.Bounds().IntegerHeight() + 1;
	const rgb_color* map = system_colors()->color_list;

	for (const PixelRect& part : clip.Rects()) {
		PixelRect r = part.Intersect(destination).Intersect(BoundsRect());
		for (int32_t y = r.top; y < r.bottom; y++) {
			// Maps a row to its source row, rounding down; the product is 64 bits wide so that it
			// cannot overflow. Two source rows drawn six high repeat three times each.
			int32_t sy = source.top
				+ (int32_t)((int64_t)(y - destination.top) * sourceHeight / destinationHeight);
			// The source rectangle may reach beyond the bitmap; target pixels that map outside
			// keep what they had.
			if (sy < 0 || sy >= bitmapHeight)
				continue;
			const uint8_t* sourceRow = bits + (size_t)sy * bytesPerRow;
			uint32_t* target = fPixels.data() + (size_t)y * fWidth;
			for (int32_t x = r.left; x < r.right; x++) {
				int32_t sx = source.left
					+ (int32_t)((int64_t)(x - destination.left) * sourceWidth / destinationWidth);
				if (sx < 0 || sx >= bitmapWidth)
					continue;
				uint32_t pixel;
				uint32_t alpha = 255;
				if (space == B_CMAP8) {
					uint8_t index = sourceRow[sx];
					if (index == B_TRANSPARENT_MAGIC_CMAP8 && mode != B_OP_COPY)
						continue;
					pixel = pack_color(map[index]);
				} else if (space == B_GRAY8) {
					uint8_t v = sourceRow[sx];
					pixel = ((uint32_t)v << 16) | ((uint32_t)v << 8) | v;
				} else {
					const uint8_t* p = sourceRow + sx * 4;
					pixel = ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
					if (space == B_RGBA32)
						alpha = p[3];
					// B_OP_OVER drops only pixels with alpha 0 and paints the others solid.
					// Partial alpha counts in B_OP_ALPHA alone.
					if (mode == B_OP_OVER && space == B_RGBA32 && alpha == 0)
						continue;
				}
				if (mode == B_OP_ALPHA)
					target[x] = blend(target[x], pixel, alpha);
				else
					target[x] = pixel;
			}
		}
	}
}

// One source pixel as colour and coverage: a transparent one (unless
// copied as it is) covers nothing.
static void
source_pixel(const BBitmap& bitmap, int32_t x, int32_t y, drawing_mode mode, uint32_t* pixel,
	uint32_t* alpha)
{
	const uint8_t* row =
		static_cast<const uint8_t*>(bitmap.Bits()) + (size_t)y * bitmap.BytesPerRow();
	*alpha = 255;
	switch (bitmap.ColorSpace()) {
		case B_CMAP8:
			*pixel = pack_color(system_colors()->color_list[row[x]]);
			if (row[x] == B_TRANSPARENT_MAGIC_CMAP8 && mode != B_OP_COPY)
				*alpha = 0;
			break;
		case B_GRAY8:
			*pixel = ((uint32_t)row[x] << 16) | ((uint32_t)row[x] << 8) | row[x];
			break;
		default:
		{
			const uint8_t* p = row + x * 4;
			*pixel = ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
			// Unlike the unsmoothed path, any mode but B_OP_COPY gets the partial alpha here, as
			// _SmoothBitmap() blends its result in each mode.
			if (bitmap.ColorSpace() == B_RGBA32 && mode != B_OP_COPY)
				*alpha = p[3];
			break;
		}
	}
}

void
Canvas::_SmoothBitmap(const Region& clip, const BBitmap& bitmap, const PixelRect& source,
	const PixelRect& destination, drawing_mode mode)
{
	const int32_t bitmapWidth = bitmap.Bounds().IntegerWidth() + 1;
	const int32_t bitmapHeight = bitmap.Bounds().IntegerHeight() + 1;
	// Source pixels to one destination pixel: 30 drawn as 20 gives 1.5, so destination pixel 1
	// covers the source from 1.5 to 3.0, half of pixel 1 and all of pixel 2.
	const double stepX = (double)(source.right - source.left) / (destination.right - destination.left);
	const double stepY = (double)(source.bottom - source.top) / (destination.bottom - destination.top);
	for (const PixelRect& part : clip.Rects()) {
		PixelRect r = part.Intersect(destination).Intersect(BoundsRect());
		for (int32_t y = r.top; y < r.bottom; y++) {
			double top = source.top + (y - destination.top) * stepY;
			double bottom = top + stepY;
			uint32_t* target = fPixels.data() + (size_t)y * fWidth;
			for (int32_t x = r.left; x < r.right; x++) {
				double left = source.left + (x - destination.left) * stepX;
				double right = left + stepX;
				// The colour weighted by coverage and alpha, and the alpha.
				double sum[3] = {0, 0, 0};
				double covered = 0;
				double area = 0;
				for (int32_t sy = (int32_t)top; sy < bottom && sy < bitmapHeight; sy++) {
					// The height of the overlap between this source row and the span, 1 for a row
					// wholly inside; w is the same across.
					double h = std::min(bottom, sy + 1.0) - std::max(top, (double)sy);
					for (int32_t sx = (int32_t)left; sx < right && sx < bitmapWidth; sx++) {
						double w = std::min(right, sx + 1.0) - std::max(left, (double)sx);
						if (sx < 0 || sy < 0 || w <= 0 || h <= 0)
							continue;
						uint32_t pixel, alpha;
						source_pixel(bitmap, sx, sy, mode, &pixel, &alpha);
						double weight = w * h * alpha / 255.0;
						sum[0] += weight * ((pixel >> 16) & 0xff);
						sum[1] += weight * ((pixel >> 8) & 0xff);
						sum[2] += weight * (pixel & 0xff);
						covered += weight;
						area += w * h;
					}
				}
				if (covered <= 0 || area <= 0)
					continue;
				// Divided by the covered weight and not the area, so transparent pixels do not
				// pull the colour towards their own.
				uint32_t color = (uint32_t)(sum[0] / covered + 0.5) << 16
					| (uint32_t)(sum[1] / covered + 0.5) << 8 | (uint32_t)(sum[2] / covered + 0.5);
				// The covered share becomes the alpha: equal parts opaque and transparent give
				// 128. The area counts only source inside the bitmap, so its borders do not fade.
				target[x] = blend(target[x], color, (uint32_t)(255 * covered / area + 0.5));
			}
		}
	}
}

} // namespace cindral
