// The state behind a BView, shared by the view's and the window's sources.
#ifndef CINDRAL_VIEW_PRIVATE_H
#define CINDRAL_VIEW_PRIVATE_H

#include <View.h>

#include "Region.h"

#include <math.h>

#include <string>
#include <utility>
#include <vector>

struct BView::Private {
	BRect frame;
	uint32 resizingMode = 0;
	uint32 flags = 0;
	BView* parent = NULL; // the window's top view for views added to a window
	std::vector<BView*> children;
	BWindow* window = NULL;
	bool isTopView = false; // the window's own root, never seen by the program
	bool hidden = false;

	rgb_color viewColor = {255, 255, 255, 255};
	rgb_color highColor = {0, 0, 0, 255};
	rgb_color lowColor = {255, 255, 255, 255};
	drawing_mode drawingMode = B_OP_COPY;
	BPoint pen;
	float penSize = 1;
	BFont font;

	// Where the view lies in the window, and where it may draw: its visible
	// part less its children's, recomputed when the window's geometry moves on.
	uint64 cacheGeneration = 0;
	float originX = 0;
	float originY = 0;
	cindral::Region clip;

	// The strings the view drew where it is, in its own coordinates: what a
	// screen reader is told it shows. Kept only while one listens.
	std::vector<std::pair<std::string, BRect>> drawnText;
};

namespace cindral {

class Canvas;

struct ViewInternals {
	static BView::Private*
	P(const BView* view)
	{
		return view->fPrivate;
	}
	// Brings the view's origin and clipping up to date; false when the view
	// cannot draw now (not in a window, or hidden).
	static bool Prepare(const BView* view, Canvas** canvas);
	// After the view grew by (dx, dy): its children follow their resizing
	// modes.
	static void ResizeChildren(BView* view, float dx, float dy);
};

// Float view coordinates to pixels: a pixel's integer coordinate is its
// left top, as the inclusive BRect counts them.
inline int32
pixel_of(float value)
{
	return (int32)floorf(value);
}

} // namespace cindral

#endif
