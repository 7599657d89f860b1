// The SDL2 display as the kit sees it: windows made and destroyed, the bell,
// the clipboard, and SDL's events turned into DisplayEvents for the window
// they belong to. The event handling runs in the display thread.
#ifndef CINDRAL_SDL_BACKEND_H
#define CINDRAL_SDL_BACKEND_H

#include "DisplayBackend.h"
#include "SdlDisplayThread.h"

#include <SDL.h>

#include <map>
#include <string>

struct wl_surface;

namespace cindral {

class SdlWindow;

class SdlBackend : public DisplayBackend, private SdlDisplayThread::Handler {
public:
	bool Start(std::string* error, void (*loaded)());

	const char*
	Name() const override
	{
		return "sdl";
	}
	bool
	KnowsPlaces() const override
	{
		return !fThread.Composited();
	}
	float
	Scale() const override
	{
		return fThread.Scale();
	}
	DisplayWindow* CreateWindow(const DisplayWindowRequest& wanted, DisplayClient* client) override;
	void DestroyWindow(DisplayWindow* window) override;
	bool Beep() override;
	void SetClipboardText(const std::string& text) override;
	std::string ClipboardText() override;
	std::vector<std::string> ClipboardFiles() override;
	void SetPrimarySelectionText(const std::string& text) override;
	std::string PrimarySelectionText() override;

private:
	void HandleEvent(const SDL_Event& event) override;
	void Tick() override;
	bool HasWindows() const override;
	void _HandleWindowEvent(const SDL_WindowEvent& event);
	void _HandleKey(const SDL_KeyboardEvent& event, bool down);
	void _HandleDrop(const SDL_DropEvent& event);
	void _TakeWaylandDrops();
	void _TrackWaylandDrag();
	SdlWindow* _WaylandWindow(wl_surface* surface);
	SdlWindow* _Find(Uint32 id);
	void _HandleX11(const SDL_SysWMmsg* message);
	SdlWindow* _KeyWindow(Uint32 id);

	SdlDisplayThread fThread;
	std::map<Uint32, SdlWindow*> fWindows; // display thread only
	// The key whose text SDL hands over next, as text input.
	uint32_t fTextKeycode = 0;
	// The window a Wayland drag was last told to be over, and where.
	SdlWindow* fDragWindow = nullptr;
	float fDragX = 0;
	float fDragY = 0;
};

} // namespace cindral

#endif
