// libcindral-display-sdl.so: the SDL2 display. Every SDL video call runs in
// the one display thread this module starts (SDL deadlocks when windows are
// made in one thread while another pumps events). Window threads draw into
// their own buffers and hand frames over with Present(); other requests run
// as commands in the display thread, the callers waiting for them where they
// need an answer. The display thread never waits for a window: it only
// posts messages to them, so no lock order can close a circle.
#include "DesktopScale.h"
#include "DisplayBackend.h"
#include "SdlTranslate.h"
#include "SdlX11.h"

#include <InterfaceDefs.h>

#include <SDL.h>

#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace cindral {

class SdlBackend;

class SdlWindow : public DisplayWindow {
public:
	SdlWindow(SdlBackend* backend, const DisplayWindowSpec& wanted, DisplayClient* client)
		: fBackend(backend),
		  fSpec(wanted),
		  fClient(client)
	{
	}

	void SetTitle(const std::string& title) override;
	void MoveTo(int32_t x, int32_t y) override;
	void ResizeTo(int32_t width, int32_t height) override;
	void SetSizeLimits(
		int32_t minWidth, int32_t maxWidth, int32_t minHeight, int32_t maxHeight) override;
	void Show() override;
	void Hide() override;
	void Activate() override;
	void Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride) override;

	// Display thread only.
	void Create();
	void Destroy();
	bool
	Ring()
	{
		return ring_bell(fWindow);
	}
	void Blit();
	void Settle();
	void ReportMove();
	void
	Deliver(const DisplayEvent& event)
	{
		if (fClient != nullptr)
			fClient->HandleDisplayEvent(event);
	}
	SDL_Window*
	Handle() const
	{
		return fWindow;
	}
	bool
	Closable() const
	{
		return fSpec.closable;
	}
	std::vector<std::string>&
	DropPaths()
	{
		return fDropPaths;
	}

private:
	void _SetIcon();
	void _FitOnScreen();

	SdlBackend* fBackend;
	DisplayWindowSpec fSpec;
	DisplayClient* fClient;
	SDL_Window* fWindow = nullptr;
	std::vector<std::string> fDropPaths;
	// Until the window manager has told its frame's size, a shown window
	// cannot be placed by its content; 0 once placed or given up.
	Uint32 fSettleUntil = 0;
	// Where the kit was last told the content is.
	int fReportedX = 0;
	int fReportedY = 0;

	std::mutex fFrameLock;
	std::vector<uint32_t> fFrame;
	int32_t fFrameWidth = 0;
	int32_t fFrameHeight = 0;
};

class SdlBackend : public DisplayBackend {
public:
	bool Start(std::string* error);

	const char*
	Name() const override
	{
		return "sdl";
	}
	float
	Scale() const override
	{
		return fScale;
	}
	DisplayWindow* CreateWindow(const DisplayWindowSpec& wanted, DisplayClient* client) override;
	void DestroyWindow(DisplayWindow* window) override;
	bool Beep() override;
	void SetClipboardText(const std::string& text) override;
	std::string ClipboardText() override;
	void SetPrimarySelectionText(const std::string& text) override;
	std::string PrimarySelectionText() override;

	// Runs `command` in the display thread; Call waits for it.
	void Post(std::function<void()> command);
	void Call(std::function<void()> command);

private:
	void _Loop(std::promise<std::string>* started);
	void _RunCommands();
	void _Handle(const SDL_Event& event);
	void _HandleWindowEvent(const SDL_WindowEvent& event);
	void _HandleKey(const SDL_KeyboardEvent& event, bool down);
	void _HandleDrop(const SDL_DropEvent& event);
	void _Settle();
	SdlWindow* _Find(Uint32 id);
	SdlWindow* _KeyWindow(Uint32 id);

	std::thread fThread;
	float fScale = 1; // set before Start() returns, never after
	Uint32 fWakeEvent = 0;
	std::mutex fLock;
	std::deque<std::function<void()>> fCommands;
	std::map<Uint32, SdlWindow*> fWindows; // display thread only
};

// The X server's resources (what xrdb loaded), through the Xlib that SDL's
// X11 driver has loaded already, on a connection of its own: SDL shows no
// display of its before a window exists, and the scale is wanted first.
static std::string
x_resources()
{
	void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
	if (xlib == nullptr)
		xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
	if (xlib == nullptr)
		return "";
	typedef void* (*OpenFunction)(const char*);
	typedef char* (*ResourcesFunction)(void*);
	typedef int (*CloseFunction)(void*);
	auto open = reinterpret_cast<OpenFunction>(dlsym(xlib, "XOpenDisplay"));
	auto resources = reinterpret_cast<ResourcesFunction>(dlsym(xlib, "XResourceManagerString"));
	auto close = reinterpret_cast<CloseFunction>(dlsym(xlib, "XCloseDisplay"));
	std::string text;
	void* display =
		open != nullptr && resources != nullptr && close != nullptr ? open(nullptr) : nullptr;
	if (display != nullptr) {
		const char* string = resources(display);
		if (string != nullptr)
			text = string;
		close(display);
	}
	dlclose(xlib);
	return text;
}

void
SdlWindow::Create()
{
	Uint32 flags = SDL_WINDOW_HIDDEN;
	if (fSpec.resizable)
		flags |= SDL_WINDOW_RESIZABLE;
	if (!fSpec.bordered)
		flags |= SDL_WINDOW_BORDERLESS;
	fReportedX = fSpec.x;
	fReportedY = fSpec.y;
	_FitOnScreen();
	fWindow =
		SDL_CreateWindow(fSpec.title.c_str(), fSpec.x, fSpec.y, fSpec.width, fSpec.height, flags);
	if (fWindow == nullptr) {
		fprintf(stderr, "cindral: cannot create a window: %s\n", SDL_GetError());
		return;
	}
	SdlWindow* parent = static_cast<SdlWindow*>(fSpec.parent);
	if (parent != nullptr && parent->Handle() != nullptr)
		SDL_SetWindowModalFor(fWindow, parent->Handle());
	// Created at a point, a window's frame lands there; placed afterwards,
	// its content does, and the kit's frame is the content.
	SDL_SetWindowPosition(fWindow, fSpec.x, fSpec.y);
	_SetIcon();
}

// Becomes _NET_WM_ICON under X, which task bars and window switchers show.
void
SdlWindow::_SetIcon()
{
	int32_t size = fSpec.iconSize;
	if (size <= 0 || fSpec.icon.size() != (size_t)size * size)
		return;
	SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
		fSpec.icon.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
	if (icon == nullptr)
		return;
	SDL_SetWindowIcon(fWindow, icon);
	SDL_FreeSurface(icon);
}

void
SdlWindow::Destroy()
{
	fClient = nullptr;
	if (fWindow != nullptr)
		SDL_DestroyWindow(fWindow);
	fWindow = nullptr;
}

void
SdlWindow::Blit()
{
	if (fWindow == nullptr)
		return;
	SDL_Surface* surface = SDL_GetWindowSurface(fWindow);
	if (surface == nullptr)
		return;
	std::lock_guard<std::mutex> guard(fFrameLock);
	if (fFrame.empty())
		return;
	int32_t width = std::min<int32_t>(fFrameWidth, surface->w);
	int32_t height = std::min<int32_t>(fFrameHeight, surface->h);
	SDL_LockSurface(surface);
	if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
		for (int32_t y = 0; y < height; y++) {
			memcpy(static_cast<uint8_t*>(surface->pixels) + (size_t)y * surface->pitch,
				fFrame.data() + (size_t)y * fFrameWidth, (size_t)width * 4);
		}
	} else {
		SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, fFrame.data(), fFrameWidth * 4,
			surface->format->format, surface->pixels, surface->pitch);
	}
	SDL_UnlockSurface(surface);
	SDL_UpdateWindowSurface(fWindow);
}

void
SdlWindow::SetTitle(const std::string& title)
{
	fBackend->Post([this, title] {
		if (fWindow != nullptr)
			SDL_SetWindowTitle(fWindow, title.c_str());
	});
}

void
SdlWindow::MoveTo(int32_t x, int32_t y)
{
	fBackend->Post([this, x, y] {
		fSpec.x = x;
		fSpec.y = y;
		if (fWindow != nullptr)
			SDL_SetWindowPosition(fWindow, x, y);
	});
}

void
SdlWindow::ResizeTo(int32_t width, int32_t height)
{
	fBackend->Post([this, width, height] {
		if (fWindow != nullptr)
			SDL_SetWindowSize(fWindow, width, height);
	});
}

void
SdlWindow::SetSizeLimits(int32_t minWidth, int32_t maxWidth, int32_t minHeight, int32_t maxHeight)
{
	fBackend->Post([=] {
		if (fWindow == nullptr)
			return;
		SDL_SetWindowMinimumSize(fWindow, std::max(1, minWidth), std::max(1, minHeight));
		SDL_SetWindowMaximumSize(fWindow, std::max(1, maxWidth), std::max(1, maxHeight));
	});
}

void
SdlWindow::Show()
{
	fBackend->Post([this] {
		if (fWindow == nullptr)
			return;
		SDL_ShowWindow(fWindow);
		SDL_SetWindowPosition(fWindow, fSpec.x, fSpec.y);
		fSettleUntil = SDL_GetTicks() + 1000;
		Blit();
	});
}

void
SdlWindow::Settle()
{
	// A window manager places a new window by its frame, where SDL, not
	// knowing the frame yet, put the content: once the frame's size is known
	// the content goes where it belongs. Without a window manager there is
	// no frame and nothing to do.
	if (fSettleUntil == 0 || fWindow == nullptr)
		return;
	int top = 0, left = 0, bottom = 0, right = 0;
	if (SDL_GetWindowBordersSize(fWindow, &top, &left, &bottom, &right) != 0
		|| SDL_TICKS_PASSED(SDL_GetTicks(), fSettleUntil)) {
		fSettleUntil = 0;
		return;
	}
	if (top == 0 && left == 0)
		return;
	fSettleUntil = 0;
	int x = 0, y = 0;
	SDL_GetWindowPosition(fWindow, &x, &y);
	if (x != fSpec.x || y != fSpec.y)
		SDL_SetWindowPosition(fWindow, fSpec.x, fSpec.y);
}

void
SdlWindow::ReportMove()
{
	// SDL drops a move to the place it last asked for itself, so when the
	// window manager first puts the window elsewhere and it is then put
	// back, the way back goes unreported: the place is compared instead.
	if (fWindow == nullptr || fClient == nullptr)
		return;
	int x = 0, y = 0;
	SDL_GetWindowPosition(fWindow, &x, &y);
	if (x == fReportedX && y == fReportedY)
		return;
	fReportedX = x;
	fReportedY = y;
	DisplayEvent out;
	out.kind = DisplayEvent::kMoved;
	out.x = (float)x;
	out.y = (float)y;
	Deliver(out);
}

// A place stored for a screen that is gone, or for a larger one, would
// leave the window where the user cannot reach its title bar: unless a
// strip of its top as high as a title bar and some of its width lies on a
// screen, it goes onto the screen nearest to it.
void
SdlWindow::_FitOnScreen()
{
	const int kTitleBar = 24;
	const int kGrip = std::min(fSpec.width, 48);
	int count = SDL_GetNumVideoDisplays();
	long bestDistance = -1;
	SDL_Rect nearest = {0, 0, 0, 0};
	for (int i = 0; i < count; i++) {
		SDL_Rect screen;
		if (SDL_GetDisplayUsableBounds(i, &screen) != 0 || screen.w <= 0 || screen.h <= 0)
			continue;
		int left = std::max(fSpec.x, screen.x);
		int right = std::min(fSpec.x + fSpec.width, screen.x + screen.w);
		int top = std::max(fSpec.y - kTitleBar, screen.y);
		int bottom = std::min(fSpec.y + kTitleBar, screen.y + screen.h);
		if (right - left >= kGrip && bottom - top >= kTitleBar)
			return;
		long dx =
			std::max({screen.x - (fSpec.x + fSpec.width), fSpec.x - (screen.x + screen.w), 0});
		long dy = std::max({screen.y - fSpec.y, fSpec.y - (screen.y + screen.h), 0});
		long distance = dx * dx + dy * dy;
		if (bestDistance < 0 || distance < bestDistance) {
			bestDistance = distance;
			nearest = screen;
		}
	}
	if (bestDistance < 0)
		return;
	int maxX = nearest.x + std::max(0, nearest.w - fSpec.width);
	int maxY = nearest.y + std::max(kTitleBar, nearest.h - fSpec.height);
	fSpec.x = std::max(nearest.x, std::min(fSpec.x, maxX));
	fSpec.y = std::max(nearest.y + kTitleBar, std::min(fSpec.y, maxY));
}

void
SdlWindow::Hide()
{
	fBackend->Post([this] {
		if (fWindow != nullptr)
			SDL_HideWindow(fWindow);
	});
}

void
SdlWindow::Activate()
{
	fBackend->Post([this] {
		if (fWindow == nullptr)
			return;
		if ((SDL_GetWindowFlags(fWindow) & SDL_WINDOW_MINIMIZED) != 0)
			SDL_RestoreWindow(fWindow);
		SDL_RaiseWindow(fWindow);
	});
}

void
SdlWindow::Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
{
	{
		std::lock_guard<std::mutex> guard(fFrameLock);
		fFrame.resize((size_t)width * height);
		for (int32_t y = 0; y < height; y++) {
			memcpy(
				fFrame.data() + (size_t)y * width, pixels + (size_t)y * stride, (size_t)width * 4);
		}
		fFrameWidth = width;
		fFrameHeight = height;
	}
	fBackend->Post([this] { Blit(); });
}

bool
SdlBackend::Start(std::string* error)
{
	std::promise<std::string> started;
	std::future<std::string> result = started.get_future();
	fThread = std::thread(&SdlBackend::_Loop, this, &started);
	*error = result.get();
	if (!error->empty()) {
		fThread.join();
		return false;
	}
	// The display lives as long as the process.
	fThread.detach();
	return true;
}

namespace {

volatile sig_atomic_t sHangUp = 0;

void
NoteHangUp(int)
{
	sHangUp = 1;
}

// The end of the session (SIGHUP) closes the windows as SIGTERM does, which
// SDL turns into SDL_QUIT, so that the window saves its place; left alone
// it would end the process on the spot. Not where the signal is ignored
// (nohup), nor where SDL was told to leave the signals alone.
void
CatchHangUp()
{
	if (SDL_GetHintBoolean(SDL_HINT_NO_SIGNAL_HANDLERS, SDL_FALSE))
		return;
	struct sigaction old;
	if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
		return;
	struct sigaction action = {};
	action.sa_handler = NoteHangUp;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	sigaction(SIGHUP, &action, nullptr);
}

}

void
SdlBackend::_Loop(std::promise<std::string>* started)
{
	// A window surface in memory: without this SDL starts OpenGL for it,
	// three times slower to the first frame and many times the memory.
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
	// A desktop utility has no business keeping the screen awake, and
	// asking for that costs a start of dbus-launch where no session bus runs.
	SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
	// SDL falls back on drivers that show nothing (a framebuffer console, or
	// nothing at all) where there is no display server; a window nobody
	// can see would leave the program running unnoticed. A driver asked for
	// by name in SDL_VIDEODRIVER is the user's choice.
	const char* asked = getenv("SDL_VIDEODRIVER");
	bool chosen = asked != nullptr && asked[0] != '\0';
	const char* x11 = getenv("DISPLAY");
	const char* wayland = getenv("WAYLAND_DISPLAY");
	if (!chosen && (x11 == nullptr || x11[0] == '\0')
		&& (wayland == nullptr || wayland[0] == '\0')) {
		started->set_value("neither DISPLAY nor WAYLAND_DISPLAY is set");
		return;
	}
	if (SDL_Init(SDL_INIT_VIDEO) != 0) {
		started->set_value(SDL_GetError());
		return;
	}
	const char* driver = SDL_GetCurrentVideoDriver();
	if (!chosen
		&& (driver == nullptr || (strcmp(driver, "x11") != 0 && strcmp(driver, "wayland") != 0))) {
		started->set_value(std::string("no display server, only the video driver ")
			+ (driver != nullptr ? driver : "(none)"));
		SDL_Quit();
		return;
	}
	// On Wayland the compositor scales a window's buffer to the output by
	// itself, and SDL's window surface gives no way to hand it a buffer
	// of more pixels: drawing larger there would be scaled twice.
	bool composited = driver != nullptr && strcmp(driver, "wayland") == 0;
	DesktopSettings settings;
	settings.gdkScale = getenv("GDK_SCALE");
	settings.qtScaleFactor = getenv("QT_SCALE_FACTOR");
	if (driver != nullptr && strcmp(driver, "x11") == 0)
		settings.resources = x_resources();
	fScale = composited ? 1 : desktop_scale(settings);
	fWakeEvent = SDL_RegisterEvents(1);
	SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
	SDL_EventState(SDL_DROPTEXT, SDL_ENABLE);
	CatchHangUp();
	started->set_value("");

	// SDL turns SIGTERM into SDL_QUIT when it pumps events, but the signal
	// lands in any thread and does not wake this one from its wait for the
	// X server: look again every tenth of a second.
	SDL_Event event;
	while (true) {
		bool got = SDL_WaitEventTimeout(&event, 100) != 0;
		if (got && event.type == fWakeEvent)
			_RunCommands();
		else if (got)
			_Handle(event);
		if (sHangUp != 0) {
			sHangUp = 0;
			SDL_Event quit = {};
			quit.type = SDL_QUIT;
			_Handle(quit);
		}
		_Settle();
	}
}

void
SdlBackend::_Settle()
{
	for (auto& entry : fWindows) {
		entry.second->Settle();
		entry.second->ReportMove();
	}
}

bool
SdlBackend::Beep()
{
	bool rang = false;
	Call([this, &rang] {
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

void
SdlBackend::Post(std::function<void()> command)
{
	bool wake;
	{
		std::lock_guard<std::mutex> guard(fLock);
		wake = fCommands.empty();
		fCommands.push_back(std::move(command));
	}
	if (wake) {
		SDL_Event event;
		SDL_zero(event);
		event.type = fWakeEvent;
		SDL_PushEvent(&event);
	}
}

void
SdlBackend::Call(std::function<void()> command)
{
	std::promise<void> done;
	std::future<void> finished = done.get_future();
	Post([&] {
		command();
		done.set_value();
	});
	finished.wait();
}

void
SdlBackend::_RunCommands()
{
	while (true) {
		std::function<void()> command;
		{
			std::lock_guard<std::mutex> guard(fLock);
			if (fCommands.empty())
				return;
			command = std::move(fCommands.front());
			fCommands.pop_front();
		}
		command();
	}
}

DisplayWindow*
SdlBackend::CreateWindow(const DisplayWindowSpec& wanted, DisplayClient* client)
{
	SdlWindow* window = new SdlWindow(this, wanted, client);
	Call([this, window] {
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
	Call([this, window] {
		for (auto i = fWindows.begin(); i != fWindows.end(); ++i) {
			if (i->second == window) {
				fWindows.erase(i);
				break;
			}
		}
		window->Destroy();
	});
	// Commands queued for it before are gone with the Call's turn.
	delete window;
}

void
SdlBackend::SetClipboardText(const std::string& text)
{
	Call([&text] { SDL_SetClipboardText(text.c_str()); });
}

std::string
SdlBackend::ClipboardText()
{
	std::string text;
	Call([&text] {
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
	Post([text] { SDL_SetPrimarySelectionText(text.c_str()); });
}

std::string
SdlBackend::PrimarySelectionText()
{
	std::string text;
	Call([&text] {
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
SdlBackend::_Handle(const SDL_Event& event)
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
				out.x = (float)event.motion.x;
				out.y = (float)event.motion.y;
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
				out.x = (float)event.button.x;
				out.y = (float)event.button.y;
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
				for (size_t i = 0; text[i] != '\0';) {
					size_t length = 1;
					unsigned char lead = (unsigned char)text[i];
					if (lead >= 0xf0)
						length = 4;
					else if (lead >= 0xe0)
						length = 3;
					else if (lead >= 0xc0)
						length = 2;
					out.bytes.assign(text + i, strnlen(text + i, length));
					window->Deliver(out);
					i += out.bytes.size();
				}
			}
			break;
		case SDL_DROPBEGIN:
		case SDL_DROPFILE:
		case SDL_DROPTEXT:
		case SDL_DROPCOMPLETE:
			_HandleDrop(event.drop);
			break;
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
			out.kind = DisplayEvent::kResized;
			out.width = event.data1;
			out.height = event.data2;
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
	out.modifiers = kit_modifiers(event.keysym.mod);
	SDL_Keycode key = event.keysym.sym;
	if (char special = special_key(key)) {
		out.bytes.assign(1, special);
	} else if (key > 0 && key < 128 && key >= ' '
		&& ((event.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0 || !down)) {
		// Text comes as text input; Command keys and releases come here.
		out.bytes.assign(1, (char)key);
	} else {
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
				std::string text(event.file);
				size_t start = 0;
				while (start < text.size()) {
					size_t end = text.find('\n', start);
					if (end == std::string::npos)
						end = text.size();
					std::string path = path_of_uri(text.substr(start, end - start));
					if (!path.empty())
						paths.push_back(path);
					start = end + 1;
				}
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
			out.x = (float)(gx - wx);
			out.y = (float)(gy - wy);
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
cindral_display_sdl_open(std::string* error)
{
	cindral::SdlBackend* backend = new cindral::SdlBackend;
	if (!backend->Start(error)) {
		delete backend;
		return nullptr;
	}
	return backend;
}
