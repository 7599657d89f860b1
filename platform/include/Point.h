// BPoint: a point in floating-point view or screen coordinates.
#ifndef _POINT_H
#define _POINT_H

#include <SupportDefs.h>

// The default point is (0, 0), so an unset BPoint cannot be told from a real one at the origin.
class BRect;

class BPoint {
public:
	float x;
	float y;

	BPoint()
		: x(0),
		  y(0)
	{
	}
	BPoint(float X, float Y)
		: x(X),
		  y(Y)
	{
	}

	void
	Set(float X, float Y)
	{
		x = X;
		y = Y;
	}
	BPoint
	operator+(const BPoint& p) const
	{
		return BPoint(x + p.x, y + p.y);
	}
	BPoint
	operator-(const BPoint& p) const
	{
		return BPoint(x - p.x, y - p.y);
	}
	BPoint&
	operator+=(const BPoint& p)
	{
		x += p.x;
		y += p.y;
		return *this;
	}
	BPoint&
	operator-=(const BPoint& p)
	{
		x -= p.x;
		y -= p.y;
		return *this;
	}
	bool
	operator==(const BPoint& p) const
	{
		// Compares the floats exactly, so points that reached the same place through different
		// rounding can differ, and a NaN coordinate makes a point unequal even to itself.
		return x == p.x && y == p.y;
	}
	bool
	operator!=(const BPoint& p) const
	{
		return !(*this == p);
	}
};

extern const BPoint B_ORIGIN;

#endif
