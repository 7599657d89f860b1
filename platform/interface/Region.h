// A set of pixel rectangles that do not overlap: the clipping of a view
// (its visible part less its children) and the part of a window that needs
// drawing. Rectangles are half-open here, unlike the kit's BRect.
#ifndef CINDRAL_REGION_H
#define CINDRAL_REGION_H

#include <stdint.h>

#include <vector>

namespace cindral {

struct PixelRect {
	int32_t left = 0;
	int32_t top = 0;
	int32_t right = 0;  // exclusive
	int32_t bottom = 0; // exclusive

	PixelRect() { }
	PixelRect(int32_t l, int32_t t, int32_t r, int32_t b)
		: left(l),
		  top(t),
		  right(r),
		  bottom(b)
	{
	}
	bool
	IsEmpty() const
	{
		return right <= left || bottom <= top;
	}
	PixelRect Intersect(const PixelRect& o) const;
	PixelRect Union(const PixelRect& o) const;
	bool
	Intersects(const PixelRect& o) const
	{
		return !Intersect(o).IsEmpty();
	}
	bool
	operator==(const PixelRect& o) const
	{
		return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
	}
};

class Region {
public:
	Region() { }

	const std::vector<PixelRect>&
	Rects() const
	{
		return fRects;
	}
	bool
	IsEmpty() const
	{
		return fRects.empty();
	}
	void
	MakeEmpty()
	{
		fRects.clear();
	}
	void Set(const PixelRect& rect);
	void IntersectWith(const PixelRect& rect);
	void IntersectWith(const Region& other);
	void Exclude(const PixelRect& rect);
	void Include(const PixelRect& rect);
	PixelRect Frame() const;

private:
	std::vector<PixelRect> fRects;
};

} // namespace cindral

#endif
