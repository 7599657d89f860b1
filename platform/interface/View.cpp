// BView: the tree, geometry, focus and hooks. Drawing is in ViewDrawing.cpp,
// how children follow their parent's resize in ViewResizing.cpp.
#include <View.h>

#include <Window.h>

#include "ViewPrivate.h"
#include "WindowPrivate.h"

#include <string.h>

#include <algorithm>

using cindral::WindowInternals;

static inline BView::Private*
P(const BView* view)
{
	return cindral::ViewInternals::P(view);
}

// Gives the view its window, handler and next handler before calling its hook, then descends, so a
// parent's AttachedToWindow runs before its children's. The view must already have a parent,
// because the next handler is chosen from it.
static void
attach_tree(BView* view, BWindow* window)
{
	BView::Private* p = P(view);
	p->window = window;
	window->AddHandler(view);
	// Views directly under the top view pass messages straight to the window; deeper ones pass
	// them to their parent.
	view->SetNextHandler(P(p->parent)->isTopView ? static_cast<BHandler*>(window) : p->parent);
	view->AttachedToWindow();
	// Hooks may add or remove children: walk by index, afresh each step.
	for (size_t i = 0; i < p->children.size(); i++) {
		// A child added by the hook above was already attached by AddChild, since this view's
		// window was set by then; attaching it again would run its hooks twice.
		if (P(p->children[i])->window != window)
			attach_tree(p->children[i], window);
	}
}

// Runs only once the whole subtree is attached, children before parents, so a view's AllAttached
// can count on everything below it being in the window.
static void
all_attached(BView* view)
{
	BView::Private* p = P(view);
	for (size_t i = 0; i < p->children.size(); i++)
		all_attached(p->children[i]);
	view->AllAttached();
}

// Calls the hooks from parent to child and leaves the window pointers in place, so a hook can
// still reach its window; forget_window clears them later.
static void
detach_tree(BView* view)
{
	view->DetachedFromWindow();
	BView::Private* p = P(view);
	for (size_t i = 0; i < p->children.size(); i++)
		detach_tree(p->children[i]);
}

static void
all_detached(BView* view)
{
	BView::Private* p = P(view);
	for (size_t i = 0; i < p->children.size(); i++)
		all_detached(p->children[i]);
	view->AllDetached();
}

// Must follow both detach passes. The window drops its references to each view and its handler
// entry before the view's pointer to the window is cleared.
static void
forget_window(BView* view)
{
	BView::Private* p = P(view);
	for (BView* child : p->children)
		forget_window(child);
	BWindow* window = p->window;
	if (window == NULL)
		return;
	WindowInternals::ForgetView(window, view);
	window->RemoveHandler(view);
	p->window = NULL;
}

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	: BHandler(name),
	  fPrivate(new Private)
{
	fPrivate->frame = frame;
	fPrivate->resizingMode = resizingMode;
	fPrivate->flags = flags;
	fPrivate->font = *be_plain_font;
}

BView::~BView()
{
	// By now the subclass part is destroyed, so detach hooks called on this view reach BView's
	// empty versions, not overrides.
	if (fPrivate->parent != NULL)
		fPrivate->parent->RemoveChild(this);
	// A view owns its children. Each is unlinked before it is deleted, so the child's own
	// destructor finds no parent and does not call back into this list.
	while (!fPrivate->children.empty()) {
		BView* child = fPrivate->children.back();
		RemoveChild(child);
		delete child;
	}
	delete fPrivate;
}

void
BView::AttachedToWindow()
{
}
void
BView::AllAttached()
{
}
void
BView::DetachedFromWindow()
{
}
void
BView::AllDetached()
{
}
void
BView::Draw(BRect)
{
}
void
BView::DrawAfterChildren(BRect)
{
}
void
BView::FrameMoved(BPoint)
{
}
void
BView::FrameResized(float, float)
{
}
void
BView::MouseDown(BPoint)
{
}
void
BView::MouseUp(BPoint)
{
}
void
BView::MouseMoved(BPoint, uint32, const BMessage*)
{
}
// A key no view took goes up the tree, and from the top to the window, so
// that a box can act on Escape for the fields inside it.
void
BView::KeyDown(const char* bytes, int32 numBytes)
{
	if (fPrivate->parent != NULL && !P(fPrivate->parent)->isTopView)
		fPrivate->parent->KeyDown(bytes, numBytes);
	else if (fPrivate->window != NULL)
		cindral::WindowInternals::UnhandledKey(fPrivate->window, bytes, numBytes);
}
void
BView::KeyUp(const char*, int32)
{
}
void
BView::WindowActivated(bool)
{
}

void
BView::MessageReceived(BMessage* message)
{
	// Up the chain: the parent view, and from the top views the window.
	BHandler::MessageReceived(message);
}

void
BView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = fPrivate->frame.Width();
	if (height != NULL)
		*height = fPrivate->frame.Height();
}

void
BView::ResizeToPreferred()
{
	float width;
	float height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void
BView::SetFlags(uint32 flags)
{
	fPrivate->flags = flags;
}

void
BView::SetResizingMode(uint32 mode)
{
	fPrivate->resizingMode = mode;
}

void
BView::MakeFocus(bool focus)
{
	BWindow* window = fPrivate->window;
	if (window == NULL)
		return;
	// A reference to the window's own focus field, so the assignments below change the window
	// directly.
	BView*& current = window->fPrivate->focus;
	if (focus) {
		if (current == this)
			return;
		BView* previous = current;
		// The old focus is told while it still is the focus, so that its
		// own MakeFocus override sees the change and redraws.
		if (previous != NULL)
			previous->MakeFocus(false);
		// The nested MakeFocus(false) normally leaves the field NULL; only now does this view
		// become the focus.
		current = this;
	} else if (current == this) {
		// Only the view that has the focus can give it up; for any other view MakeFocus(false)
		// changes nothing.
		current = NULL;
	}
}

void
BView::AddChild(BView* child, BView* before)
{
	// A child that still has a parent is refused, so it must be removed there before it can be
	// added here.
	if (child == NULL || child == this || P(child)->parent != NULL)
		return;
	std::vector<BView*>& children = fPrivate->children;
	// When `before` is NULL or not a child here, the search ends at end() and the child is
	// appended. With children A and B, passing B gives A, child, B.
	auto place = std::find(children.begin(), children.end(), before);
	children.insert(place, child);
	P(child)->parent = this;
	child->SetNextHandler(fPrivate->isTopView ? NULL : this);
	BWindow* window = fPrivate->window;
	if (window == NULL)
		return;
	// Comes before the hooks, so that one which draws gets clipping that takes the new child into
	// account.
	WindowInternals::GeometryChanged(window);
	attach_tree(child, window);
	all_attached(child);
	child->Invalidate();
}

bool
BView::RemoveChild(BView* child)
{
	if (child == NULL || P(child)->parent != this)
		return false;
	BWindow* window = fPrivate->window;
	if (window != NULL) {
		// Must happen while the child still has its window and place; without a window Invalidate
		// does nothing and its old pixels would stay.
		child->Invalidate();
		detach_tree(child);
		all_detached(child);
		forget_window(child);
		WindowInternals::GeometryChanged(window);
	}
	std::vector<BView*>& children = fPrivate->children;
	// The child is only unlinked, not deleted; from here on the caller owns it.
	children.erase(std::remove(children.begin(), children.end(), child), children.end());
	P(child)->parent = NULL;
	child->SetNextHandler(NULL);
	return true;
}

bool
BView::RemoveSelf()
{
	return fPrivate->parent != NULL && fPrivate->parent->RemoveChild(this);
}

int32
BView::CountChildren() const
{
	return (int32)fPrivate->children.size();
}

BView*
BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= (int32)fPrivate->children.size())
		return NULL;
	return fPrivate->children[index];
}

// Searches depth first and returns the first match: a child's whole subtree is tried before its
// next sibling. The view itself is not compared.
BView*
BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	for (BView* child : fPrivate->children) {
		if (child->Name() != NULL && strcmp(child->Name(), name) == 0)
			return child;
		BView* found = child->FindView(name);
		if (found != NULL)
			return found;
	}
	return NULL;
}

BView*
BView::Parent() const
{
	BView* parent = fPrivate->parent;
	// The window's top view is kept from callers, so a view added directly to a window reports no
	// parent.
	return parent != NULL && !P(parent)->isTopView ? parent : NULL;
}

BWindow*
BView::Window() const
{
	return fPrivate->window;
}

BRect
BView::Frame() const
{
	return fPrivate->frame;
}

BRect
BView::Bounds() const
{
	return BRect(0, 0, fPrivate->frame.Width(), fPrivate->frame.Height());
}

void
BView::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}

void
BView::MoveTo(float x, float y)
{
	BRect& frame = fPrivate->frame;
	if (frame.left == x && frame.top == y)
		return;
	// Marks the old place; the second call, after the frame and the cached geometry have changed,
	// marks the new one.
	Invalidate();
	frame.OffsetTo(x, y);
	if (fPrivate->window != NULL)
		WindowInternals::GeometryChanged(fPrivate->window);
	Invalidate();
	if ((fPrivate->flags & B_FRAME_EVENTS) != 0)
		FrameMoved(frame.LeftTop());
}

void
BView::ResizeBy(float dx, float dy)
{
	if (dx == 0 && dy == 0)
		return;
	BRect& frame = fPrivate->frame;
	Invalidate();
	frame.right += dx;
	frame.bottom += dy;
	// Children take their new frames before this view's FrameResized runs, so the hook sees them
	// already laid out.
	cindral::ViewInternals::ResizeChildren(this, dx, dy);
	if (fPrivate->window != NULL)
		WindowInternals::GeometryChanged(fPrivate->window);
	Invalidate();
	if ((fPrivate->flags & B_FRAME_EVENTS) != 0)
		FrameResized(frame.Width(), frame.Height());
}

void
BView::ResizeTo(float width, float height)
{
	// Turns a size into growth: from a width of 99, asking for 199 gives a dx of 100.
	ResizeBy(width - fPrivate->frame.Width(), height - fPrivate->frame.Height());
}

void
BView::ConvertToParent(BPoint* point) const
{
	point->x += fPrivate->frame.left;
	point->y += fPrivate->frame.top;
}

BPoint
BView::ConvertToParent(BPoint point) const
{
	ConvertToParent(&point);
	return point;
}

void
BView::ConvertFromParent(BPoint* point) const
{
	point->x -= fPrivate->frame.left;
	point->y -= fPrivate->frame.top;
}

BPoint
BView::ConvertFromParent(BPoint point) const
{
	ConvertFromParent(&point);
	return point;
}

// The view's origin in its window (or in its top ancestor when detached).
static BPoint
origin_in_window(const BView* view)
{
	// Sums the frame offsets up to but excluding the top view: a view at (5, 5) inside one at (10,
	// 20) gives (15, 25).
	BPoint origin;
	for (const BView* v = view; v != NULL && !P(v)->isTopView; v = P(v)->parent)
		origin += P(v)->frame.LeftTop();
	return origin;
}

void
BView::ConvertToScreen(BPoint* point) const
{
	*point += origin_in_window(this);
	if (fPrivate->window != NULL)
		*point += fPrivate->window->Frame().LeftTop();
}

BPoint
BView::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}

void
BView::ConvertFromScreen(BPoint* point) const
{
	*point -= origin_in_window(this);
	if (fPrivate->window != NULL)
		*point -= fPrivate->window->Frame().LeftTop();
}

BPoint
BView::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}

BRect
BView::ConvertToScreen(BRect rect) const
{
	return BRect(ConvertToScreen(rect.LeftTop()), ConvertToScreen(rect.RightBottom()));
}

uint32
BView::Flags() const
{
	return fPrivate->flags;
}

uint32
BView::ResizingMode() const
{
	return fPrivate->resizingMode;
}

bool
BView::IsFocus() const
{
	return fPrivate->window != NULL && fPrivate->window->fPrivate->focus == this;
}

bool
BView::IsHidden() const
{
	// A hidden ancestor hides everything below it, and the walk includes the top view.
	for (const BView* v = this; v != NULL; v = P(v)->parent) {
		if (P(v)->hidden)
			return true;
	}
	return false;
}

void
BView::GetMouse(BPoint* location, uint32* buttons, bool)
{
	BPoint where;
	uint32 down = 0;
	// The window reports the position in its own coordinates, so the view's origin is subtracted
	// afterwards. Without a window no buttons are reported down.
	if (fPrivate->window != NULL)
		WindowInternals::GetMouse(fPrivate->window, &where, &down);
	where -= origin_in_window(this);
	if (location != NULL)
		*location = where;
	if (buttons != NULL)
		*buttons = down;
}
