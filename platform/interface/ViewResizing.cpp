// BView's resizing rules: when a view grows, each child's edges follow by
// its resizing mode (B_FOLLOW_LEFT, B_FOLLOW_RIGHT, B_FOLLOW_LEFT_RIGHT,
// B_FOLLOW_H_CENTER and their vertical kin), and so on down the tree.
#include <View.h>

#include "ViewPrivate.h"

// How a child's edges follow its parent's growth by (dx, dy).
static float
edge_shift(uint32 rule, float delta)
{
	switch (rule) {
		case _VIEW_RIGHT_:
		case _VIEW_BOTTOM_:
			return delta;
		case _VIEW_CENTER_:
			return delta / 2;
		default:
			return 0;
	}
}

static void
follow_parent(BView* view, float dx, float dy)
{
	BView::Private* p = cindral::ViewInternals::P(view);
	uint32 mode = p->resizingMode;
	BRect old = p->frame;
	BRect frame = old;
	frame.left += edge_shift((mode >> 12) & 0xf, dx);
	frame.top += edge_shift((mode >> 8) & 0xf, dy);
	frame.right += edge_shift((mode >> 4) & 0xf, dx);
	frame.bottom += edge_shift(mode & 0xf, dy);
	if (frame == old)
		return;
	p->frame = frame;
	float grownX = frame.Width() - old.Width();
	float grownY = frame.Height() - old.Height();
	if (grownX != 0 || grownY != 0)
		cindral::ViewInternals::ResizeChildren(view, grownX, grownY);
	if ((p->flags & B_FRAME_EVENTS) != 0) {
		if (frame.LeftTop() != old.LeftTop())
			view->FrameMoved(frame.LeftTop());
		if (grownX != 0 || grownY != 0)
			view->FrameResized(frame.Width(), frame.Height());
	}
}

namespace cindral {

void
ViewInternals::ResizeChildren(BView* view, float dx, float dy)
{
	BView::Private* p = P(view);
	for (size_t i = 0; i < p->children.size(); i++)
		follow_parent(p->children[i], dx, dy);
}

} // namespace cindral
