// BBitmap: pixels in memory, drawn into views with DrawBitmap. B_CMAP8
// bitmaps index the system colour map (index 255 is transparent in
// B_OP_OVER); B_RGB32 and B_RGBA32 hold B, G, R, A bytes per pixel.
#ifndef _BITMAP_H
#define _BITMAP_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BBitmap {
public:
	BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews = false,
		bool needsContiguous = false);
	BBitmap(const BBitmap& source);
	virtual ~BBitmap();

	status_t
	InitCheck() const
	{
		return fStatus;
	}
	bool
	IsValid() const
	{
		return fStatus == B_OK;
	}

	void*
	Bits() const
	{
		return fBits;
	}
	int32
	BitsLength() const
	{
		return fLength;
	}
	int32
	BytesPerRow() const
	{
		return fBytesPerRow;
	}
	color_space
	ColorSpace() const
	{
		return fColorSpace;
	}
	BRect
	Bounds() const
	{
		return fBounds;
	}

	// Copies `length` bytes of `data`, taken to be in `colorSpace`, into the
	// bitmap from byte `offset` on, converting to the bitmap's own space.
	void SetBits(const void* data, int32 length, int32 offset, color_space colorSpace);

private:
	BBitmap& operator=(const BBitmap&);

	status_t fStatus;
	BRect fBounds;
	color_space fColorSpace;
	int32 fWidth;
	int32 fHeight;
	int32 fBytesPerRow;
	int32 fLength;
	uint8* fBits;
};

#endif
