#include "SdlWayland.h"

#include <SDL_syswm.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string.h>

// The protocol's inline requests call these by name: they are pointed at
// the functions of the libwayland-client SDL loaded (this is the one file
// of the module that includes the Wayland headers).
#define wl_proxy_marshal_flags (*cindral_wl_proxy_marshal_flags)
#define wl_proxy_add_listener (*cindral_wl_proxy_add_listener)
#define wl_proxy_get_version (*cindral_wl_proxy_get_version)
#define wl_proxy_destroy (*cindral_wl_proxy_destroy)
#define wl_proxy_create_wrapper (*cindral_wl_proxy_create_wrapper)
#define wl_proxy_wrapper_destroy (*cindral_wl_proxy_wrapper_destroy)
#define wl_proxy_set_queue (*cindral_wl_proxy_set_queue)
#define wl_display_create_queue (*cindral_wl_display_create_queue)
#define wl_display_roundtrip_queue (*cindral_wl_display_roundtrip_queue)
#define wl_display_dispatch_queue_pending (*cindral_wl_display_dispatch_queue_pending)
#define wl_display_flush (*cindral_wl_display_flush)
#define wl_registry_interface *cindral_wl_registry_interface
#define wl_shm_interface *cindral_wl_shm_interface
#define wl_shm_pool_interface *cindral_wl_shm_pool_interface
#define wl_buffer_interface *cindral_wl_buffer_interface
#include <wayland-client.h>

const struct wl_interface* cindral_wl_registry_interface;
const struct wl_interface* cindral_wl_shm_interface;
const struct wl_interface* cindral_wl_shm_pool_interface;
const struct wl_interface* cindral_wl_buffer_interface;

namespace cindral {

// The globals this module binds itself, on a queue of its own, so that
// dispatching their events never runs SDL's handlers out of turn.
struct SdlWaylandGlobals {
	wl_display* display = nullptr;
	wl_event_queue* queue = nullptr;
	wl_shm* shm = nullptr;
};

namespace {

typedef SdlWaylandGlobals Globals;

template<typename Pointer>
bool
take(void* library, const char* name, Pointer* pointer)
{
	*pointer = reinterpret_cast<Pointer>(dlsym(library, name));
	return *pointer != nullptr;
}

bool
load_wayland_client()
{
	static bool loaded = [] {
		void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
		if (library == nullptr)
			return false;
		return take(library, "wl_proxy_marshal_flags", &cindral_wl_proxy_marshal_flags)
			&& take(library, "wl_proxy_add_listener", &cindral_wl_proxy_add_listener)
			&& take(library, "wl_proxy_get_version", &cindral_wl_proxy_get_version)
			&& take(library, "wl_proxy_destroy", &cindral_wl_proxy_destroy)
			&& take(library, "wl_proxy_create_wrapper", &cindral_wl_proxy_create_wrapper)
			&& take(library, "wl_proxy_wrapper_destroy", &cindral_wl_proxy_wrapper_destroy)
			&& take(library, "wl_proxy_set_queue", &cindral_wl_proxy_set_queue)
			&& take(library, "wl_display_create_queue", &cindral_wl_display_create_queue)
			&& take(library, "wl_display_roundtrip_queue", &cindral_wl_display_roundtrip_queue)
			&& take(library, "wl_display_dispatch_queue_pending",
				&cindral_wl_display_dispatch_queue_pending)
			&& take(library, "wl_display_flush", &cindral_wl_display_flush)
			&& take(library, "wl_registry_interface", &cindral_wl_registry_interface)
			&& take(library, "wl_shm_interface", &cindral_wl_shm_interface)
			&& take(library, "wl_shm_pool_interface", &cindral_wl_shm_pool_interface)
			&& take(library, "wl_buffer_interface", &cindral_wl_buffer_interface);
	}();
	return loaded;
}

void
announce(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
	Globals* globals = static_cast<Globals*>(data);
	if (strcmp(interface, "wl_shm") == 0 && globals->shm == nullptr) {
		globals->shm =
			static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
	}
}

void
withdraw(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener kRegistryListener = {announce, withdraw};

// SDL keeps one connection for the life of the process; so do these.
Globals*
globals_of(wl_display* display)
{
	static Globals globals;
	if (globals.display == display)
		return globals.shm != nullptr ? &globals : nullptr;
	if (globals.display != nullptr || !load_wayland_client())
		return nullptr;
	globals.display = display;
	globals.queue = wl_display_create_queue(display);
	wl_display* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
	if (globals.queue == nullptr || wrapper == nullptr)
		return nullptr;
	wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), globals.queue);
	wl_registry* registry = wl_display_get_registry(wrapper);
	wl_proxy_wrapper_destroy(wrapper);
	wl_registry_add_listener(registry, &kRegistryListener, &globals);
	wl_display_roundtrip_queue(display, globals.queue);
	wl_registry_destroy(registry);
	return globals.shm != nullptr ? &globals : nullptr;
}

void
released(void* data, wl_buffer*)
{
	static_cast<SdlWaylandSurface::Buffer*>(data)->busy = false;
}

const wl_buffer_listener kBufferListener = {released};

void
free_buffer(SdlWaylandSurface::Buffer* buffer)
{
	if (buffer->buffer != nullptr)
		wl_buffer_destroy(buffer->buffer);
	if (buffer->pixels != nullptr)
		munmap(buffer->pixels, buffer->bytes);
	delete buffer;
}

// A buffer of shared memory the compositor reads the frame from.
SdlWaylandSurface::Buffer*
new_buffer(Globals* globals, int32_t width, int32_t height)
{
	SdlWaylandSurface::Buffer* buffer = new SdlWaylandSurface::Buffer;
	buffer->width = width;
	buffer->height = height;
	buffer->bytes = (size_t)width * height * 4;
	int fd = memfd_create("cindral-frame", MFD_CLOEXEC);
	if (fd < 0 || ftruncate(fd, (off_t)buffer->bytes) != 0) {
		if (fd >= 0)
			close(fd);
		delete buffer;
		return nullptr;
	}
	void* pixels = mmap(nullptr, buffer->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
	if (pixels == MAP_FAILED) {
		close(fd);
		delete buffer;
		return nullptr;
	}
	buffer->pixels = pixels;
	wl_shm_pool* pool = wl_shm_create_pool(globals->shm, fd, (int32_t)buffer->bytes);
	// The kit's pixels are 0x00RRGGBB, which is XRGB8888 in memory.
	buffer->buffer =
		wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
	wl_shm_pool_destroy(pool);
	close(fd);
	wl_buffer_add_listener(buffer->buffer, &kBufferListener, buffer);
	return buffer;
}

} // namespace

SdlWaylandSurface*
SdlWaylandSurface::For(SDL_Window* window)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE
		|| info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.surface == nullptr)
		return nullptr;
	Globals* globals = globals_of(info.info.wl.display);
	if (globals == nullptr)
		return nullptr;
	return new SdlWaylandSurface(window, info.info.wl.surface, globals);
}

SdlWaylandSurface::~SdlWaylandSurface()
{
	for (Buffer* buffer : fBuffers)
		free_buffer(buffer);
}

// A buffer the compositor has let go of, of the frame's size; buffers of
// another size go once let go of, and a new one is made when none is free
// (two suffice: one shown, one drawn).
SdlWaylandSurface::Buffer*
SdlWaylandSurface::_FreeBuffer(int32_t width, int32_t height)
{
	wl_display_dispatch_queue_pending(fGlobals->display, fGlobals->queue);
	Buffer* found = nullptr;
	for (auto i = fBuffers.begin(); i != fBuffers.end();) {
		Buffer* buffer = *i;
		if (buffer->busy || buffer == fShown) {
			++i;
		} else if (buffer->width == width && buffer->height == height && found == nullptr) {
			found = buffer;
			++i;
		} else {
			free_buffer(buffer);
			i = fBuffers.erase(i);
		}
	}
	if (found == nullptr) {
		found = new_buffer(fGlobals, width, height);
		if (found != nullptr)
			fBuffers.push_back(found);
	}
	return found;
}

bool
SdlWaylandSurface::Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
{
	if (width <= 0 || height <= 0)
		return true;
	Buffer* buffer = _FreeBuffer(width, height);
	if (buffer == nullptr)
		return false;
	for (int32_t y = 0; y < height; y++) {
		memcpy(static_cast<uint8_t*>(buffer->pixels) + (size_t)y * width * 4,
			pixels + (size_t)y * stride, (size_t)width * 4);
	}
	fShown = buffer;
	Attach();
	return true;
}

// Before the window is shown its surface has no role yet, and a buffer
// attached then is an error the compositor ends the connection for: the
// frame waits in its buffer for the show.
void
SdlWaylandSurface::Attach()
{
	if (fShown == nullptr || (SDL_GetWindowFlags(fWindow) & SDL_WINDOW_SHOWN) == 0)
		return;
	fShown->busy = true;
	wl_surface_attach(fSurface, fShown->buffer, 0, 0);
	wl_surface_damage_buffer(fSurface, 0, 0, fShown->width, fShown->height);
	wl_surface_commit(fSurface);
	wl_display_flush(fGlobals->display);
}

} // namespace cindral
