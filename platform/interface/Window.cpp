// BWindow: its life and its place on the display. The redraw of its views
// is in WindowRedraw.cpp, input and message routing in WindowInput.cpp.
#include <Window.h>

#include <Alert.h>
#include <Application.h>
#include <View.h>

#include "Accessibility.h"
#include "ApplicationIcon.h"
#include "Display.h"
#include "LaunchEnvironment.h"
#include "LaunchToken.h"
#include "ViewPrivate.h"
#include "WindowPrivate.h"

#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>

using cindral::device_pixels;
using cindral::Display;
using cindral::PixelRect;
using cindral::WindowInternals;

static const float kLimit = 32768;

// The root of the view tree: covers the window, never seen by the program.
class TopView : public BView {
public:
	TopView(BRect frame)
		: BView(frame, "_top_", B_FOLLOW_ALL_SIDES, 0)
	{
		cindral::ViewInternals::P(this)->isTopView = true;
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	}
};

// A place is kept as exactly as the display gave it (at 1.5, device pixel
// 451 is 300.67), so that it comes back to the same device pixel.
static int32
device_place(float coordinate, float scale)
{
	return (int32)floorf(coordinate * scale + 0.5f);
}

static void
init_window(BWindow* window, BWindow::Private* p, BRect frame, const char* title)
{
	p->frame = frame;
	p->title = title != NULL ? title : "";
	p->top = new TopView(BRect(0, 0, frame.Width(), frame.Height()));
	cindral::ViewInternals::P(p->top)->window = window;
	window->AddHandler(p->top);
	p->top->SetNextHandler(window);
	if (be_app != NULL) {
		be_app->_RegisterWindow(window);
		p->registered = true;
	}
}

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32)
	: BLooper(title),
	  fPrivate(new Private(this))
{
	fPrivate->type = type;
	fPrivate->flags = flags;
	switch (type) {
		case B_MODAL_WINDOW:
			fPrivate->look = B_MODAL_WINDOW_LOOK;
			fPrivate->feel = B_MODAL_APP_WINDOW_FEEL;
			break;
		case B_BORDERED_WINDOW:
			fPrivate->look = B_BORDERED_WINDOW_LOOK;
			break;
		case B_FLOATING_WINDOW:
			fPrivate->look = B_FLOATING_WINDOW_LOOK;
			fPrivate->feel = B_FLOATING_APP_WINDOW_FEEL;
			break;
		case B_DOCUMENT_WINDOW:
			fPrivate->look = B_DOCUMENT_WINDOW_LOOK;
			break;
		default:
			fPrivate->look = B_TITLED_WINDOW_LOOK;
			break;
	}
	init_window(this, fPrivate, frame, title);
}

BWindow::BWindow(
	BRect frame, const char* title, window_look look, window_feel feel, uint32 flags, uint32)
	: BLooper(title),
	  fPrivate(new Private(this))
{
	fPrivate->look = look;
	fPrivate->feel = feel;
	fPrivate->flags = flags;
	fPrivate->type = feel == B_MODAL_APP_WINDOW_FEEL ? B_MODAL_WINDOW : B_TITLED_WINDOW;
	init_window(this, fPrivate, frame, title);
}

// Unregistered before anything else goes: while the application's list
// holds a window, whoever holds the list's lock may still reach it.
static void
leave_display(BWindow* window, BWindow::Private* p)
{
	p->quitting = true;
	cindral::accessibility_window_gone(window);
	if (p->registered && be_app != NULL)
		be_app->_UnregisterWindow(window);
	p->registered = false;
	{
		std::lock_guard<std::mutex> guard(WindowInternals::DialogLock());
		// A dialog goes with its window.
		for (BWindow* dialog : p->dialogs) {
			WindowInternals::P(dialog)->dialogParent = NULL;
			dialog->PostMessage(cindral::kMsgParentGone);
		}
		p->dialogs.clear();
		if (p->dialogParent != NULL) {
			std::vector<BWindow*>& siblings = WindowInternals::P(p->dialogParent)->dialogs;
			siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
			p->dialogParent = NULL;
		}
	}
	if (p->display != NULL) {
		Display::Current()->DestroyWindow(p->display);
		p->display = NULL;
	}
}

BWindow::~BWindow()
{
	leave_display(this, fPrivate);
	BView* top = fPrivate->top;
	while (top->CountChildren() > 0) {
		BView* child = top->ChildAt(top->CountChildren() - 1);
		top->RemoveChild(child);
		delete child;
	}
	RemoveHandler(top);
	delete top;
	for (cindral::Shortcut& shortcut : fPrivate->shortcuts)
		delete shortcut.message;
	delete fPrivate;
}

static cindral::DisplayWindowRequest
display_window_request(BWindow::Private* p)
{
	cindral::DisplayWindowRequest wanted;
	wanted.title = p->title;
	wanted.x = device_place(p->frame.left, p->scale);
	wanted.y = device_place(p->frame.top, p->scale);
	wanted.width = device_pixels(p->frame.Width(), p->scale);
	wanted.height = device_pixels(p->frame.Height(), p->scale);
	wanted.resizable = (p->flags & B_NOT_RESIZABLE) == 0
		&& (p->flags & (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE))
			!= (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE);
	wanted.closable = (p->flags & B_NOT_CLOSABLE) == 0;
	wanted.bordered = p->look != B_NO_BORDER_WINDOW_LOOK;
	wanted.icon = cindral::application_icon(&wanted.iconSize);
	return wanted;
}

// What the window manager is told: the limits, narrowed to the current
// extent along a direction the user may not resize.
static void
sync_display_limits(BWindow::Private* p)
{
	if (p->display == NULL)
		return;
	float minWidth = p->minWidth;
	float maxWidth = p->maxWidth;
	float minHeight = p->minHeight;
	float maxHeight = p->maxHeight;
	bool fixed = (p->flags & B_NOT_RESIZABLE) != 0;
	if (fixed || (p->flags & B_NOT_H_RESIZABLE) != 0)
		minWidth = maxWidth = p->frame.Width();
	if (fixed || (p->flags & B_NOT_V_RESIZABLE) != 0)
		minHeight = maxHeight = p->frame.Height();
	float scale = p->scale;
	p->display->SetSizeLimits(device_pixels(minWidth, scale),
		device_pixels(std::min(maxWidth, kLimit), scale), device_pixels(minHeight, scale),
		device_pixels(std::min(maxHeight, kLimit), scale));
}

static thread_local bool sShowFailed = false;

bool
cindral::WindowInternals::LastShowFailed()
{
	return sShowFailed;
}

void
BWindow::Show()
{
	Lock();
	bool first = !fPrivate->shownOnce;
	fPrivate->shownOnce = true;
	fPrivate->showLevel--;
	bool appears = fPrivate->showLevel == 0;
	Unlock();
	sShowFailed = false;
	if (first && !IsRunning() && Run() < B_OK) {
		// A box's Go() learns of it and returns. Any other window without
		// its thread would never draw or answer: as with no display, the
		// start says so and ends.
		sShowFailed = true;
		if (dynamic_cast<BAlert*>(this) != NULL)
			return;
		fprintf(stderr, "cindral: cannot open a window: no more threads can be started\n");
		fflush(stdout);
		_exit(1);
	}
	// The window appears with its first frame drawn, in its own thread.
	if (appears)
		PostMessage(cindral::kMsgShow, this);
	// Opening the display overlaps with that first drawing; the window's
	// thread waits for it only to hand the frame over. The display module
	// goes first, and the text module, which the drawing needs, is loaded
	// as soon as SDL has loaded what it loads itself (TextFaces.cpp): SDL
	// then connects to the display, most of its start, while the text
	// module loads and the frame is drawn.
	if (first)
		Display::BackendOrExit();
}

namespace cindral {

void
WindowInternals::OpenDisplay(BWindow* window)
{
	BWindow::Private* p = window->fPrivate;
	if (p->display != NULL)
		return;
	// Read while the display may still be opening.
	int32_t iconSize;
	cindral::application_icon(&iconSize);
	DisplayBackend* backend = Display::BackendOrExit();
	// Known from here on: the frame drawn before the display was there is
	// drawn again if the display's scale is not 1.
	p->scale = backend->Scale();
	DisplayWindowRequest wanted = display_window_request(p);
	// Held while the window is made, so that the parent's display window
	// cannot go meanwhile.
	std::lock_guard<std::mutex> guard(DialogLock());
	if (p->dialogParent != NULL)
		wanted.parent = WindowInternals::P(p->dialogParent)->display;
	else
		wanted.centred = p->centred;
	// The first window shown is what the desktop started: it takes the
	// focus with the start's token, which no terminal started later gets.
	LaunchToken::Tokens tokens = LaunchToken::Spend();
	wanted.activationToken = tokens.activation;
	wanted.startupId = tokens.startupId;
	p->display = backend->CreateWindow(wanted, &p->client);
	sync_display_limits(p);
	p->needsPresent = true;
}

} // namespace cindral

void
BWindow::Hide()
{
	Lock();
	fPrivate->showLevel++;
	if (fPrivate->showLevel == 1 && fPrivate->display != NULL)
		fPrivate->display->Hide();
	Unlock();
}

bool
BWindow::IsHidden() const
{
	return fPrivate->showLevel > 0;
}

void
BWindow::Quit()
{
	leave_display(this, fPrivate);
	BLooper::Quit();
}

bool
BWindow::QuitRequested()
{
	return true;
}

void
BWindow::FrameMoved(BPoint)
{
}

void
BWindow::FrameResized(float, float)
{
}

void
BWindow::WindowActivated(bool)
{
}

thread_id
BWindow::Run()
{
	return BLooper::Run();
}

void
BWindow::AddChild(BView* child, BView* before)
{
	fPrivate->top->AddChild(child, before);
}

int32
BWindow::CountChildren() const
{
	return fPrivate->top->CountChildren();
}

BView*
BWindow::ChildAt(int32 index) const
{
	return fPrivate->top->ChildAt(index);
}

BView*
BWindow::FindView(const char* name) const
{
	return fPrivate->top->FindView(name);
}

static BView*
view_at(BView* view, BPoint where)
{
	// Children added later lie on top.
	for (int32 i = view->CountChildren() - 1; i >= 0; i--) {
		BView* child = view->ChildAt(i);
		if (cindral::ViewInternals::P(child)->hidden)
			continue;
		BRect frame = child->Frame();
		BRect area(frame.left, frame.top, frame.right + 1, frame.bottom + 1);
		if (where.x >= area.left && where.x < area.right && where.y >= area.top
			&& where.y < area.bottom) {
			return view_at(child, child->ConvertFromParent(where));
		}
	}
	return view;
}

BView*
BWindow::FindView(BPoint point) const
{
	BView* view = view_at(fPrivate->top, point);
	return view == fPrivate->top ? NULL : view;
}

BView*
BWindow::CurrentFocus() const
{
	return fPrivate->focus;
}

BRect
BWindow::Frame() const
{
	return fPrivate->frame;
}

BRect
BWindow::Bounds() const
{
	return BRect(0, 0, fPrivate->frame.Width(), fPrivate->frame.Height());
}

void
BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fPrivate->frame.left + dx, fPrivate->frame.top + dy);
}

void
BWindow::MoveTo(BPoint point)
{
	MoveTo(point.x, point.y);
}

void
BWindow::MoveTo(float x, float y)
{
	if (fPrivate->frame.left == x && fPrivate->frame.top == y)
		return;
	fPrivate->frame.OffsetTo(x, y);
	if (fPrivate->display != NULL)
		fPrivate->display->MoveTo(
			device_place(x, fPrivate->scale), device_place(y, fPrivate->scale));
	FrameMoved(fPrivate->frame.LeftTop());
}

void
BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fPrivate->frame.Width() + dx, fPrivate->frame.Height() + dy);
}

// Applies a new extent, from the program or the user; returns the one
// that holds after the size limits.
static void
apply_size(BWindow* window, BWindow::Private* p, float width, float height, bool tellDisplay)
{
	width = std::max(p->minWidth, std::min(p->maxWidth, width));
	height = std::max(p->minHeight, std::min(p->maxHeight, height));
	width = std::max(0.0f, width);
	height = std::max(0.0f, height);
	float dx = width - p->frame.Width();
	float dy = height - p->frame.Height();
	if (dx == 0 && dy == 0)
		return;
	p->frame.right = p->frame.left + width;
	p->frame.bottom = p->frame.top + height;
	p->top->ResizeTo(width, height);
	WindowInternals::GeometryChanged(window);
	WindowInternals::Invalidate(
		window, PixelRect(0, 0, device_pixels(width, p->scale), device_pixels(height, p->scale)));
	if (tellDisplay && p->display != NULL)
		p->display->ResizeTo(device_pixels(width, p->scale), device_pixels(height, p->scale));
	sync_display_limits(p);
	window->FrameResized(width, height);
}

void
BWindow::ResizeTo(float width, float height)
{
	apply_size(this, fPrivate, width, height, true);
}

void
BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	if (minWidth > maxWidth || minHeight > maxHeight)
		return;
	fPrivate->minWidth = minWidth;
	fPrivate->maxWidth = maxWidth;
	fPrivate->minHeight = minHeight;
	fPrivate->maxHeight = maxHeight;
	apply_size(this, fPrivate, fPrivate->frame.Width(), fPrivate->frame.Height(), true);
	sync_display_limits(fPrivate);
}

void
BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const
{
	if (minWidth != NULL)
		*minWidth = fPrivate->minWidth;
	if (maxWidth != NULL)
		*maxWidth = fPrivate->maxWidth;
	if (minHeight != NULL)
		*minHeight = fPrivate->minHeight;
	if (maxHeight != NULL)
		*maxHeight = fPrivate->maxHeight;
}

const char*
BWindow::Title() const
{
	return fPrivate->title.c_str();
}

window_type
BWindow::Type() const
{
	return fPrivate->type;
}

uint32
BWindow::Flags() const
{
	return fPrivate->flags;
}

void
BWindow::Activate(bool active)
{
	if (!active || fPrivate->display == NULL)
		return;
	// Brought to the front for a later start (its --settings), with the
	// tokens the desktop gave that start.
	LaunchToken::Tokens tokens = LaunchEnvironment::TakeTokens();
	fPrivate->display->Activate(tokens.activation, tokens.startupId);
}

bool
BWindow::IsActive() const
{
	return fPrivate->active;
}

namespace cindral {

bool
WindowInternals::HasBeenShown(BWindow* window)
{
	return window->fPrivate->shownOnce;
}

void
WindowInternals::ForgetView(BWindow* window, BView* view)
{
	BWindow::Private* p = window->fPrivate;
	if (p->focus == view)
		p->focus = NULL;
	if (p->keyGrab == view)
		p->keyGrab = NULL;
	if (p->mouseView == view)
		p->mouseView = NULL;
	if (p->lastMouseMoved == view) {
		p->lastMouseMoved = NULL;
		// The shape the view gave the pointer goes with it; the view that
		// comes under the pointer next sets its own.
		WindowInternals::SetCursor(window, DisplayWindow::kArrowCursor);
	}
	if (p->dragView == view)
		p->dragView = NULL;
	if (p->defaultButtonView == view) {
		p->defaultButtonView = NULL;
		p->defaultButton = NULL;
	}
	if (p->keyMenuBarView == view) {
		p->keyMenuBarView = NULL;
		p->keyMenuBar = NULL;
	}
	for (Shortcut& shortcut : p->shortcuts) {
		if (shortcut.target == view)
			shortcut.target = NULL;
	}
}

std::mutex&
WindowInternals::DialogLock()
{
	static std::mutex lock;
	return lock;
}

void
WindowInternals::SetDialogParent(BWindow* dialog, BWindow* parent)
{
	std::lock_guard<std::mutex> guard(DialogLock());
	BWindow::Private* p = dialog->fPrivate;
	if (p->dialogParent != NULL) {
		std::vector<BWindow*>& siblings = p->dialogParent->fPrivate->dialogs;
		siblings.erase(std::remove(siblings.begin(), siblings.end(), dialog), siblings.end());
	}
	p->dialogParent = parent;
	if (parent != NULL)
		parent->fPrivate->dialogs.push_back(dialog);
}

void
WindowInternals::GetMouse(BWindow* window, BPoint* where, uint32* buttons)
{
	BWindow::Private* p = window->fPrivate;
	std::lock_guard<std::mutex> guard(p->mouseLock);
	*where = p->mouse;
	*buttons = p->buttons;
}

} // namespace cindral
