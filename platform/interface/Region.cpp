/*
 * Keeps an area as a list of half-open rectangles that never overlap. Each cutting operation
 * builds a new list and swaps it in, dropping empty pieces, and Include() relies on Exclude() to
 * keep the list free of overlaps.
 */
#include "Region.h"

#include <algorithm>

namespace cindral {

PixelRect
PixelRect::Intersect(const PixelRect& o) const
{
	// Rectangles that do not meet give an inverted result, such as left 20 and right 10, so
	// callers test IsEmpty().
	return PixelRect(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
		std::min(bottom, o.bottom));
}

PixelRect
PixelRect::Union(const PixelRect& o) const
{
	// An empty rectangle must not count, or its coordinates would stretch the result towards them.
	if (IsEmpty())
		return o;
	if (o.IsEmpty())
		return *this;
	return PixelRect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
		std::max(bottom, o.bottom));
}

void
Region::Set(const PixelRect& rect)
{
	fRects.clear();
	if (!rect.IsEmpty())
		fRects.push_back(rect);
}

void
Region::IntersectWith(const PixelRect& rect)
{
	std::vector<PixelRect> result;
	for (const PixelRect& r : fRects) {
		PixelRect part = r.Intersect(rect);
		if (!part.IsEmpty())
			result.push_back(part);
	}
	fRects.swap(result);
}

void
Region::IntersectWith(const Region& other)
{
	std::vector<PixelRect> result;
	// Both lists are free of overlaps, so the pairwise pieces are too.
	for (const PixelRect& a : fRects) {
		for (const PixelRect& b : other.fRects) {
			PixelRect part = a.Intersect(b);
			if (!part.IsEmpty())
				result.push_back(part);
		}
	}
	fRects.swap(result);
}

void
Region::Exclude(const PixelRect& cut)
{
	if (cut.IsEmpty())
		return;
	std::vector<PixelRect> result;
	for (const PixelRect& r : fRects) {
		// Cutting (20, 30, 60, 70) from (0, 0, 100, 100) leaves (0, 0, 100, 30), (0, 70, 100,
		// 100), (0, 30, 20, 70) and (60, 30, 100, 70).
		PixelRect inner = r.Intersect(cut);
		if (inner.IsEmpty()) {
			result.push_back(r);
			continue;
		}
		// Up to four pieces: above, below, and left and right of the cut.
		if (r.top < inner.top)
			result.push_back(PixelRect(r.left, r.top, r.right, inner.top));
		if (inner.bottom < r.bottom)
			result.push_back(PixelRect(r.left, inner.bottom, r.right, r.bottom));
		if (r.left < inner.left)
			result.push_back(PixelRect(r.left, inner.top, inner.left, inner.bottom));
		if (inner.right < r.right)
			result.push_back(PixelRect(inner.right, inner.top, r.right, inner.bottom));
	}
	fRects.swap(result);
}

void
Region::Include(const PixelRect& rect)
{
	if (rect.IsEmpty())
		return;
	// Removes the part already covered, so appending the whole rectangle creates no overlap.
	Exclude(rect);
	fRects.push_back(rect);
}

PixelRect
Region::Frame() const
{
	PixelRect frame;
	for (const PixelRect& r : fRects)
		frame = frame.Union(r);
	return frame;
}

} // namespace cindral
