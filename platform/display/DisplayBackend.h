// The one narrow seam between the interface kit and whatever shows its
// windows. The kit draws every window into a pixel buffer of its own and
// hands finished frames to a DisplayWindow; the backend turns the user's
// input into DisplayEvents for the window's DisplayClient. Backends are the
// headless one (HeadlessBackend.h) and the SDL2 module (SdlBackend.h).
//
// This header is shared with the dlopen()ed SDL module, so it holds plain
// types and abstract classes only.
#ifndef CINDRAL_DISPLAY_BACKEND_H
#define CINDRAL_DISPLAY_BACKEND_H

#include <stdint.h>

#include <string>
#include <vector>

namespace cindral {

// Input and window-manager happenings, in the window's content coordinates
// (device pixels from the content area's left top). The same events come from the
// SDL backend and from the test harness.
struct DisplayEvent {
	enum Kind {
		kMouseDown,
		kMouseUp,
		kMouseMoved,
		kKeyDown, // bytes: one UTF-8 character or one of the kit's key codes
		kKeyUp,
		kQuitRequested, // the close box, or SIGTERM
		kMoved,         // x, y: the content's new screen position
		kResized,       // width, height: the content's new size in pixels
		kDrop,          // paths; x, y: where the pointer was
		kActivated,     // active
		kExposed,
		kDragOver, // x, y: a drag from another program is over the window there
		kDragGone, // it left, or was dropped
	};

	Kind kind = kMouseMoved;
	float x = 0;
	float y = 0;
	uint32_t buttons = 0;   // B_PRIMARY_MOUSE_BUTTON...
	uint32_t modifiers = 0; // B_SHIFT_KEY...
	int32_t clicks = 1;
	std::string bytes;
	uint32_t key = 0; // the raw key code of the backend, 0 if none
	// The key of a B_FUNCTION_KEY press of the Menu key, numbered as the
	// kit numbers its keys (B_F1_KEY...); it opens a context menu.
	static constexpr uint32_t kMenuKey = 0x68;
	// The window system's code for the key (X's, evdev's plus 8), 0 if not known.
	uint32_t keycode = 0;
	int32_t width = 0;
	int32_t height = 0;
	bool active = false;
	std::vector<std::string> paths;
};

// Implemented by the kit for every window. Called from the display's own
// thread (or the test's); it must not block on a window's lock.
class DisplayClient {
public:
	virtual ~DisplayClient() { }
	virtual void HandleDisplayEvent(const DisplayEvent& event) = 0;
};

// What the kit asks of a new window: its title, where its content goes and
// how large, its frame, its icon and its parent.
struct DisplayWindowRequest {
	std::string title;
	int32_t x = 0; // content area, screen pixels
	int32_t y = 0;
	int32_t width = 1; // pixels, not the kit's inclusive extents
	int32_t height = 1;
	bool resizable = true;
	bool closable = true;
	bool bordered = true;
	// The application's icon for task bars, iconSize x iconSize pixels of
	// 0xAARRGGBB; empty for none.
	std::vector<uint32_t> icon;
	int32_t iconSize = 0;
	// A dialog of that window: kept above it by the window manager.
	class DisplayWindow* parent = nullptr;
	// A box with no window to be a dialog of (an error a start from a file
	// manager shows): centred on the screen the pointer is on, where the
	// display places windows, instead of at (x, y).
	bool centred = false;
	// The desktop's token for this start (xdg-activation), which the
	// window's first show asks for the focus with, and its launch's id
	// (X11's startup notification), which that show completes; empty for
	// none.
	std::string activationToken;
	std::string startupId;
};

class DisplayWindow {
public:
	virtual ~DisplayWindow() { }
	virtual void SetTitle(const std::string& title) = 0;
	virtual void MoveTo(int32_t x, int32_t y) = 0;
	virtual void ResizeTo(int32_t width, int32_t height) = 0;
	// Sizes in pixels; a user's resize beyond them is clamped by the kit too,
	// since not every window manager honours them.
	virtual void SetSizeLimits(
		int32_t minWidth, int32_t maxWidth, int32_t minHeight, int32_t maxHeight) = 0;
	virtual void Show() = 0;
	virtual void Hide() = 0;
	// Brings the window to the front; `token` is the one the desktop gave
	// the start that asks (Wayland's xdg-activation), `startupId` the
	// launch it was told of (X11's startup notification), or empty.
	virtual void Activate(
		const std::string& token = std::string(), const std::string& startupId = std::string()) = 0;
	// The pointer's shape while it is over the window.
	enum Cursor { kArrowCursor, kTextCursor };
	virtual void SetCursor(Cursor cursor) = 0;
	// Copies a finished frame (0x00RRGGBB pixels, `stride` pixels a row).
	virtual void Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride) = 0;
};

class DisplayBackend {
public:
	virtual ~DisplayBackend() { }
	virtual const char* Name() const = 0;
	// Device pixels to one of the kit's logical pixels: the desktop's
	// scale (DesktopScale.h). Known once the backend is open; all sizes
	// and places the backend takes and gives are device pixels.
	virtual float Scale() const = 0;
	// Whether windows are where the kit puts them and it hears where they
	// go; false where the compositor places them and tells no client
	// (Wayland), so that a window's place on the screen is not known.
	virtual bool
	KnowsPlaces() const
	{
		return true;
	}
	// The window starts hidden, its content at the wanted place and size.
	virtual DisplayWindow* CreateWindow(
		const DisplayWindowRequest& wanted, DisplayClient* client) = 0;
	// Once this returns, the client gets no more events.
	virtual void DestroyWindow(DisplayWindow* window) = 0;
	virtual bool Beep() = 0;
	virtual void SetClipboardText(const std::string& text) = 0;
	virtual std::string ClipboardText() = 0;
	// The files a file manager's Copy put on the clipboard, as local paths;
	// empty when it holds none.
	virtual std::vector<std::string> ClipboardFiles() = 0;
	// The selection a middle click pastes; the last text the user selected.
	virtual void SetPrimarySelectionText(const std::string& text) = 0;
	virtual std::string PrimarySelectionText() = 0;
};

} // namespace cindral

// The SDL module's one exported symbol: starts the display thread and SDL's
// video; on failure returns NULL and says why in `error`. `loaded` (if not
// NULL) is called, from any thread, once SDL has loaded the libraries it
// loads itself; the rest of its start needs no loading.
extern "C" {
typedef cindral::DisplayBackend* (*cindral_display_open_function)(
	std::string* error, void (*loaded)());
}
#define CINDRAL_DISPLAY_OPEN_SYMBOL "cindral_display_sdl_open"

#endif
