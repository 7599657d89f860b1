#include "SdlWindow.h"

#include "SdlDisplayThread.h"
#include "SdlWayland.h"
#include "SdlX11.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

namespace cindral {

// On Wayland SDL measures windows in the compositor's logical units and
// the buffer has the output's scale more pixels; the kit, as on X11, deals
// in pixels.
void
SdlWindow::Create()
{
	Uint32 flags = SDL_WINDOW_HIDDEN | fThread->WindowFlags();
	if (fWanted.resizable)
		flags |= SDL_WINDOW_RESIZABLE;
	if (!fWanted.bordered)
		flags |= SDL_WINDOW_BORDERLESS;
	fReportedX = fWanted.x;
	fReportedY = fWanted.y;
	fUnit = fThread->Composited() ? fThread->Scale() : 1;
	if (fUnit != 1)
		flags |= SDL_WINDOW_ALLOW_HIGHDPI;
	else if (!fThread->Composited())
		_FitOnScreen();
	if (fWanted.centred && !fThread->Composited())
		_CentreOnScreen();
	// A box is a dialog to an X window manager: no task-bar entry of its
	// own, nor minimise and maximise buttons. SDL marks every window
	// normal, which would override the rule that a transient is a dialog.
	bool dialog = fWanted.parent != nullptr || fWanted.centred;
	if (dialog)
		SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
	fWindow = SDL_CreateWindow(fWanted.title.c_str(), fWanted.x, fWanted.y,
		_Logical(fWanted.width), _Logical(fWanted.height), flags);
	if (dialog)
		SDL_ResetHint(SDL_HINT_X11_WINDOW_TYPE);
	if (fWindow == nullptr) {
		fprintf(stderr, "cindral: cannot create a window: %s\n", SDL_GetError());
		return;
	}
	if (fThread->Composited()) {
		fWayland = SdlWaylandSurface::For(fWindow);
		if (fWayland == nullptr) {
			fprintf(stderr, "cindral: cannot draw a window: the Wayland compositor %s\n",
				"offers no shared memory for it");
			fflush(stderr);
			_exit(1);
		}
	}
	SdlWindow* parent = static_cast<SdlWindow*>(fWanted.parent);
	if (parent != nullptr && parent->Handle() != nullptr)
		SDL_SetWindowModalFor(fWindow, parent->Handle());
	// Created at a point, a window's frame lands there; placed afterwards,
	// its content does, and the kit's frame is the content.
	SDL_SetWindowPosition(fWindow, fWanted.x, fWanted.y);
	_SetIcon();
}

// Becomes _NET_WM_ICON under X, which task bars and window switchers show.
void
SdlWindow::_SetIcon()
{
	int32_t size = fWanted.iconSize;
	if (size <= 0 || fWanted.icon.size() != (size_t)size * size)
		return;
	SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
		fWanted.icon.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
	if (icon == nullptr)
		return;
	SDL_SetWindowIcon(fWindow, icon);
	SDL_FreeSurface(icon);
}

void
SdlWindow::Destroy()
{
	fClient = nullptr;
	delete fWayland;
	fWayland = nullptr;
	if (fWindow != nullptr)
		SDL_DestroyWindow(fWindow);
	fWindow = nullptr;
}

// The window's surface keeps the last frame; an exposed or newly shown
// window needs only to be sent it again. A surface SDL made anew for a new
// size holds no frame yet: the kit's next one, after the resize, fills it.
void
SdlWindow::Blit()
{
	if (fWindow == nullptr || fDrawnWidth == 0)
		return;
	int width = 0, height = 0;
	SDL_GetWindowSizeInPixels(fWindow, &width, &height);
	if (width != fDrawnWidth || height != fDrawnHeight)
		return;
	SDL_UpdateWindowSurface(fWindow);
}

// SDL has one pointer shape for all its windows; it shows over whichever
// window the pointer is in, and each window sets it as the pointer enters
// its views.
void
SdlWindow::SetCursor(Cursor cursor)
{
	fThread->Post([cursor] {
		static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
		static SDL_Cursor* text = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
		SDL_Cursor* wanted = cursor == kTextCursor ? text : arrow;
		if (wanted != nullptr)
			SDL_SetCursor(wanted);
	});
}

void
SdlWindow::SetTitle(const std::string& title)
{
	fThread->Post([this, title] {
		if (fWindow != nullptr)
			SDL_SetWindowTitle(fWindow, title.c_str());
	});
}

void
SdlWindow::MoveTo(int32_t x, int32_t y)
{
	fThread->Post([this, x, y] {
		fWanted.x = x;
		fWanted.y = y;
		if (fWindow != nullptr)
			SDL_SetWindowPosition(fWindow, x, y);
	});
}

void
SdlWindow::ResizeTo(int32_t width, int32_t height)
{
	fThread->Post([this, width, height] {
		if (fWindow != nullptr)
			SDL_SetWindowSize(fWindow, _Logical(width), _Logical(height));
	});
}

void
SdlWindow::SetSizeLimits(int32_t minWidth, int32_t maxWidth, int32_t minHeight, int32_t maxHeight)
{
	fThread->Post([=] {
		if (fWindow == nullptr)
			return;
		SDL_SetWindowMinimumSize(
			fWindow, std::max(1, _Logical(minWidth)), std::max(1, _Logical(minHeight)));
		SDL_SetWindowMaximumSize(
			fWindow, std::max(1, _Logical(maxWidth)), std::max(1, _Logical(maxHeight)));
	});
}

void
SdlWindow::Show()
{
	fThread->Post([this] {
		if (fWindow == nullptr)
			return;
		bool managed = false;
		bool starting = name_x11_startup(fWindow, fWanted.startupId);
		if ((SDL_GetWindowFlags(fWindow) & SDL_WINDOW_SHOWN) == 0
			&& !map_x11_window(fWindow, &managed))
			SDL_ShowWindow(fWindow);
		if (starting)
			complete_x11_startup(fWindow, fWanted.startupId);
		fWanted.startupId.clear();
		fPlacement.Shown(managed, SDL_GetTicks());
		if (fWayland != nullptr) {
			// A Wayland window has a parent only while both are shown.
			SdlWindow* parent = static_cast<SdlWindow*>(fWanted.parent);
			if (parent != nullptr && parent->Handle() != nullptr)
				SDL_SetWindowModalFor(fWindow, parent->Handle());
			fWayland->Attach();
			// Once mapped, as the compositor takes a token only for a
			// window it shows.
			if (!fWanted.activationToken.empty()) {
				activate_wayland_surface(fWayland->Surface(), fWanted.activationToken.c_str());
				fWanted.activationToken.clear();
			}
			fSettleUntil = SDL_GetTicks() + 2000;
			return;
		}
		SDL_SetWindowPosition(fWindow, fWanted.x, fWanted.y);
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
	if (fWayland != nullptr) {
		_SettleWayland();
		return;
	}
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
	bool asked = x == fWanted.x && y == fWanted.y;
	fPlacement.Framed(asked);
	if (!asked)
		SDL_SetWindowPosition(fWindow, fWanted.x, fWanted.y);
}

// A compositor's answers to a new window (its decorations, say) take
// effect with the window's next commit, which SDL leaves to whoever draws:
// without one a window that has nothing new to draw would stay without
// its title bar. While it settles, each turn of the loop commits.
void
SdlWindow::_SettleWayland()
{
	if (SDL_TICKS_PASSED(SDL_GetTicks(), fSettleUntil))
		fSettleUntil = 0;
	else
		fWayland->Commit();
}

void
SdlWindow::ReportMove()
{
	// SDL drops a move to the place it last asked for itself, so when the
	// window manager first puts the window elsewhere and it is then put
	// back, the way back goes unreported: the place is compared instead.
	// Wayland tells no client where its window is, and some window
	// managers place windows where they cannot be put back: the kit keeps
	// the place it asked for, and so does what it stores.
	if (fWindow == nullptr || fClient == nullptr || fWayland != nullptr)
		return;
	int x = 0, y = 0;
	SDL_GetWindowPosition(fWindow, &x, &y);
	if (!fPlacement.MayReport(x, y, fWanted.x, fWanted.y, SDL_GetTicks()))
		return;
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
// leave the window where the user cannot reach its title bar: unless the
// strip above its content where a window manager puts the title bar, and
// some of its width, lie on a screen, it goes onto the screen nearest to
// it. The content's own top would not do: a content 10 px below the
// screen's top has its title bar above the screen.
void
SdlWindow::_FitOnScreen()
{
	const int kTitleBar = 24;
	const int kGrip = std::min(fWanted.width, 48);
	int count = SDL_GetNumVideoDisplays();
	long bestDistance = -1;
	SDL_Rect nearest = {0, 0, 0, 0};
	for (int i = 0; i < count; i++) {
		SDL_Rect screen;
		if (SDL_GetDisplayUsableBounds(i, &screen) != 0 || screen.w <= 0 || screen.h <= 0)
			continue;
		int left = std::max(fWanted.x, screen.x);
		int right = std::min(fWanted.x + fWanted.width, screen.x + screen.w);
		int top = std::max(fWanted.y - kTitleBar, screen.y);
		int bottom = std::min(fWanted.y, screen.y + screen.h);
		if (right - left >= kGrip && bottom - top >= kTitleBar)
			return;
		long dx = std::max(
			{screen.x - (fWanted.x + fWanted.width), fWanted.x - (screen.x + screen.w), 0});
		long dy = std::max({screen.y - fWanted.y, fWanted.y - (screen.y + screen.h), 0});
		long distance = dx * dx + dy * dy;
		if (bestDistance < 0 || distance < bestDistance) {
			bestDistance = distance;
			nearest = screen;
		}
	}
	if (bestDistance < 0)
		return;
	int maxX = nearest.x + std::max(0, nearest.w - fWanted.width);
	int maxY = nearest.y + std::max(kTitleBar, nearest.h - fWanted.height);
	fWanted.x = std::max(nearest.x, std::min(fWanted.x, maxX));
	fWanted.y = std::max(nearest.y + kTitleBar, std::min(fWanted.y, maxY));
}

// On the screen the pointer is on, as toolkits centre a window that has no
// parent, within the part that panels leave free.
void
SdlWindow::_CentreOnScreen()
{
	int x = 0;
	int y = 0;
	SDL_GetGlobalMouseState(&x, &y);
	SDL_Point pointer = {x, y};
	SDL_Rect screen = {0, 0, 0, 0};
	if (SDL_GetDisplayUsableBounds(0, &screen) != 0)
		screen = {0, 0, 0, 0};
	for (int i = 1; i < SDL_GetNumVideoDisplays(); i++) {
		SDL_Rect bounds;
		if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds)) {
			screen = bounds;
			break;
		}
	}
	if (screen.w <= 0 || screen.h <= 0)
		return;
	fWanted.x = screen.x + std::max(0, (screen.w - fWanted.width) / 2);
	fWanted.y = screen.y + std::max(0, (screen.h - fWanted.height) / 2);
}

void
SdlWindow::Hide()
{
	fThread->Post([this] {
		if (fWindow == nullptr)
			return;
		// Asked to map but not shown yet: SDL, not knowing of the map, would
		// do nothing.
		if ((SDL_GetWindowFlags(fWindow) & SDL_WINDOW_SHOWN) == 0)
			withdraw_x11_window(fWindow);
		SDL_HideWindow(fWindow);
	});
}

// Wayland has no bell: the sound theme's event plays, and a window the
// user is not at (a file dropped from a file manager that has the focus)
// asks for attention as well, as an X11 window manager marks one that
// rang. SDL's flash is that request there: xdg-activation with a token that
// claims no focus, which compositors show as "urgent".
bool
SdlWindow::Ring()
{
	if (fWayland == nullptr)
		return ring_bell(fWindow);
	bool focused = (SDL_GetWindowFlags(fWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
	bool asked = !focused && SDL_FlashWindow(fWindow, SDL_FLASH_BRIEFLY) == 0;
	return play_bell_sound() || asked;
}

void
SdlWindow::Activate(const std::string& token, const std::string& startupId)
{
	fThread->Post([this, token, startupId] {
		if (fWindow == nullptr)
			return;
		if ((SDL_GetWindowFlags(fWindow) & SDL_WINDOW_MINIMIZED) != 0)
			SDL_RestoreWindow(fWindow);
		// The desktop's token lets the compositor give the window the focus;
		// one SDL makes itself may only earn it an "urgent" mark.
		if (!token.empty() && fWayland != nullptr
			&& activate_wayland_surface(fWayland->Surface(), token.c_str()))
			return;
		// The launch's id tells an X11 window manager when the user asked.
		bool starting = name_x11_startup(fWindow, startupId);
		SDL_RaiseWindow(fWindow);
		if (starting)
			complete_x11_startup(fWindow, startupId);
	});
}

// Straight into the window's surface, waiting for the display thread, so
// that no copy of the frame is kept besides the kit's and the surface.
void
SdlWindow::Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
{
	fThread->Call([&] { _Draw(pixels, width, height, stride); });
}

void
SdlWindow::_Draw(const uint32_t* pixels, int32_t frameWidth, int32_t frameHeight, int32_t stride)
{
	if (fWindow == nullptr)
		return;
	if (fWayland != nullptr) {
		if (!fWayland->Present(pixels, frameWidth, frameHeight, stride))
			_CannotDraw("no memory for its frame");
		return;
	}
	SDL_Surface* surface = SDL_GetWindowSurface(fWindow);
	if (surface == nullptr) {
		_CannotDraw(SDL_GetError());
		return;
	}
	int32_t width = std::min<int32_t>(frameWidth, surface->w);
	int32_t height = std::min<int32_t>(frameHeight, surface->h);
	SDL_LockSurface(surface);
	if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
		for (int32_t y = 0; y < height; y++) {
			memcpy(static_cast<uint8_t*>(surface->pixels) + (size_t)y * surface->pitch,
				pixels + (size_t)y * stride, (size_t)width * 4);
		}
	} else {
		SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, pixels, stride * 4,
			surface->format->format, surface->pixels, surface->pitch);
	}
	SDL_UnlockSurface(surface);
	fDrawnWidth = surface->w;
	fDrawnHeight = surface->h;
	SDL_UpdateWindowSurface(fWindow);
}

wl_surface*
SdlWindow::WaylandSurface() const
{
	return fWayland != nullptr ? fWayland->Surface() : nullptr;
}

// A window the user cannot see would leave the program running unnoticed.
void
SdlWindow::_CannotDraw(const char* why)
{
	fprintf(stderr, "cindral: cannot draw a window (%s video driver): %s\n",
		SDL_GetCurrentVideoDriver(), why);
	fflush(stdout);
	fflush(stderr);
	_exit(1);
}

} // namespace cindral
