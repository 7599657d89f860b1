// What the SDL module does on Wayland itself, on the connection SDL opened:
// the frames. SDL's window surface on Wayland is an OpenGL texture (a
// hundred megabytes and thirty threads of a software renderer where there
// is no GPU), so each frame goes into shared memory of our own, attached to
// SDL's wl_surface. libwayland-client is taken from the copy SDL loaded, so
// the module links no Wayland library.
#ifndef CINDRAL_SDL_WAYLAND_H
#define CINDRAL_SDL_WAYLAND_H

#include <SDL.h>

#include <stdint.h>

#include <string>
#include <vector>

struct wl_buffer;
struct wl_surface;

namespace cindral {

struct SdlWaylandGlobals;

// Display thread only, as every SDL call.
class SdlWaylandSurface {
public:
	// NULL when the window is not a Wayland one, or the compositor offers no
	// shared memory.
	static SdlWaylandSurface* For(SDL_Window* window);
	~SdlWaylandSurface();

	// Copies a frame (0x00RRGGBB, `stride` pixels a row) into a buffer the
	// compositor is not reading, and shows it if the window is shown. False
	// when no buffer could be made.
	bool Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
	// Shows the last frame again: a newly shown window has no buffer.
	void Attach();
	// Applies what SDL has agreed with the compositor since the last frame.
	void Commit();
	wl_surface*
	Surface() const
	{
		return fSurface;
	}

	struct Buffer {
		SdlWaylandSurface* owner = nullptr;
		wl_buffer* buffer = nullptr;
		void* pixels = nullptr;
		size_t bytes = 0;
		int32_t width = 0;
		int32_t height = 0;
		bool busy = false;
	};

private:
	SdlWaylandSurface(SDL_Window* window, wl_surface* surface, SdlWaylandGlobals* globals)
		: fWindow(window),
		  fSurface(surface),
		  fGlobals(globals)
	{
	}
	Buffer* _FreeBuffer(int32_t width, int32_t height);

	SDL_Window* fWindow;
	wl_surface* fSurface;
	SdlWaylandGlobals* fGlobals;
	std::vector<Buffer*> fBuffers;
	Buffer* fShown = nullptr;
};

// Display thread only, once SDL's Wayland video is up: true when windows
// made with SDL_WINDOW_VULKAN get a plain surface, with no OpenGL started.
bool plain_wayland_surfaces();

// Display thread only. A drop whose list of URIs has arrived whole: on
// which surface and where (in the compositor's units), and the list.
bool take_wayland_drop(wl_surface** surface, float* x, float* y, std::string* uris);

// Display thread only. Where a list of files is held over one of the
// windows now (its surface, in the compositor's units); false while none is.
bool wayland_drag(wl_surface** surface, float* x, float* y);

// Display thread only. Asks the owner of the clipboard for the files a
// file manager's Copy put there (text/uri-list, or GNOME's form of it):
// the pipe they come through, -1 when the clipboard holds no files.
int ask_wayland_copied_files();
// Any thread: what comes through that pipe, which it closes.
std::string read_wayland_copied_files(int fd);

// Wayland has no bell, and a focused window that asks for attention shows
// nothing: the desktop's sound theme plays its bell, through libcanberra's
// player where it is installed. Never waits for the sound; false when
// there is no player.
bool play_bell_sound();

// Display thread only: asks the compositor to activate `surface` with a
// token of xdg-activation. False when the compositor has no such protocol.
bool activate_wayland_surface(wl_surface* surface, const char* token);

} // namespace cindral

#endif
