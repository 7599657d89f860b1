// One SDL window of the display module: the X (or Wayland) window, the
// frame it shows, its icon and its placement. The DisplayWindow calls come
// from the kit's window threads and only queue commands; everything else
// runs in the display thread.
#ifndef CINDRAL_SDL_WINDOW_H
#define CINDRAL_SDL_WINDOW_H

#include "DisplayBackend.h"
#include "SdlX11.h"
#include "WindowPlacement.h"

#include <SDL.h>

#include <string>
#include <vector>

struct wl_surface;

namespace cindral {

class SdlDisplayThread;
class SdlWaylandSurface;

class SdlWindow : public DisplayWindow {
public:
	SdlWindow(SdlDisplayThread* thread, const DisplayWindowRequest& wanted, DisplayClient* client)
		: fThread(thread),
		  fWanted(wanted),
		  fClient(client)
	{
	}

	void SetTitle(const std::string& title) override;
	void SetCursor(Cursor cursor) override;
	void MoveTo(int32_t x, int32_t y) override;
	void ResizeTo(int32_t width, int32_t height) override;
	void SetSizeLimits(
		int32_t minWidth, int32_t maxWidth, int32_t minHeight, int32_t maxHeight) override;
	void Show() override;
	void Hide() override;
	void Activate(const std::string& token = std::string(),
		const std::string& startupId = std::string()) override;
	void Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride) override;

	// Display thread only.
	void Create();
	void Destroy();
	bool Ring();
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
	wl_surface* WaylandSurface() const;
	// Pixels to one of SDL's window units.
	float
	Unit() const
	{
		return fUnit;
	}
	bool
	Closable() const
	{
		return fWanted.closable;
	}
	std::vector<std::string>&
	DropPaths()
	{
		return fDropPaths;
	}

private:
	void _SetIcon();
	void _FitOnScreen();
	void _CentreOnScreen();
	void _SettleWayland();
	void _Draw(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
	void _CannotDraw(const char* why);
	int
	_Logical(int32_t pixels) const
	{
		return (int)(pixels / fUnit + 0.5f);
	}

	SdlDisplayThread* fThread;
	// Its place is where the kit last asked for the content to be.
	DisplayWindowRequest fWanted;
	DisplayClient* fClient;
	SDL_Window* fWindow = nullptr;
	// Where frames go on Wayland; NULL on X11, where SDL's surface takes them.
	SdlWaylandSurface* fWayland = nullptr;
	// Pixels to one of SDL's units: the output's scale on Wayland, else 1.
	float fUnit = 1;
	std::vector<std::string> fDropPaths;
	// Until the window manager has told its frame's size, a shown window
	// cannot be placed by its content; 0 once placed or given up.
	Uint32 fSettleUntil = 0;
	// Whether the window manager puts the window where it asks to be.
	WindowPlacement fPlacement;
	// Where the kit was last told the content is.
	int fReportedX = 0;
	int fReportedY = 0;

	// The size of the surface the last frame went into; 0 before the first.
	int fDrawnWidth = 0;
	int fDrawnHeight = 0;
};

} // namespace cindral

#endif
