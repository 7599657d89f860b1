// BView's drawing state and operations. Every operation draws straight into
// the window's pixel buffer, clipped to the part of the view that shows:
// inside the view and its ancestors, outside its children, and during an
// update inside the part being redrawn. Coordinates are logical; the
// buffer is in device pixels, the canvas's scale of them to a unit.
#include <View.h>

#include <Bitmap.h>
#include <Window.h>

#include "Accessibility.h"
#include "Canvas.h"
#include "TextEngine.h"
#include "ViewPrivate.h"
#include "WindowPrivate.h"

#include <string.h>

using cindral::Canvas;
using cindral::device_of;
using cindral::pixel_of;
using cindral::PixelRect;
using cindral::Region;
using cindral::WindowInternals;

static inline BView::Private*
P(const BView* view)
{
	return cindral::ViewInternals::P(view);
}

// The device pixels that the logical pixels a rectangle covers cover.
static PixelRect
pixel_rect(BRect rect, float ox, float oy, float scale)
{
	// A BRect includes its right and bottom pixels, a PixelRect ends before them, hence the 1: at
	// scale 1, 0 to 9 becomes 0 to 10. It is added before scaling, so that the end of one
	// rectangle and the start of its neighbour scale to the same device pixel, without a gap.
	return PixelRect(device_of(pixel_of(rect.left + ox), scale),
		device_of(pixel_of(rect.top + oy), scale), device_of(pixel_of(rect.right + ox) + 1, scale),
		device_of(pixel_of(rect.bottom + oy) + 1, scale));
}

// Every drawing call passes through here first. It fetches the canvas and brings the view's origin
// and clip up to date; both are kept until the window's generation changes. False means there is
// nothing to draw on: the view has no window, or it or an ancestor is hidden.
bool
cindral::ViewInternals::Prepare(const BView* view, Canvas** canvas)
{
	BView::Private* p = P(view);
	BWindow* window = p->window;
	if (window == NULL || view->IsHidden())
		return false;
	*canvas = WindowInternals::PrepareCanvas(window);
	uint64 generation = WindowInternals::Generation(window);
	if (p->cacheGeneration == generation)
		return true;
	p->cacheGeneration = generation;
	float ox = 0;
	float oy = 0;
	// The sum of the frames' corners up to the top view, whose own frame does not count. An
	// attached view has a top view above it, which ends the walk.
	for (const BView* v = view; !P(v)->isTopView; v = P(v)->parent) {
		ox += P(v)->frame.left;
		oy += P(v)->frame.top;
	}
	p->originX = ox;
	p->originY = oy;
	// Starts with the whole canvas; each step below can only take away from it.
	p->clip.Set((*canvas)->BoundsRect());
	const float scale = (*canvas)->Scale();
	// Inside each ancestor: walk up with the ancestors' own origins.
	float ax = ox;
	float ay = oy;
	for (const BView* v = view; !P(v)->isTopView; v = P(v)->parent) {
		p->clip.IntersectWith(
			pixel_rect(BRect(0, 0, P(v)->frame.Width(), P(v)->frame.Height()), ax, ay, scale));
		// For a view at (10, 10) in a parent at (5, 5), the first round clips at 15 and the
		// second, for the parent, at 5.
		ax -= P(v)->frame.left;
		ay -= P(v)->frame.top;
	}
	for (const BView* child : p->children) {
		// Hidden children leave their area to this view. Direct children are enough, since deeper
		// ones are clipped to them.
		if (!P(child)->hidden)
			p->clip.Exclude(pixel_rect(P(child)->frame, ox, oy, scale));
	}
	// During an update the cached clip includes the update's region, so it holds only for as long
	// as the generation does.
	if (const Region* update = WindowInternals::RenderClip(window))
		p->clip.IntersectWith(*update);
	return true;
}

// Tells the window which device pixels an operation aimed at. The rectangle is not cut to the clip
// and may reach beyond what was painted.
static void
done(const BView* view, const PixelRect& rect)
{
	WindowInternals::DrawingDone(P(view)->window, rect);
}

// Only stores the colour; a view already on screen needs an Invalidate to be redrawn with it.
void
BView::SetViewColor(rgb_color color)
{
	fPrivate->viewColor = color;
}

rgb_color
BView::ViewColor() const
{
	return fPrivate->viewColor;
}

void
BView::SetHighColor(rgb_color color)
{
	fPrivate->highColor = color;
}

void
BView::SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a)
{
	SetHighColor(make_color(r, g, b, a));
}

void
BView::SetLowColor(rgb_color color)
{
	fPrivate->lowColor = color;
}

void
BView::SetDrawingMode(drawing_mode mode)
{
	fPrivate->drawingMode = mode;
}

void
BView::MovePenTo(float x, float y)
{
	fPrivate->pen.Set(x, y);
}

BPoint
BView::PenLocation() const
{
	return fPrivate->pen;
}

void
BView::SetFont(const BFont* font, uint32)
{
	// The whole font is copied, so later changes to the caller's BFont do not reach the view.
	if (font != NULL)
		fPrivate->font = *font;
}

void
BView::GetFont(BFont* font) const
{
	*font = fPrivate->font;
}

void
BView::GetFontHeight(font_height* height) const
{
	fPrivate->font.GetHeight(height);
}

float
BView::StringWidth(const char* string) const
{
	return fPrivate->font.StringWidth(string);
}

float
BView::StringWidth(const char* string, int32 length) const
{
	return fPrivate->font.StringWidth(string, length);
}

void
BView::StrokeLine(BPoint start, BPoint end, const pattern& p)
{
	// Before Prepare can fail, so that the pen moves even when nothing is drawn and a chain of
	// StrokeLine(toPoint) calls keeps its shape.
	fPrivate->pen = end;
	Canvas* canvas;
	if (!cindral::ViewInternals::Prepare(this, &canvas))
		return;
	float ox = fPrivate->originX;
	float oy = fPrivate->originY;
	const float scale = canvas->Scale();
	int32 x0 = pixel_of(start.x + ox);
	int32 y0 = pixel_of(start.y + oy);
	int32 x1 = pixel_of(end.x + ox);
	int32 y1 = pixel_of(end.y + oy);
	// The pixels beyond the first: a pen of 3 gives 2, and a horizontal line on row 5 covers rows
	// 5 to 7.
	int32 extra = (int32)fPrivate->penSize - 1;
	// Thick straight lines grow to the right and down, like a square pen.
	PixelRect area(device_of(std::min(x0, x1), scale), device_of(std::min(y0, y1), scale),
		device_of(std::max(x0, x1) + 1 + extra, scale),
		device_of(std::max(y0, y1) + 1 + extra, scale));
	// Horizontal and vertical lines are plain rectangles, as is a single point, which becomes a
	// square of the pen's size.
	if (x0 == x1 || y0 == y1) {
		canvas->Fill(fPrivate->clip, area, fPrivate->highColor, fPrivate->lowColor, p,
			fPrivate->drawingMode);
	} else {
		// At least one device pixel, however small the scale.
		int32 width = std::max<int32>(1, device_of(extra + 1, scale));
		canvas->Line(fPrivate->clip, device_of(x0, scale), device_of(y0, scale),
			device_of(x1, scale), device_of(y1, scale), fPrivate->highColor, fPrivate->lowColor, p,
			fPrivate->drawingMode, width);
	}
	done(this, area);
}

void
BView::StrokeRect(BRect rect, const pattern& p)
{
	if (!rect.IsValid())
		return;
	// Each StrokeLine moves the pen, so it is put back at the end.
	BPoint pen = fPrivate->pen;
	StrokeLine(rect.LeftTop(), rect.RightTop(), p);
	StrokeLine(rect.RightTop(), rect.RightBottom(), p);
	StrokeLine(rect.RightBottom(), rect.LeftBottom(), p);
	StrokeLine(rect.LeftBottom(), rect.LeftTop(), p);
	fPrivate->pen = pen;
}

void
BView::FillRect(BRect rect, const pattern& p)
{
	if (!rect.IsValid())
		return;
	Canvas* canvas;
	if (!cindral::ViewInternals::Prepare(this, &canvas))
		return;
	PixelRect r = pixel_rect(rect, fPrivate->originX, fPrivate->originY, canvas->Scale());
	canvas->Fill(
		fPrivate->clip, r, fPrivate->highColor, fPrivate->lowColor, p, fPrivate->drawingMode);
	done(this, r);
}

void
BView::DrawString(const char* string, BPoint location)
{
	if (string != NULL)
		DrawString(string, (int32)strlen(string), location);
}

void
BView::DrawString(const char* string)
{
	DrawString(string, fPrivate->pen);
}

void
BView::DrawString(const char* string, int32 length, BPoint location)
{
	if (string == NULL || length <= 0)
		return;
	length = (int32)strnlen(string, length);
	float width = StringWidth(string, length);
	fPrivate->pen.Set(location.x + width, location.y);
	if (cindral::accessibility_listens())
		cindral::accessibility_text_drawn(this, std::string(string, length), location, width);
	Canvas* canvas;
	if (!cindral::ViewInternals::Prepare(this, &canvas))
		return;
	const float scale = canvas->Scale();
	const cindral::TextImage* image =
		cindral::TextEngine::Render(fPrivate->font, string, length, scale);
	if (image == NULL)
		return;
	// The baseline row is the last row of ink of letters without descenders.
	int32 x = device_of(pixel_of(location.x + fPrivate->originX), scale);
	int32 y = device_of(pixel_of(location.y + fPrivate->originY) + 1, scale) - image->ascent;
	canvas->Text(fPrivate->clip, x, y, *image, fPrivate->highColor);
	done(this, PixelRect(x, y, x + image->width, y + image->height));
}

void
BView::DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
{
	if (bitmap == NULL || !srcRect.IsValid() || !dstRect.IsValid())
		return;
	Canvas* canvas;
	if (!cindral::ViewInternals::Prepare(this, &canvas))
		return;
	BRect bounds = bitmap->Bounds();
	PixelRect source = pixel_rect(srcRect, -bounds.left, -bounds.top, 1);
	const float scale = canvas->Scale();
	PixelRect destination = pixel_rect(dstRect, fPrivate->originX, fPrivate->originY, scale);
	int32 sourceWidth = source.right - source.left;
	int32 sourceHeight = source.bottom - source.top;
	PixelRect logical = pixel_rect(dstRect, fPrivate->originX, fPrivate->originY, 1);
	bool smooth = false;
	if (scale != 1 && logical.right - logical.left == sourceWidth
		&& logical.bottom - logical.top == sourceHeight && scale != floorf(scale)) {
		// An icon at its own size at a scale such as 1.5: as large as all
		// else, each pixel the average of what it covers, since whole
		// source pixels would come out one or two pixels wide by turns.
		smooth = true;
	} else if (scale != 1 && logical.right - logical.left == sourceWidth
		&& logical.bottom - logical.top == sourceHeight) {
		// At a whole scale an icon grows by it, its pixels square and sharp,
		// keeping its centre.
		int32 factor = std::max<int32>(1, (int32)ceilf(scale - 0.5f));
		int32 width = sourceWidth * factor;
		int32 height = sourceHeight * factor;
		int32 left = (destination.left + destination.right - width) / 2;
		int32 top = (destination.top + destination.bottom - height) / 2;
		destination = PixelRect(left, top, left + width, top + height);
	}
	canvas->Bitmap(fPrivate->clip, *bitmap, source, destination, fPrivate->drawingMode, smooth);
	done(this, destination);
}

void
BView::DrawBitmap(const BBitmap* bitmap, BRect dstRect)
{
	if (bitmap != NULL)
		DrawBitmap(bitmap, bitmap->Bounds(), dstRect);
}

void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == NULL)
		return;
	BRect bounds = bitmap->Bounds();
	// The bitmap's bounds moved to `where`, so it is drawn at its own size.
	DrawBitmap(bitmap, bounds, bounds.OffsetToCopy(where.x, where.y));
}

// Prepare supplies the origin and scale here and turns away hidden views. It is asked last,
// because it fetches the canvas, which a window never shown should not need.
void
BView::Invalidate(BRect rect)
{
	Canvas* canvas;
	// A hidden window that never appeared has no pixels to keep up to date
	// (and a start with files should not allocate them).
	if (!rect.IsValid() || fPrivate->window == NULL
		|| !WindowInternals::HasBeenShown(fPrivate->window)
		|| !cindral::ViewInternals::Prepare(this, &canvas))
		return;
	// The rectangle goes to the window without being cut to the view's clip, so it also takes in
	// children that lie under it.
	WindowInternals::Invalidate(
		fPrivate->window, pixel_rect(rect, fPrivate->originX, fPrivate->originY, canvas->Scale()));
}

void
BView::Invalidate()
{
	Invalidate(Bounds());
}
