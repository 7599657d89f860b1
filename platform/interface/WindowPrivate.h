// The state behind a BWindow, and the kit's own ways into it: the test
// harness, the drawing code and the input path.
#ifndef CINDRAL_WINDOW_PRIVATE_H
#define CINDRAL_WINDOW_PRIVATE_H

#include <Window.h>

#include "Canvas.h"
#include "DisplayBackend.h"
#include "Region.h"

#include <math.h>

#include <mutex>
#include <string>
#include <vector>

class BButton;
class BMenuBar;

namespace cindral {

// Frames and sizes are logical and their extents inclusive; the display
// counts device pixels, the window's scale of them to a logical one.
inline int32
device_pixels(float extent, float scale)
{
	return device_of((int32)floorf(extent + 0.5f) + 1, scale);
}

// Kit-internal message codes of the window's own traffic.
enum {
	kMsgDrop = 0x5F445250,       // '_DRP': paths dropped, before they become refs
	kMsgSync = 0x5F53594E,       // '_SYN': tests wait until everything before is drawn
	kMsgShow = 0x5F53484F,       // '_SHO': the first frame, then the window appears
	kMsgParentGone = 0x5F50474E, // '_PGN': the window this one is a dialog of has gone
	kMsgDragOver = 0x5F44474F,   // '_DGO': a drag of another program is over the window
	kMsgDragGone = 0x5F444747,   // '_DGG': it left the window, or was dropped
};

class WindowClient : public DisplayClient {
public:
	explicit WindowClient(BWindow* window)
		: fWindow(window)
	{
	}
	void HandleDisplayEvent(const DisplayEvent& event) override;

private:
	BWindow* fWindow;
};

struct Shortcut {
	uint32 key;
	uint32 modifiers;
	BMessage* message;
	BHandler* target;
};

} // namespace cindral

struct BWindow::Private {
	explicit Private(BWindow* window)
		: client(window)
	{
	}

	std::string title;
	window_type type = B_TITLED_WINDOW;
	window_look look = B_TITLED_WINDOW_LOOK;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
	uint32 flags = 0;
	BRect frame;
	float minWidth = 0;
	float maxWidth = 32768;
	float minHeight = 0;
	float maxHeight = 32768;

	BView* top = NULL;
	// Device pixels to a logical one; set before the display window is
	// made, read by the display's thread after.
	float scale = 1;
	cindral::Canvas canvas;
	cindral::Region update;
	bool needsPresent = false;
	bool rendering = false;
	cindral::Region renderClip;
	uint64 generation = 1;

	cindral::WindowClient client;
	cindral::DisplayWindow* display = NULL;
	int32 showLevel = 1; // shown when it drops to 0 or below
	bool shownOnce = false;
	bool active = false;
	bool registered = false;
	bool quitting = false;
	// The window this one is a dialog of, and this one's own dialogs; both
	// guarded by WindowInternals::DialogLock().
	BWindow* dialogParent = NULL;
	// Shown centred on the screen: a box with no dialog parent.
	bool centred = false;
	std::vector<BWindow*> dialogs;

	BView* focus = NULL;
	// An open menu takes the keys without taking the focus, so that the
	// focused view and its selection stay as they were.
	BView* keyGrab = NULL;
	BView* mouseView = NULL; // the view that took the mouse-down, while buttons are held
	BView* lastMouseMoved = NULL;
	// The view a drag from another program is over, while it is.
	BView* dragView = NULL;
	cindral::DisplayWindow::Cursor cursor = cindral::DisplayWindow::kArrowCursor;
	BButton* defaultButton = NULL;
	BView* defaultButtonView = NULL;
	BMenuBar* keyMenuBar = NULL;
	BView* keyMenuBarView = NULL;
	std::vector<cindral::Shortcut> shortcuts;

	// Written by the display's thread, read by GetMouse in the window's.
	std::mutex mouseLock;
	BPoint mouse;
	uint32 buttons = 0;
};

namespace cindral {

// What the kit's other parts and the test harness reach in a window.
struct WindowInternals {
	static BWindow::Private*
	P(const BWindow* window)
	{
		return window->fPrivate;
	}
	static DisplayWindow*
	Display(BWindow* window)
	{
		return window->fPrivate->display;
	}
	static const Canvas&
	PixelBuffer(BWindow* window)
	{
		return window->fPrivate->canvas;
	}
	static float
	Scale(const BWindow* window)
	{
		return window->fPrivate->scale;
	}
	static void Invalidate(BWindow* window, const PixelRect& rect);
	static void ForgetView(BWindow* window, BView* view);
	// Whether the calling thread's last Show() found no thread for its
	// window: asked without touching the window, which, had its thread
	// started, may have gone already.
	static bool LastShowFailed();
	static void
	GeometryChanged(BWindow* window)
	{
		window->fPrivate->generation++;
	}
	static uint64
	Generation(BWindow* window)
	{
		return window->fPrivate->generation;
	}
	static Canvas* PrepareCanvas(BWindow* window);
	// Before the first Show() there is nothing to update: the window is
	// drawn whole when it first appears.
	static bool HasBeenShown(BWindow* window);
	static void DrawingDone(BWindow* window, const PixelRect& rect);
	static const Region*
	RenderClip(BWindow* window)
	{
		return window->fPrivate->rendering ? &window->fPrivate->renderClip : NULL;
	}
	static BView*
	TopView(BWindow* window)
	{
		return window->fPrivate->top;
	}
	static void GetMouse(BWindow* window, BPoint* where, uint32* buttons);
	// Creates the window on the display, at the first Show.
	static void OpenDisplay(BWindow* window);
	// Makes `dialog` a dialog of `parent`: kept above it, and gone with it.
	static void SetDialogParent(BWindow* dialog, BWindow* parent);
	static void
	CentreOnScreen(BWindow* window)
	{
		window->fPrivate->centred = true;
	}
	static std::mutex& DialogLock();
	static void
	SetFlags(BWindow* window, uint32 flags)
	{
		window->fPrivate->flags = flags;
	}
	static void
	GrabKeys(BWindow* window, BView* view)
	{
		window->fPrivate->keyGrab = view;
	}
	// Offers a Command-key press to the key menu bar.
	static bool MenuShortcut(BWindow* window, uint32 key, uint32 modifiers);
	// The menu key: opens or closes the key menu bar's first menu; false
	// when the window has no menu bar.
	static bool ToggleMenu(BWindow* window);
	// The pointer's shape over the window; the display hears of changes only.
	static void SetCursor(BWindow* window, DisplayWindow::Cursor cursor);
	// A key that no view took, or that came while no view had the focus.
	static void UnhandledKey(BWindow* window, const char* bytes, int32 numBytes);
};

} // namespace cindral

#endif
