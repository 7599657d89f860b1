// The window's message routing: input from the display becomes hook calls
// on the views (mouse to the view under the pointer, keys to the focus),
// after the window's own keys (shortcuts, Tab navigation, Enter for the
// default button) had their turn; drops become B_SIMPLE_DATA for the view
// under the pointer, passed up to the window when no view takes them.
#include <Window.h>

#include <Button.h>
#include <Entry.h>
#include <MenuBar.h>
#include <Message.h>
#include <View.h>

#include "Accessibility.h"
#include "Clipboard.h"
#include "InputState.h"
#include "ViewPrivate.h"
#include "WindowPrivate.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

using cindral::device_of;
using cindral::DisplayEvent;
using cindral::WindowInternals;

namespace cindral {

void
WindowClient::HandleDisplayEvent(const DisplayEvent& event)
{
	BWindow::Private* p = WindowInternals::P(fWindow);
	// The display counts device pixels; the views hear logical coordinates.
	const float scale = p->scale;
	const BPoint where(event.x / scale, event.y / scale);
	BMessage message;
	switch (event.kind) {
		case DisplayEvent::kMouseDown:
		case DisplayEvent::kMouseUp:
		case DisplayEvent::kMouseMoved:
			message.what = event.kind == DisplayEvent::kMouseDown ? B_MOUSE_DOWN
				: event.kind == DisplayEvent::kMouseUp            ? B_MOUSE_UP
																  : B_MOUSE_MOVED;
			message.AddPoint("where", where);
			message.AddInt32("buttons", (int32)event.buttons);
			message.AddInt32("modifiers", (int32)event.modifiers);
			message.AddInt32("clicks", event.clicks);
			{
				std::lock_guard<std::mutex> guard(p->mouseLock);
				p->mouse = where;
				p->buttons = event.buttons;
			}
			break;
		case DisplayEvent::kKeyDown:
		case DisplayEvent::kKeyUp:
			message.what = event.kind == DisplayEvent::kKeyDown ? B_KEY_DOWN : B_KEY_UP;
			message.AddString("bytes", event.bytes.c_str());
			message.AddInt32("key", (int32)event.key);
			if (event.keycode != 0)
				message.AddInt32("cindral:keycode", (int32)event.keycode);
			message.AddInt32("modifiers", (int32)event.modifiers);
			message.AddInt32(
				"raw_char", event.bytes.size() == 1 ? (int32)(uint8)event.bytes[0] : 0);
			InputState::SetModifiers(event.modifiers);
			break;
		case DisplayEvent::kQuitRequested:
			message.what = B_QUIT_REQUESTED;
			break;
		case DisplayEvent::kMoved:
			message.what = B_WINDOW_MOVED;
			message.AddPoint("where", where);
			break;
		case DisplayEvent::kResized:
			message.what = B_WINDOW_RESIZED;
			message.AddInt32("width", (int32)floorf(event.width / scale + 0.5f));
			message.AddInt32("height", (int32)floorf(event.height / scale + 0.5f));
			break;
		case DisplayEvent::kDrop:
			message.what = kMsgDrop;
			message.AddPoint("where", where);
			for (const std::string& path : event.paths)
				message.AddString("path", path.c_str());
			break;
		case DisplayEvent::kActivated:
			message.what = B_WINDOW_ACTIVATED;
			message.AddBool("active", event.active);
			break;
		case DisplayEvent::kExposed:
			// Backends show an exposed window again from its last frame.
			return;
		case DisplayEvent::kDragOver:
			message.what = kMsgDragOver;
			message.AddPoint("where", where);
			break;
		case DisplayEvent::kDragGone:
			message.what = kMsgDragGone;
			break;
	}
	fWindow->PostMessage(&message, fWindow);
}

} // namespace cindral

static BPoint
in_view(BView* view, BPoint where)
{
	BPoint origin;
	for (BView* up = view; !cindral::ViewInternals::P(up)->isTopView;
		 up = cindral::ViewInternals::P(up)->parent) {
		origin += up->Frame().LeftTop();
	}
	return where - origin;
}

// Tree order of the views the keyboard may reach with Tab.
static void
collect_navigable(BView* view, std::vector<BView*>* views)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		if (cindral::ViewInternals::P(child)->hidden)
			continue;
		if ((child->Flags() & B_NAVIGABLE) != 0)
			views->push_back(child);
		collect_navigable(child, views);
	}
}

static bool
in_tree(BView* top, BView* view)
{
	for (int32 i = 0; i < top->CountChildren(); i++) {
		if (top->ChildAt(i) == view || in_tree(top->ChildAt(i), view))
			return true;
	}
	return false;
}

static void
collect_views(BView* view, std::vector<BView*>* views)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		views->push_back(view->ChildAt(i));
		collect_views(view->ChildAt(i), views);
	}
}

// Every view hears of it, as the window does: an open menu closes when
// the user clicks into another program. A view's hook may take others out
// of the window (a menu closing), so each is looked for again first.
static void
tell_views_activated(BWindow::Private* p, bool active)
{
	std::vector<BView*> views;
	collect_views(p->top, &views);
	for (BView* view : views) {
		if (in_tree(p->top, view))
			view->WindowActivated(active);
	}
}

static void
navigate(BWindow::Private* p, bool backwards)
{
	std::vector<BView*> views;
	collect_navigable(p->top, &views);
	if (views.empty())
		return;
	int32 count = (int32)views.size();
	int32 current = -1;
	for (int32 i = 0; i < count; i++) {
		if (views[i] == p->focus)
			current = i;
	}
	int32 next;
	if (current < 0)
		next = backwards ? count - 1 : 0;
	else
		next = (current + (backwards ? count - 1 : 1)) % count;
	views[next]->MakeFocus(true);
}

static bool
handle_shortcut(BWindow* window, BWindow::Private* p, uint32 key, uint32 modifiers)
{
	if ((modifiers & B_COMMAND_KEY) == 0)
		return false;
	uint32 lower = key < 128 ? (uint32)tolower((int)key) : key;
	for (cindral::Shortcut& shortcut : p->shortcuts) {
		if (shortcut.key != lower)
			continue;
		if (((shortcut.modifiers ^ modifiers) & B_SHIFT_KEY) != 0)
			continue;
		BHandler* target = shortcut.target != NULL ? shortcut.target : window;
		window->PostMessage(shortcut.message, target);
		return true;
	}
	return WindowInternals::MenuShortcut(window, key, modifiers);
}

static void
key_down(BWindow* window, BWindow::Private* p, BMessage* message)
{
	const char* bytes = "";
	int32 modifiers = 0;
	message->FindString("bytes", &bytes);
	message->FindInt32("modifiers", &modifiers);
	cindral::InputState::SetModifiers((uint32)modifiers);
	int32 length = (int32)strlen(bytes);
	if (length == 0)
		return;
	uint32 first = (uint8)bytes[0];
	// F10 opens the menu bar, as on other desktops, and closes it again.
	int32 key = 0;
	message->FindInt32("key", &key);
	if (length == 1 && first == B_FUNCTION_KEY && key == B_F10_KEY
		&& (modifiers & (B_COMMAND_KEY | B_SHIFT_KEY)) == 0 && WindowInternals::ToggleMenu(window))
		return;
	// An open menu has the keyboard to itself: Enter chooses in it, Tab
	// and shortcuts wait until it is closed.
	if (p->keyGrab != NULL) {
		p->keyGrab->KeyDown(bytes, length);
		return;
	}
	if (length == 1 && handle_shortcut(window, p, first, (uint32)modifiers))
		return;
	if (length == 1 && first == B_TAB && (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) == 0) {
		navigate(p, (modifiers & B_SHIFT_KEY) != 0);
		return;
	}
	// Enter presses the default button wherever the focus is, except on
	// another button, which Enter presses as on every desktop: Tab to
	// Cancel and Enter must not save.
	if (length == 1 && first == B_ENTER && p->defaultButtonView != NULL
		&& !p->defaultButtonView->IsHidden() && dynamic_cast<BButton*>(p->focus) == NULL) {
		p->defaultButtonView->KeyDown(bytes, length);
		return;
	}
	if (p->focus != NULL)
		p->focus->KeyDown(bytes, length);
	else
		WindowInternals::UnhandledKey(window, bytes, length);
}

// A message with the refs of whichever paths name an entry, as a drop or
// a paste of files hands them over.
static BMessage
refs_of(const std::vector<std::string>& paths)
{
	BMessage data(B_SIMPLE_DATA);
	for (const std::string& path : paths) {
		entry_ref ref;
		if (get_ref_for_path(path.c_str(), &ref) == B_OK)
			data.AddRef("refs", &ref);
	}
	return data;
}

// Ctrl+V where no text field takes it: files copied in a file manager
// reach the window as a drop of them would.
void
WindowInternals::UnhandledKey(BWindow* window, const char* bytes, int32 numBytes)
{
	uint32 modifiers = cindral::InputState::Modifiers();
	if (numBytes != 1 || tolower((unsigned char)bytes[0]) != 'v'
		|| (modifiers & B_COMMAND_KEY) == 0)
		return;
	std::vector<std::string> paths;
	clipboard::GetFiles(&paths);
	if (paths.empty())
		return;
	BMessage data = refs_of(paths);
	window->PostMessage(&data, window);
}

static void
mouse(BWindow* window, BWindow::Private* p, BMessage* message)
{
	BPoint where;
	message->FindPoint("where", &where);
	int32 modifiers = 0;
	if (message->FindInt32("modifiers", &modifiers) == B_OK)
		cindral::InputState::SetModifiers((uint32)modifiers);
	BView* under = window->FindView(where);
	switch (message->what) {
		case B_MOUSE_DOWN:
			p->mouseView = under;
			if (under != NULL)
				under->MouseDown(in_view(under, where));
			break;
		case B_MOUSE_UP:
		{
			BView* target = p->mouseView != NULL ? p->mouseView : under;
			p->mouseView = NULL;
			if (target != NULL)
				target->MouseUp(in_view(target, where));
			break;
		}
		case B_MOUSE_MOVED:
		{
			// While a button is held, the view that took the press follows it.
			if (p->mouseView != NULL) {
				BView* view = p->mouseView;
				BPoint local = in_view(view, where);
				uint32 transit = view->Bounds().Contains(local) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW;
				view->MouseMoved(local, transit, NULL);
				break;
			}
			BView* previous = p->lastMouseMoved;
			p->lastMouseMoved = under;
			// Each view sets its own shape as the pointer moves over it.
			if (previous != under)
				WindowInternals::SetCursor(window, cindral::DisplayWindow::kArrowCursor);
			if (previous != NULL && previous != under)
				previous->MouseMoved(in_view(previous, where), B_EXITED_VIEW, NULL);
			// The exit hook may have removed views: look again.
			if (p->lastMouseMoved == under && under != NULL) {
				under->MouseMoved(in_view(under, where),
					previous == under ? B_INSIDE_VIEW : B_ENTERED_VIEW, NULL);
			}
			break;
		}
	}
}

// A drag from another program: the views under it hear MouseMoved with a
// drag message, as for a drag of the kit's own. What it carries is known
// only at the drop, so the message holds no refs yet.
static void
drag_over(BWindow* window, BWindow::Private* p, BPoint where)
{
	BMessage drag(B_SIMPLE_DATA);
	BView* under = window->FindView(where);
	BView* previous = p->dragView;
	p->dragView = under;
	if (previous != NULL && previous != under)
		previous->MouseMoved(in_view(previous, where), B_EXITED_VIEW, &drag);
	// The exit hook may have removed views: look again.
	if (p->dragView == under && under != NULL) {
		under->MouseMoved(
			in_view(under, where), previous == under ? B_INSIDE_VIEW : B_ENTERED_VIEW, &drag);
	}
}

static void
drag_gone(BWindow::Private* p)
{
	BView* view = p->dragView;
	p->dragView = NULL;
	if (view != NULL) {
		BMessage drag(B_SIMPLE_DATA);
		view->MouseMoved(BPoint(-1, -1), B_EXITED_VIEW, &drag);
	}
}

static void
drop(BWindow* window, BMessage* message)
{
	BPoint where;
	message->FindPoint("where", &where);
	std::vector<std::string> paths;
	const char* path;
	for (int32 i = 0; message->FindString("path", i, &path) == B_OK; i++)
		paths.push_back(path);
	BMessage data = refs_of(paths);
	data._SetDropped(where);
	BView* target = window->FindView(where);
	window->BLooper::DispatchMessage(
		&data, target != NULL ? static_cast<BHandler*>(target) : window);
}

static void
resized(BWindow* window, BWindow::Private* p, BMessage* message)
{
	int32 width = 0;
	int32 height = 0;
	message->FindInt32("width", &width);
	message->FindInt32("height", &height);
	float w = (float)(width - 1);
	float h = (float)(height - 1);
	uint32 flags = p->flags;
	if ((flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) != 0)
		w = p->frame.Width();
	if ((flags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) != 0)
		h = p->frame.Height();
	float oldWidth = p->frame.Width();
	float oldHeight = p->frame.Height();
	window->ResizeTo(w, h);
	// ResizeTo tells the display only of a change; the user's size may have
	// gone past the limits while ours stayed, so put the display right.
	if (p->display != NULL && (p->frame.Width() != w || p->frame.Height() != h)
		&& p->frame.Width() == oldWidth && p->frame.Height() == oldHeight) {
		p->display->ResizeTo(device_of((int32)p->frame.Width() + 1, p->scale),
			device_of((int32)p->frame.Height() + 1, p->scale));
	}
}

static void
sync(BWindow* window, BMessage* message)
{
	void* notify = NULL;
	int64 id = 0;
	// What the messages before it posted in turn (a menu item's invocation,
	// say) comes after it: it waits until the window is idle.
	if (window->IsMessageWaiting()) {
		window->PostMessage(message, window);
		return;
	}
	window->UpdateIfNeeded();
	// The message owns nothing, so one that dies in the queue of a closing
	// window leaks nothing; the waiter looks its id up.
	if (message->FindPointer("notify", &notify) == B_OK && notify != NULL
		&& message->FindInt64("id", &id) == B_OK)
		((void (*)(int64))notify)(id);
}

void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	Private* p = fPrivate;
	bool forWindow = handler == NULL || handler == this;
	switch (forWindow ? message->what : 0) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
			mouse(this, p, message);
			break;
		case B_KEY_DOWN:
			cindral::accessibility_key(message);
			key_down(this, p, message);
			break;
		case B_KEY_UP:
		{
			cindral::accessibility_key(message);
			BView* keys = p->keyGrab != NULL ? p->keyGrab : p->focus;
			if (keys != NULL) {
				const char* bytes = "";
				message->FindString("bytes", &bytes);
				keys->KeyUp(bytes, (int32)strlen(bytes));
			}
			break;
		}
		case B_QUIT_REQUESTED:
			if (QuitRequested()) {
				Quit();
				return;
			}
			break;
		case B_WINDOW_RESIZED:
			resized(this, p, message);
			break;
		case B_WINDOW_MOVED:
		{
			BPoint where;
			message->FindPoint("where", &where);
			if (where != p->frame.LeftTop()) {
				p->frame.OffsetTo(where);
				FrameMoved(where);
			}
			break;
		}
		case B_WINDOW_ACTIVATED:
		{
			bool active = false;
			message->FindBool("active", &active);
			if (active != p->active) {
				p->active = active;
				// The focused view shows its caret or focus frame only while
				// the window is active.
				if (p->focus != NULL)
					p->focus->Invalidate();
				WindowActivated(active);
				tell_views_activated(p, active);
			}
			break;
		}
		case cindral::kMsgDrop:
			drag_gone(p);
			drop(this, message);
			break;
		case cindral::kMsgDragOver:
		{
			BPoint where;
			message->FindPoint("where", &where);
			drag_over(this, p, where);
			break;
		}
		case cindral::kMsgDragGone:
			drag_gone(p);
			break;
		case cindral::kMsgShow:
			if (p->showLevel > 0)
				break;
			WindowInternals::Invalidate(this, cindral::PixelRect(0, 0, 1 << 15, 1 << 15));
			UpdateIfNeeded();
			WindowInternals::OpenDisplay(this);
			UpdateIfNeeded();
			// Before the window appears, so that whoever sees it knows the
			// bus is being looked for.
			cindral::accessibility_start();
			p->display->Show();
			break;
		case cindral::kMsgAccessible:
			cindral::accessibility_perform(this, message);
			break;
		case cindral::kMsgSync:
			sync(this, message);
			break;
		case cindral::kMsgParentGone:
			Quit();
			return;
		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}
	if (!p->quitting) {
		UpdateIfNeeded();
		cindral::accessibility_window_changed(this);
	}
}

void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	AddShortcut(key, modifiers, message, NULL);
}

void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
	if (message == NULL)
		return;
	uint32 lower = key < 128 ? (uint32)tolower((int)key) : key;
	RemoveShortcut(key, modifiers);
	fPrivate->shortcuts.push_back({lower, modifiers | B_COMMAND_KEY, message, target});
}

void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	uint32 lower = key < 128 ? (uint32)tolower((int)key) : key;
	std::vector<cindral::Shortcut>& shortcuts = fPrivate->shortcuts;
	for (size_t i = 0; i < shortcuts.size(); i++) {
		if (shortcuts[i].key == lower
			&& ((shortcuts[i].modifiers ^ modifiers) & B_SHIFT_KEY) == 0) {
			delete shortcuts[i].message;
			shortcuts.erase(shortcuts.begin() + i);
			return;
		}
	}
}
