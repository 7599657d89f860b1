// BWindow's redraw: what is invalid is gathered in device pixels, drawn
// through the view tree into the window's canvas in one pass, and the
// finished frame handed to the display.
#include <Window.h>

#include <View.h>

#include <math.h>

#include "Accessibility.h"
#include "ViewPrivate.h"
#include "WindowPrivate.h"

using cindral::device_pixels;
using cindral::PixelRect;
using cindral::WindowInternals;

// Draws a view, then its children over it, then gives the view its DrawAfterChildren() turn. A
// hidden view, or one that Prepare() refuses, takes its whole subtree out of the pass. An empty
// clip skips only the view's own drawing; its children are still visited.
static void
draw_tree(BView* view)
{
	BView::Private* v = cindral::ViewInternals::P(view);
	cindral::Canvas* canvas;
	if (v->hidden || !cindral::ViewInternals::Prepare(view, &canvas))
		return;
	bool shows = !v->clip.IsEmpty();
	if (shows) {
		if (v->viewColor != B_TRANSPARENT_COLOR) {
			canvas->Fill(
				v->clip, canvas->BoundsRect(), v->viewColor, v->viewColor, B_SOLID_HIGH, B_OP_COPY);
		}
		if ((v->flags & B_WILL_DRAW) != 0) {
			// The clip is in device pixels; Draw() is told the logical
			// pixels that cover it.
			PixelRect area = v->clip.Frame();
			// The clip's right and bottom are exclusive, the logical rect's inclusive, hence the -
			// 1. At scale 1.5, device columns 3 to 10 give floor(2) = 2 and ceil(6.67) - 1 = 6,
			// before the origin is taken off.
			float scale = canvas->Scale();
			BRect update(floorf(area.left / scale) - v->originX, floorf(area.top / scale) - v->originY,
				ceilf(area.right / scale) - 1 - v->originX, ceilf(area.bottom / scale) - 1 - v->originY);
			if (cindral::accessibility_listens() && update.Contains(view->Bounds()))
				v->drawnText.clear();
			view->Draw(update & view->Bounds());
		}
	}
	for (size_t i = 0; i < v->children.size(); i++)
		draw_tree(v->children[i]);
	if (shows && (v->flags & B_WILL_DRAW) != 0)
		view->DrawAfterChildren(view->Bounds());
}

void
BWindow::UpdateIfNeeded()
{
	Private* p = fPrivate;
	if (p->quitting)
		return;
	WindowInternals::PrepareCanvas(this);
	if (!p->update.IsEmpty()) {
		// The pending region is moved out before drawing, so whatever Draw() invalidates is
		// gathered for the next call and not wiped with this one.
		p->renderClip = p->update;
		p->update.MakeEmpty();
		p->rendering = true;
		p->generation++;
		draw_tree(p->top);
		p->rendering = false;
		p->generation++;
		p->needsPresent = true;
	}
	// While the window is hidden or has no display, needsPresent stays set and a later call hands
	// the frame over.
	if (p->needsPresent && p->display != NULL && p->showLevel <= 0) {
		p->needsPresent = false;
		p->display->Present(
			p->canvas.Pixels(), p->canvas.Width(), p->canvas.Height(), p->canvas.Width());
	}
}

namespace cindral {

void
WindowInternals::Invalidate(BWindow* window, const PixelRect& rect)
{
	BWindow::Private* p = window->fPrivate;
	PixelRect r = rect.Intersect(PixelRect(0, 0, device_pixels(p->frame.Width(), p->scale),
		device_pixels(p->frame.Height(), p->scale)));
	if (!r.IsEmpty())
		p->update.Include(r);
}

Canvas*
WindowInternals::PrepareCanvas(BWindow* window)
{
	BWindow::Private* p = window->fPrivate;
	int32 width = device_pixels(p->frame.Width(), p->scale);
	int32 height = device_pixels(p->frame.Height(), p->scale);
	if (p->canvas.Width() != width || p->canvas.Height() != height
		|| p->canvas.Scale() != p->scale) {
		// The old pending region was counted in the old canvas's pixels, so the whole new canvas
		// replaces it. UpdateIfNeeded() therefore calls this before it looks at the region.
		p->canvas.SetSize(width, height);
		p->canvas.SetScale(p->scale);
		p->generation++;
		p->update.Set(PixelRect(0, 0, width, height));
	}
	return &p->canvas;
}

void
WindowInternals::DrawingDone(BWindow* window, const PixelRect&)
{
	// Inside a pass UpdateIfNeeded() sets the flag itself; only drawing done outside one has to
	// ask for a present.
	if (!window->fPrivate->rendering)
		window->fPrivate->needsPresent = true;
}

} // namespace cindral
