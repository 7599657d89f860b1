// BRect: left, top, right, bottom as floats. Right and bottom are
// inclusive, so (0, 0, 31, 31) covers 32 x 32 pixels and Width() is 31.
#ifndef _RECT_H
#define _RECT_H

#include <Point.h>

#include <algorithm>

class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// Starts out invalid: right and bottom are one less than left and top, so Width() is -1 and
	// IsValid() is false. (0, 0, 0, 0) would cover one pixel.
	BRect()
		: left(0),
		  top(0),
		  right(-1),
		  bottom(-1)
	{
	}
	BRect(float l, float t, float r, float b)
		: left(l),
		  top(t),
		  right(r),
		  bottom(b)
	{
	}
	BRect(BPoint leftTop, BPoint rightBottom)
		: left(leftTop.x),
		  top(leftTop.y),
		  right(rightBottom.x),
		  bottom(rightBottom.y)
	{
	}

	void
	Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	BPoint
	LeftTop() const
	{
		return BPoint(left, top);
	}
	BPoint
	RightBottom() const
	{
		return BPoint(right, bottom);
	}
	BPoint
	LeftBottom() const
	{
		return BPoint(left, bottom);
	}
	BPoint
	RightTop() const
	{
		return BPoint(right, top);
	}

	float
	Width() const
	{
		return right - left;
	}
	float
	Height() const
	{
		return bottom - top;
	}
	int32
	IntegerWidth() const
	{
		// The cast cuts towards zero: 31.9 gives 31, but -0.5 gives 0, so a slightly invalid
		// rectangle looks one pixel wide here.
		return (int32)(right - left);
	}
	int32
	IntegerHeight() const
	{
		return (int32)(bottom - top);
	}
	bool
	IsValid() const
	{
		return left <= right && top <= bottom;
	}

	void
	OffsetBy(float dx, float dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
	}
	void
	OffsetBy(BPoint p)
	{
		OffsetBy(p.x, p.y);
	}
	void
	OffsetTo(float x, float y)
	{
		// Right and bottom move first because they need the old left and top. Moving (10, 10, 20,
		// 20) to (0, 0) gives right = 20 + (0 - 10) = 10.
		right += x - left;
		bottom += y - top;
		left = x;
		top = y;
	}
	void
	OffsetTo(BPoint p)
	{
		OffsetTo(p.x, p.y);
	}
	BRect
	OffsetByCopy(float dx, float dy) const
	{
		BRect r(*this);
		r.OffsetBy(dx, dy);
		return r;
	}
	BRect
	OffsetToCopy(float x, float y) const
	{
		BRect r(*this);
		r.OffsetTo(x, y);
		return r;
	}
	// Nothing stops the sides from crossing: (0, 0, 9, 9) inset by 5 becomes (5, 5, 4, 4), which
	// is invalid. Negative amounts enlarge the rectangle.
	void
	InsetBy(float dx, float dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
	}
	BRect
	InsetByCopy(float dx, float dy) const
	{
		BRect r(*this);
		r.InsetBy(dx, dy);
		return r;
	}

	bool
	Contains(BPoint p) const
	{
		return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
	}
	bool
	Contains(BRect r) const
	{
		return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
	}
	bool
	Intersects(BRect r) const
	{
		// Touching edges count, as they are inclusive: x ranges 0 to 9 and 9 to 19 share column 9.
		return IsValid() && r.IsValid() && r.left <= right && r.right >= left && r.top <= bottom
			&& r.bottom >= top;
	}
	BRect
	operator&(BRect r) const
	{
		// Rectangles that do not meet give an invalid result, so check IsValid() before using it.
		return BRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
			std::min(bottom, r.bottom));
	}
	BRect
	operator|(BRect r) const
	{
		// Invalid operands are not skipped: a default rectangle joined with (10, 10, 20, 20) gives
		// (0, 0, 20, 20).
		return BRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
			std::max(bottom, r.bottom));
	}
	bool
	operator==(BRect r) const
	{
		return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
	}
	bool
	operator!=(BRect r) const
	{
		return !(*this == r);
	}
};

#endif
