// libcindral-display-sdl.so: the SDL2 display. Every SDL video call runs in
// the one display thread this module starts (SdlDisplayThread). Window
// threads draw into their own buffers and hand frames over with Present();
// other requests run as commands in the display thread, the callers waiting
// for them where they need an answer. The display thread never waits for a
// window: it only posts messages to them, so no lock order can close a circle.
#include "SdlBackend.h"

#include "SdlTranslate.h"
#include "SdlWayland.h"
#include "SdlWindow.h"
#include "SdlX11.h"
#include "SdlX11Selection.h"
#include "Utf8.h"

#include <InterfaceDefs.h>

#include <string.h>

#include <vector>

namespace cindral {

bool
SdlBackend::Start(std::string* error, void (*loaded)())
{
	return fThread.Start(this, error, loaded);
}

bool
SdlBackend::HasWindows() const
{
	return !fWindows.empty();
}

void
SdlBackend::Tick()
{
	for (auto& entry : fWindows) {
		entry.second->Settle();
		entry.second->ReportMove();
	}
	_TakeWaylandDrops();
	_TrackWaylandDrag();
}

SdlWindow*
SdlBackend::_WaylandWindow(wl_surface* surface)
{
	for (auto& entry : fWindows) {
		if (entry.second->WaylandSurface() == surface)
			return entry.second;
	}
	return nullptr;
}

void
SdlBackend::_TakeWaylandDrops()
{
	wl_surface* surface = nullptr;
	float x = 0, y = 0;
	std::string uris;
	while (take_wayland_drop(&surface, &x, &y, &uris)) {
		SdlWindow* window = _WaylandWindow(surface);
		if (window == nullptr)
			continue;
		DisplayEvent out;
		out.kind = DisplayEvent::kDrop;
		out.x = x * window->Unit();
		out.y = y * window->Unit();
		out.paths = paths_of_uri_list(uris);
		if (!out.paths.empty())
			window->Deliver(out);
	}
}

// As on X11, a window is told while files are dragged over it, so that a
// drop target can show that it would take them; once a turn, where the
// drag then is.
void
SdlBackend::_TrackWaylandDrag()
{
	wl_surface* surface = nullptr;
	float x = 0, y = 0;
	SdlWindow* window = wayland_drag(&surface, &x, &y) ? _WaylandWindow(surface) : nullptr;
	DisplayEvent out;
	if (fDragWindow != nullptr && fDragWindow != window) {
		out.kind = DisplayEvent::kDragGone;
		fDragWindow->Deliver(out);
	}
	if (window != nullptr && (window != fDragWindow || x != fDragX || y != fDragY)) {
		out.kind = DisplayEvent::kDragOver;
		out.x = x * window->Unit();
		out.y = y * window->Unit();
		window->Deliver(out);
	}
	fDragWindow = window;
	fDragX = x;
	fDragY = y;
}

bool
SdlBackend::Beep()
{
	bool rang = false;
	fThread.Call([this, &rang] {
		// The bell belongs to the window the user is at; any shown one will
		// do when none has the focus.
		SdlWindow* chosen = nullptr;
		for (auto& entry : fWindows) {
			Uint32 flags = SDL_GetWindowFlags(entry.second->Handle());
			if ((flags & SDL_WINDOW_INPUT_FOCUS) != 0) {
				chosen = entry.second;
				break;
			}
			if (chosen == nullptr && (flags & SDL_WINDOW_SHOWN) != 0)
				chosen = entry.second;
		}
		rang = chosen != nullptr && chosen->Ring();
	});
	return rang;
}

DisplayWindow*
SdlBackend::CreateWindow(const DisplayWindowRequest& wanted, DisplayClient* client)
{
	SdlWindow* window = new SdlWindow(&fThread, wanted, client);
	fThread.Call([this, window] {
		window->Create();
		if (window->Handle() != nullptr)
			fWindows[SDL_GetWindowID(window->Handle())] = window;
	});
	return window;
}

void
SdlBackend::DestroyWindow(DisplayWindow* displayWindow)
{
	SdlWindow* window = static_cast<SdlWindow*>(displayWindow);
	fThread.Call([this, window] {
		for (auto i = fWindows.begin(); i != fWindows.end(); ++i) {
			if (i->second == window) {
				fWindows.erase(i);
				break;
			}
		}
		if (fDragWindow == window)
			fDragWindow = nullptr;
		window->Destroy();
	});
	// Commands queued for it before are gone with the Call's turn.
	delete window;
}

void
SdlBackend::SetClipboardText(const std::string& text)
{
	fThread.Call([&text] { SDL_SetClipboardText(text.c_str()); });
}

std::vector<std::string>
SdlBackend::ClipboardFiles()
{
	bool x11 = false;
	int waylandFiles = -1;
	fThread.Call([&x11, &waylandFiles] {
		const char* driver = SDL_GetCurrentVideoDriver();
		x11 = driver != nullptr && strcmp(driver, "x11") == 0;
		if (driver != nullptr && strcmp(driver, "wayland") == 0)
			waylandFiles = ask_wayland_copied_files();
	});
	// Read in the caller's thread, as X11's on a connection of its own: the
	// display thread goes on answering for the selections this program owns.
	if (waylandFiles >= 0)
		return paths_of_uri_list(read_wayland_copied_files(waylandFiles));
	if (!x11)
		return {};
	return paths_of_uri_list(x11_clipboard_files());
}

std::string
SdlBackend::ClipboardText()
{
	std::string text;
	fThread.Call([&text] {
		char* clip = SDL_GetClipboardText();
		if (clip != nullptr) {
			text = clip;
			SDL_free(clip);
		}
	});
	return text;
}

void
SdlBackend::SetPrimarySelectionText(const std::string& text)
{
	// Selecting is frequent (every Shift+arrow): no need to wait for it.
	fThread.Post([text] { SDL_SetPrimarySelectionText(text.c_str()); });
}

std::string
SdlBackend::PrimarySelectionText()
{
	std::string text;
	fThread.Call([&text] {
		char* selection = SDL_GetPrimarySelectionText();
		if (selection != nullptr) {
			text = selection;
			SDL_free(selection);
		}
	});
	return text;
}

SdlWindow*
SdlBackend::_Find(Uint32 id)
{
	auto found = fWindows.find(id);
	return found != fWindows.end() ? found->second : nullptr;
}

// SDL hands keys to the window it believes has the keyboard, and it gets
// that wrong when a new window takes the focus from another (the old one's
// loss is handled after the new one's gain): on X11 the server is asked.
SdlWindow*
SdlBackend::_KeyWindow(Uint32 id)
{
	SdlWindow* window = _Find(id);
	if (window != nullptr && has_x11_focus(window->Handle()))
		return window;
	for (auto& entry : fWindows) {
		if (has_x11_focus(entry.second->Handle()))
			return entry.second;
	}
	return window;
}

void
SdlBackend::HandleEvent(const SDL_Event& event)
{
	DisplayEvent out;
	switch (event.type) {
		case SDL_QUIT:
			// SIGTERM and the like: every window is asked, as at its close box.
			out.kind = DisplayEvent::kQuitRequested;
			for (auto& entry : fWindows)
				entry.second->Deliver(out);
			break;
		case SDL_WINDOWEVENT:
			_HandleWindowEvent(event.window);
			break;
		case SDL_MOUSEMOTION:
			if (SdlWindow* window = _Find(event.motion.windowID)) {
				out.kind = DisplayEvent::kMouseMoved;
				out.x = event.motion.x * window->Unit();
				out.y = event.motion.y * window->Unit();
				out.buttons = kit_buttons(event.motion.state);
				out.modifiers = kit_modifiers(SDL_GetModState());
				window->Deliver(out);
			}
			break;
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
			if (SdlWindow* window = _Find(event.button.windowID)) {
				out.kind = event.type == SDL_MOUSEBUTTONDOWN ? DisplayEvent::kMouseDown
															 : DisplayEvent::kMouseUp;
				out.x = event.button.x * window->Unit();
				out.y = event.button.y * window->Unit();
				// The state may already hold a release pumped along with
				// the press: the event's own button is what changed.
				Uint32 state = SDL_GetMouseState(nullptr, nullptr);
				if (event.type == SDL_MOUSEBUTTONDOWN)
					state |= SDL_BUTTON(event.button.button);
				else
					state &= ~SDL_BUTTON(event.button.button);
				out.buttons = kit_buttons(state);
				out.clicks = event.button.clicks;
				out.modifiers = kit_modifiers(SDL_GetModState());
				window->Deliver(out);
			}
			break;
		case SDL_KEYDOWN:
		case SDL_KEYUP:
			_HandleKey(event.key, event.type == SDL_KEYDOWN);
			break;
		case SDL_TEXTINPUT:
			if (SdlWindow* window = _KeyWindow(event.text.windowID)) {
				// With Ctrl or Alt down the key went out as a Command key.
				if ((SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) != 0)
					break;
				const char* text = event.text.text;
				out.kind = DisplayEvent::kKeyDown;
				out.modifiers = kit_modifiers(SDL_GetModState());
				// The key that typed it; the rest of a longer text (an input
				// method's) came from no key of its own.
				out.keycode = fTextKeycode;
				fTextKeycode = 0;
				size_t size = strlen(text);
				for (size_t i = 0; i < size; i += out.bytes.size()) {
					out.bytes.assign(text + i, Utf8::Length(text + i, size - i));
					window->Deliver(out);
					out.keycode = 0;
				}
			}
			break;
		case SDL_DROPBEGIN:
		case SDL_DROPFILE:
		case SDL_DROPTEXT:
		case SDL_DROPCOMPLETE:
			_HandleDrop(event.drop);
			break;
		case SDL_SYSWMEVENT:
			_HandleX11(event.syswm.msg);
			break;
	}
}

// A window another client destroyed ends as at its close box, so that the
// program does not stay on without it, and saves its frame. A drag over a
// window is told while it lasts, so that a drop target can show itself.
void
SdlBackend::_HandleX11(const SDL_SysWMmsg* message)
{
	unsigned long handle = 0;
	int x = 0, y = 0;
	X11Happening happening = x11_happening(message, &handle, &x, &y);
	if (happening == kX11Nothing)
		return;
	for (auto& entry : fWindows) {
		if (x11_window_id(entry.second->Handle()) != handle)
			continue;
		DisplayEvent out;
		if (happening == kX11Destroyed) {
			out.kind = DisplayEvent::kQuitRequested;
		} else if (happening == kX11DragOver) {
			int wx = 0, wy = 0;
			SDL_GetWindowPosition(entry.second->Handle(), &wx, &wy);
			out.kind = DisplayEvent::kDragOver;
			out.x = (float)(x - wx);
			out.y = (float)(y - wy);
		} else {
			out.kind = DisplayEvent::kDragGone;
		}
		entry.second->Deliver(out);
		return;
	}
}

void
SdlBackend::_HandleWindowEvent(const SDL_WindowEvent& event)
{
	SdlWindow* window = _Find(event.windowID);
	if (window == nullptr)
		return;
	DisplayEvent out;
	switch (event.event) {
		case SDL_WINDOWEVENT_CLOSE:
			if (!window->Closable())
				return;
			out.kind = DisplayEvent::kQuitRequested;
			break;
		case SDL_WINDOWEVENT_SIZE_CHANGED:
			// In SDL's units, which on Wayland are not pixels.
			out.kind = DisplayEvent::kResized;
			SDL_GetWindowSizeInPixels(window->Handle(), &out.width, &out.height);
			break;
		case SDL_WINDOWEVENT_MOVED:
			window->ReportMove();
			return;
		case SDL_WINDOWEVENT_FOCUS_GAINED:
		case SDL_WINDOWEVENT_FOCUS_LOST:
			out.kind = DisplayEvent::kActivated;
			out.active = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
			break;
		case SDL_WINDOWEVENT_EXPOSED:
		case SDL_WINDOWEVENT_SHOWN:
			window->Blit();
			return;
		case SDL_WINDOWEVENT_LEAVE:
			return;
		default:
			return;
	}
	window->Deliver(out);
}

void
SdlBackend::_HandleKey(const SDL_KeyboardEvent& event, bool down)
{
	SdlWindow* window = _KeyWindow(event.windowID);
	if (window == nullptr)
		return;
	DisplayEvent out;
	out.kind = down ? DisplayEvent::kKeyDown : DisplayEvent::kKeyUp;
	out.key = (uint32_t)event.keysym.scancode;
	out.keycode = x_keycode(event.keysym.scancode);
	out.modifiers = kit_modifiers(event.keysym.mod);
	SDL_Keycode key = event.keysym.sym;
	if (char special = special_key(key)) {
		out.bytes.assign(1, special);
		// A function key is told apart by its number, as the kit counts.
		if (special == B_FUNCTION_KEY)
			out.key = function_key(key);
	} else if (key > 0 && key < 128 && key >= ' '
		&& ((event.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0 || !down)) {
		// Text comes as text input; Command keys and releases come here.
		out.bytes.assign(1, (char)key);
	} else {
		if (down)
			fTextKeycode = out.keycode;
		return;
	}
	window->Deliver(out);
}

void
SdlBackend::_HandleDrop(const SDL_DropEvent& event)
{
	SdlWindow* window = _Find(event.windowID);
	if (window == nullptr) {
		if (event.file != nullptr)
			SDL_free(event.file);
		return;
	}
	std::vector<std::string>& paths = window->DropPaths();
	switch (event.type) {
		case SDL_DROPBEGIN:
			paths.clear();
			break;
		case SDL_DROPFILE:
			if (event.file != nullptr)
				paths.push_back(event.file);
			break;
		case SDL_DROPTEXT:
			// A source that offers text first hands over its URI list.
			if (event.file != nullptr) {
				for (std::string& path : paths_of_uri_list(event.file))
					paths.push_back(path);
			}
			break;
		case SDL_DROPCOMPLETE:
		{
			// Drops carry no position: the pointer's is where it landed.
			int gx = 0, gy = 0, wx = 0, wy = 0;
			SDL_GetGlobalMouseState(&gx, &gy);
			SDL_GetWindowPosition(window->Handle(), &wx, &wy);
			DisplayEvent out;
			out.kind = DisplayEvent::kDrop;
			out.x = (gx - wx) * window->Unit();
			out.y = (gy - wy) * window->Unit();
			out.paths.swap(paths);
			if (!out.paths.empty())
				window->Deliver(out);
			break;
		}
	}
	if (event.file != nullptr)
		SDL_free(event.file);
}

} // namespace cindral

extern "C" __attribute__((visibility("default"))) cindral::DisplayBackend*
cindral_display_sdl_open(std::string* error, void (*loaded)())
{
	cindral::SdlBackend* backend = new cindral::SdlBackend;
	if (!backend->Start(error, loaded)) {
		delete backend;
		return nullptr;
	}
	return backend;
}
