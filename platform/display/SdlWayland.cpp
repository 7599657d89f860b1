#include "SdlWayland.h"

#include <SDL_syswm.h>
#include <SDL_vulkan.h>

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string.h>

#include <string>
#include <thread>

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
#define wl_seat_interface *cindral_wl_seat_interface
#define wl_data_device_manager_interface *cindral_wl_data_device_manager_interface
#define wl_data_device_interface *cindral_wl_data_device_interface
#define wl_data_offer_interface *cindral_wl_data_offer_interface
#define wl_data_source_interface *cindral_wl_data_source_interface
#define wl_surface_interface *cindral_wl_surface_interface
#include <wayland-client.h>

const struct wl_interface* cindral_wl_registry_interface;
const struct wl_interface* cindral_wl_shm_interface;
const struct wl_interface* cindral_wl_shm_pool_interface;
const struct wl_interface* cindral_wl_buffer_interface;
const struct wl_interface* cindral_wl_seat_interface;
const struct wl_interface* cindral_wl_data_device_manager_interface;
const struct wl_interface* cindral_wl_data_device_interface;
const struct wl_interface* cindral_wl_data_offer_interface;
const struct wl_interface* cindral_wl_data_source_interface;
const struct wl_interface* cindral_wl_surface_interface;

namespace cindral {

// The globals this module binds itself, on a queue of its own, so that
// dispatching their events never runs SDL's handlers out of turn.
struct SdlWaylandGlobals {
	wl_display* display = nullptr;
	wl_event_queue* queue = nullptr;
	wl_shm* shm = nullptr;
	wl_seat* seat = nullptr;
	wl_data_device_manager* dataManager = nullptr;
	wl_data_device* dataDevice = nullptr;
	wl_proxy* activation = nullptr; // xdg_activation_v1, where offered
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
			&& take(library, "wl_buffer_interface", &cindral_wl_buffer_interface)
			&& take(library, "wl_seat_interface", &cindral_wl_seat_interface)
			&& take(library, "wl_data_device_manager_interface",
				&cindral_wl_data_device_manager_interface)
			&& take(library, "wl_data_device_interface", &cindral_wl_data_device_interface)
			&& take(library, "wl_data_offer_interface", &cindral_wl_data_offer_interface)
			&& take(library, "wl_data_source_interface", &cindral_wl_data_source_interface)
			&& take(library, "wl_surface_interface", &cindral_wl_surface_interface);
	}();
	return loaded;
}

// xdg-activation, version 1, described in the order of its requests (the
// protocol's headers are not among SDL's).
const wl_interface* kTokenSetSerialTypes[] = {nullptr, nullptr};
const wl_interface* kTokenSetSurfaceTypes[] = {nullptr};
const wl_message kTokenRequests[] = {
	{"set_serial", "uo", kTokenSetSerialTypes},
	{"set_app_id", "s", nullptr},
	{"set_surface", "o", kTokenSetSurfaceTypes},
	{"commit", "", nullptr},
	{"destroy", "", nullptr},
};
const wl_message kTokenEvents[] = {
	{"done", "s", nullptr},
};
const wl_interface kActivationTokenInterface = {
	"xdg_activation_token_v1", 1, 5, kTokenRequests, 1, kTokenEvents};
const wl_interface* kGetTokenTypes[] = {&kActivationTokenInterface};
const wl_interface* kActivateTypes[] = {nullptr, nullptr};
const wl_message kActivationRequests[] = {
	{"destroy", "", nullptr},
	{"get_activation_token", "n", kGetTokenTypes},
	{"activate", "so", kActivateTypes},
};
const wl_interface kActivationInterface = {
	"xdg_activation_v1", 1, 3, kActivationRequests, 0, nullptr};
const uint32_t kActivateOpcode = 2;

void
announce(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
	Globals* globals = static_cast<Globals*>(data);
	if (strcmp(interface, "wl_shm") == 0 && globals->shm == nullptr) {
		globals->shm =
			static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
	} else if (strcmp(interface, "wl_seat") == 0 && globals->seat == nullptr) {
		globals->seat =
			static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
	} else if (strcmp(interface, "wl_data_device_manager") == 0 && version >= 3
		&& globals->dataManager == nullptr) {
		globals->dataManager = static_cast<wl_data_device_manager*>(
			wl_registry_bind(registry, name, &wl_data_device_manager_interface, 3));
	} else if (strcmp(interface, "xdg_activation_v1") == 0 && globals->activation == nullptr) {
		globals->activation =
			static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kActivationInterface, 1));
	}
}

void
withdraw(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener kRegistryListener = {announce, withdraw};

// Drops. SDL's own handling of them on Wayland reports no place, never
// tells the source the drop is over (a file manager's drag hangs), and
// gives the source 14 ms to send its list: a data device of our own takes
// drops instead, and waits for the list as long as a person would.
struct Drop {
	wl_data_offer* offer = nullptr; // the offer under the pointer, or dropped
	bool hasUris = false;
	bool hasCopiedFiles = false; // GNOME's form of files copied, for a selection
	wl_surface* surface = nullptr;
	double x = 0;
	double y = 0;
	bool over = false; // a list of files is held over the surface
	int pipe = -1;     // reading the dropped list
	std::string uris;
	Uint32 deadline = 0;
};

Drop sDrop;
const char kUriList[] = "text/uri-list";
const char kCopiedFiles[] = "x-special/gnome-copied-files";
// More than any list of files a person copies.
const size_t kMaxCopiedFiles = 16 * 1024 * 1024;

// The clipboard's offer while it holds files, and the form they are read in.
// Its text is SDL's business.
wl_data_offer* sCopiedFiles = nullptr;
const char* sCopiedFilesType = nullptr;

void
offered(void*, wl_data_offer* offer, const char* type)
{
	if (offer != sDrop.offer)
		return;
	if (strcmp(type, kUriList) == 0)
		sDrop.hasUris = true;
	else if (strcmp(type, kCopiedFiles) == 0)
		sDrop.hasCopiedFiles = true;
}

void
source_actions(void*, wl_data_offer*, uint32_t)
{
}

void
action(void*, wl_data_offer*, uint32_t)
{
}

const wl_data_offer_listener kOfferListener = {offered, source_actions, action};

void
forget_offer()
{
	if (sDrop.pipe >= 0)
		close(sDrop.pipe);
	if (sDrop.offer != nullptr)
		wl_data_offer_destroy(sDrop.offer);
	sDrop = Drop();
}

void
new_offer(void*, wl_data_device*, wl_data_offer* offer)
{
	// Each drag and each selection brings one, announced before it is
	// used; a new drag ends what was left of the last.
	wl_data_offer_add_listener(offer, &kOfferListener, nullptr);
	forget_offer();
	sDrop.offer = offer;
}

void
entered(void*, wl_data_device*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y,
	wl_data_offer* offer)
{
	if (offer == nullptr || offer != sDrop.offer)
		return;
	sDrop.surface = surface;
	sDrop.x = wl_fixed_to_double(x);
	sDrop.y = wl_fixed_to_double(y);
	sDrop.over = sDrop.hasUris;
	wl_data_offer_accept(offer, serial, sDrop.hasUris ? kUriList : nullptr);
	uint32_t copy = sDrop.hasUris ? WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY : 0;
	wl_data_offer_set_actions(offer, copy, copy);
}

void
left(void*, wl_data_device*)
{
	sDrop.over = false;
	if (sDrop.pipe < 0)
		forget_offer();
}

void
moved(void*, wl_data_device*, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
	sDrop.x = wl_fixed_to_double(x);
	sDrop.y = wl_fixed_to_double(y);
}

void
dropped(void*, wl_data_device*)
{
	int ends[2];
	sDrop.over = false;
	if (sDrop.offer == nullptr || !sDrop.hasUris || pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
		forget_offer();
		return;
	}
	wl_data_offer_receive(sDrop.offer, kUriList, ends[1]);
	close(ends[1]);
	sDrop.pipe = ends[0];
	sDrop.deadline = SDL_GetTicks() + 10000;
}

void
selected(void*, wl_data_device*, wl_data_offer* offer)
{
	if (sCopiedFiles != nullptr && sCopiedFiles != offer)
		wl_data_offer_destroy(sCopiedFiles);
	sCopiedFiles = nullptr;
	sCopiedFilesType = nullptr;
	if (offer == nullptr)
		return;
	if (offer == sDrop.offer) {
		// A file manager's Copy offers the files in one form or the other.
		if (sDrop.hasUris)
			sCopiedFilesType = kUriList;
		else if (sDrop.hasCopiedFiles)
			sCopiedFilesType = kCopiedFiles;
		if (sDrop.pipe < 0)
			sDrop = Drop();
	}
	if (sCopiedFilesType != nullptr)
		sCopiedFiles = offer;
	else
		wl_data_offer_destroy(offer);
}

const wl_data_device_listener kDeviceListener = {
	new_offer, entered, left, moved, dropped, selected};

void
watch_drops(Globals* globals)
{
	if (globals->seat == nullptr || globals->dataManager == nullptr)
		return;
	globals->dataDevice =
		wl_data_device_manager_get_data_device(globals->dataManager, globals->seat);
	wl_data_device_add_listener(globals->dataDevice, &kDeviceListener, nullptr);
	SDL_EventState(SDL_DROPBEGIN, SDL_DISABLE);
	SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
	SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
	SDL_EventState(SDL_DROPCOMPLETE, SDL_DISABLE);
}

// SDL keeps one connection for the life of the process; so do these.
Globals* sGlobals = nullptr;

Globals*
globals_of(wl_display* display)
{
	static Globals globals;
	if (globals.display == display)
		return globals.shm != nullptr ? &globals : nullptr;
	if (globals.display != nullptr || !load_wayland_client())
		return nullptr;
	kTokenSetSerialTypes[1] = cindral_wl_seat_interface;
	kTokenSetSurfaceTypes[0] = cindral_wl_surface_interface;
	kActivateTypes[1] = cindral_wl_surface_interface;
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
	if (globals.shm == nullptr)
		return nullptr;
	watch_drops(&globals);
	sGlobals = &globals;
	return &globals;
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

void
SdlWaylandSurface::Commit()
{
	if ((SDL_GetWindowFlags(fWindow) & SDL_WINDOW_SHOWN) == 0)
		return;
	wl_surface_commit(fSurface);
	wl_display_flush(fGlobals->display);
}

// SDL 2.26 gives every Wayland window an OpenGL surface unless it is a
// Vulkan one, and starting OpenGL (EGL and, without a GPU, a software
// renderer) costs tens of milliseconds and megabytes. Windows that are
// drawn into shared memory need neither: this module serves SDL as a
// Vulkan loader that has the surface extensions and nothing else, and the
// windows are made as Vulkan ones that nobody asks a Vulkan surface of.
namespace {

struct ExtensionProperties {
	char extensionName[256];
	uint32_t specVersion;
};

int
enumerate_extensions(const char*, uint32_t* count, ExtensionProperties* properties)
{
	static const char* const kNames[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};
	const uint32_t total = 2;
	if (properties == nullptr) {
		*count = total;
		return 0;
	}
	uint32_t given = *count < total ? *count : total;
	for (uint32_t i = 0; i < given; i++) {
		memset(&properties[i], 0, sizeof properties[i]);
		strncpy(properties[i].extensionName, kNames[i], sizeof properties[i].extensionName - 1);
		properties[i].specVersion = 1;
	}
	*count = given;
	return given < total ? 5 /* VK_INCOMPLETE */ : 0;
}

} // namespace

bool
plain_wayland_surfaces()
{
	Dl_info self;
	if (dladdr(reinterpret_cast<void*>(&enumerate_extensions), &self) == 0
		|| self.dli_fname == nullptr)
		return false;
	return SDL_Vulkan_LoadLibrary(self.dli_fname) == 0;
}

bool
take_wayland_drop(wl_surface** surface, float* x, float* y, std::string* uris)
{
	Globals* globals = sGlobals;
	if (globals == nullptr || globals->dataDevice == nullptr)
		return false;
	wl_display_dispatch_queue_pending(globals->display, globals->queue);
	if (sDrop.pipe < 0)
		return false;
	char buffer[4096];
	while (true) {
		ssize_t got = read(sDrop.pipe, buffer, sizeof buffer);
		if (got > 0) {
			sDrop.uris.append(buffer, (size_t)got);
			continue;
		}
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0 && errno == EAGAIN && !SDL_TICKS_PASSED(SDL_GetTicks(), sDrop.deadline))
			return false;
		break;
	}
	// All of it, or all there will be.
	*surface = sDrop.surface;
	*x = (float)sDrop.x;
	*y = (float)sDrop.y;
	uris->swap(sDrop.uris);
	wl_data_offer_finish(sDrop.offer);
	forget_offer();
	wl_display_flush(globals->display);
	return true;
}

bool
wayland_drag(wl_surface** surface, float* x, float* y)
{
	Globals* globals = sGlobals;
	if (globals == nullptr || globals->dataDevice == nullptr)
		return false;
	wl_display_dispatch_queue_pending(globals->display, globals->queue);
	if (!sDrop.over)
		return false;
	*surface = sDrop.surface;
	*x = (float)sDrop.x;
	*y = (float)sDrop.y;
	return true;
}

int
ask_wayland_copied_files()
{
	Globals* globals = sGlobals;
	if (globals == nullptr)
		return -1;
	wl_display_dispatch_queue_pending(globals->display, globals->queue);
	int ends[2];
	if (sCopiedFiles == nullptr || pipe2(ends, O_CLOEXEC) != 0)
		return -1;
	wl_data_offer_receive(sCopiedFiles, sCopiedFilesType, ends[1]);
	close(ends[1]);
	wl_display_flush(globals->display);
	return ends[0];
}

std::string
read_wayland_copied_files(int fd)
{
	std::string text;
	char buffer[4096];
	// The owner writes and closes; one that stops writing is given up on
	// rather than left to hold the paste for ever.
	pollfd ready = {fd, POLLIN, 0};
	while (text.size() < kMaxCopiedFiles) {
		int polled = poll(&ready, 1, 10000);
		if (polled < 0 && errno == EINTR)
			continue;
		if (polled <= 0)
			break;
		ssize_t got = read(fd, buffer, sizeof buffer);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			break;
		text.append(buffer, (size_t)got);
	}
	close(fd);
	return text;
}

bool
play_bell_sound()
{
	static const std::string player = [] {
		const char* path = getenv("PATH");
		std::string folders = path != nullptr ? path : "/usr/bin:/bin";
		size_t start = 0;
		while (start <= folders.size()) {
			size_t end = folders.find(':', start);
			if (end == std::string::npos)
				end = folders.size();
			std::string candidate = folders.substr(start, end - start) + "/canberra-gtk-play";
			if (end > start && access(candidate.c_str(), X_OK) == 0)
				return candidate;
			start = end + 1;
		}
		return std::string();
	}();
	if (player.empty())
		return false;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	char* const argv[] = {const_cast<char*>(player.c_str()), const_cast<char*>("-i"),
		const_cast<char*>("bell"), nullptr};
	pid_t pid = -1;
	int failed = posix_spawn(&pid, player.c_str(), &actions, nullptr, argv, environ);
	posix_spawn_file_actions_destroy(&actions);
	if (failed != 0)
		return false;
	// Reaped aside, so that a sound still playing holds nothing up.
	std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
	return true;
}

bool
activate_wayland_surface(wl_surface* surface, const char* token)
{
	if (sGlobals == nullptr || sGlobals->activation == nullptr || surface == nullptr)
		return false;
	wl_proxy_marshal_flags(sGlobals->activation, kActivateOpcode, nullptr,
		wl_proxy_get_version(sGlobals->activation), 0, token, surface);
	wl_display_flush(sGlobals->display);
	return true;
}

} // namespace cindral

extern "C" __attribute__((visibility("default"))) void*
vkGetInstanceProcAddr(void*, const char* name)
{
	if (name != nullptr && strcmp(name, "vkEnumerateInstanceExtensionProperties") == 0)
		return reinterpret_cast<void*>(&cindral::enumerate_extensions);
	return nullptr;
}
