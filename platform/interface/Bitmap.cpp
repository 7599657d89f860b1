/*
 * Allocates a bitmap's pixel buffer, copies it and stores a caller's pixels in it, converting
 * between 8-bit and 32-bit layouts. The constructor works out the row length and the buffer; when
 * it fails, fBits stays NULL, and SetBits() then does nothing. SetBits() copies bytes straight
 * across when the layouts match, and otherwise takes each pixel apart into r, g, b and a before
 * writing it in the bitmap's own layout.
 */
#include <Bitmap.h>

#include <stdlib.h>
#include <string.h>

static int32
bytes_per_pixel(color_space space)
{
	// The 0 for other colour spaces doubles as an error value: the constructor refuses such a
	// bitmap and SetBits() ignores such data.
	switch (space) {
		case B_CMAP8:
		case B_GRAY8:
			return 1;
		case B_RGB32:
		case B_RGBA32:
			return 4;
		default:
			return 0;
	}
}

// The closest entry of the colour map, for 32-bit data set into a B_CMAP8
// bitmap. Transparent pixels become the transparent index.
static uint8
index_for(uint8 r, uint8 g, uint8 b, uint8 a)
{
	if (a < 128)
		return B_TRANSPARENT_MAGIC_CMAP8;
	const color_map* map = system_colors();
	int best = 0;
	int bestDistance = 1 << 30;
	// Index 255 is left out of the search. On a tie the lowest index wins, as only a smaller
	// distance replaces the best.
	for (int i = 0; i < 255; i++) {
		const rgb_color& c = map->color_list[i];
		int dr = c.red - r;
		int dg = c.green - g;
		int db = c.blue - b;
		int distance = dr * dr + dg * dg + db * db;
		if (distance < bestDistance) {
			best = i;
			bestDistance = distance;
		}
	}
	return (uint8)best;
}

BBitmap::BBitmap(BRect bounds, color_space colorSpace, bool, bool)
	: fStatus(B_NO_INIT),
	  fBounds(bounds),
	  fColorSpace(colorSpace),
	  fWidth(0),
	  fHeight(0),
	  fBytesPerRow(0),
	  fLength(0),
	  fBits(NULL)
{
	int32 bpp = bytes_per_pixel(colorSpace);
	if (bpp == 0 || !bounds.IsValid()) {
		fStatus = B_BAD_VALUE;
		return;
	}
	// A BRect includes both edges, so one from 0 to 15 is 16 pixels wide.
	fWidth = bounds.IntegerWidth() + 1;
	fHeight = bounds.IntegerHeight() + 1;
	if (fWidth > 1 << 15 || fHeight > 1 << 15) {
		fStatus = B_BAD_VALUE;
		return;
	}
	// Rows padded to four bytes, as the kit's 8-bit bitmaps always were.
	fBytesPerRow = (fWidth * bpp + 3) & ~3;
	fLength = fBytesPerRow * fHeight;
	// Zeroed memory means a new B_RGBA32 bitmap starts fully transparent.
	fBits = static_cast<uint8*>(calloc(1, fLength));
	fStatus = fBits != NULL ? B_OK : B_NO_MEMORY;
}

BBitmap::BBitmap(const BBitmap& source)
	: fStatus(source.fStatus),
	  fBounds(source.fBounds),
	  fColorSpace(source.fColorSpace),
	  fWidth(source.fWidth),
	  fHeight(source.fHeight),
	  fBytesPerRow(source.fBytesPerRow),
	  fLength(source.fLength),
	  fBits(NULL)
{
	// The copy gets a buffer of its own, as both destructors free theirs.
	if (source.fBits != NULL) {
		fBits = static_cast<uint8*>(malloc(fLength));
		if (fBits == NULL)
			fStatus = B_NO_MEMORY;
		else
			memcpy(fBits, source.fBits, fLength);
	}
}

BBitmap::~BBitmap()
{
	free(fBits);
}

void
BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space colorSpace)
{
	if (fBits == NULL || data == NULL || length <= 0 || offset < 0 || offset >= fLength)
		return;
	const uint8* source = static_cast<const uint8*>(data);
	// The two 32-bit layouts share their byte order, so the fourth byte is copied as it is.
	if (colorSpace == fColorSpace
		|| (bytes_per_pixel(colorSpace) == 4 && bytes_per_pixel(fColorSpace) == 4)) {
		int32 count = length < fLength - offset ? length : fLength - offset;
		memcpy(fBits + offset, source, count);
		return;
	}
	// A conversion walks pixels in order, as the data is read row-unaware.
	int32 sourceBpp = bytes_per_pixel(colorSpace);
	int32 targetBpp = bytes_per_pixel(fColorSpace);
	if (sourceBpp == 0)
		return;
	// The offset counts bytes of this bitmap: 8 in a 32-bit one starts at pixel 2.
	int32 pixel = offset / targetBpp;
	// An incomplete pixel at the end is dropped: 10 bytes of 32-bit data give two pixels.
	for (int32 i = 0; i + sourceBpp <= length; i += sourceBpp, pixel++) {
		int32 x = pixel % fWidth;
		int32 y = pixel / fWidth;
		if (y >= fHeight)
			break;
		uint8* target = fBits + y * fBytesPerRow + x * targetBpp;
		uint8 r, g, b, a = 255;
		if (colorSpace == B_CMAP8) {
			if (source[i] == B_TRANSPARENT_MAGIC_CMAP8) {
				r = g = b = 0;
				a = 0;
			} else {
				const rgb_color& c = system_colors()->color_list[source[i]];
				r = c.red;
				g = c.green;
				b = c.blue;
			}
		} else if (colorSpace == B_GRAY8) {
			r = g = b = source[i];
		} else {
			b = source[i];
			g = source[i + 1];
			r = source[i + 2];
			a = colorSpace == B_RGBA32 ? source[i + 3] : 255;
		}
		// Grey weighs red, green and blue 3:6:1, so pure red 255 becomes 76.
		if (targetBpp == 1) {
			*target =
				fColorSpace == B_GRAY8 ? (uint8)((r * 3 + g * 6 + b) / 10) : index_for(r, g, b, a);
		} else {
			target[0] = b;
			target[1] = g;
			target[2] = r;
			target[3] = a;
		}
	}
}
