// The pointer of a Wayland session for tests, through wlroots' virtual
// pointer (sway has it), and a file manager's side of a drag and drop:
//
//   wl_pointer [--extent W H] click X Y [BUTTON]
//   wl_pointer [--extent W H] move X Y
//   wl_pointer [--extent W H] drop FROM_X FROM_Y TO_X TO_Y FILE...
//   wl_pointer [--extent W H] drag FROM_X FROM_Y TO_X TO_Y FILE...
//   wl_pointer hold
//   wl_pointer token
//
// Coordinates are the compositor's layout (logical) ones, W x H its size
// (1280 x 1024 by default). BUTTON is 1 (left, the default), 2 (middle)
// or 3 (right). `drop` maps a small window titled "cindral-drag-source"
// (the compositor is told by its configuration where to put it), presses
// the button on it at FROM, drags the files as text/uri-list to TO, and
// releases there. `drag` does the same, but holds the files over TO: it
// prints "over" once they are there, and drops them on SIGUSR1, or on
// SIGUSR2 takes them to the screen's right bottom corner, away from any
// window, and lets go there. `hold` keeps a pointer until it is killed, so that
// the seat has one all along: a client that sees the first pointer
// appear binds it only after the events it should have had. `token` prints
// an xdg-activation token of the compositor's, as a launcher hands one to
// the program it starts. Exit status: 0 when the target reports the drop
// finished, 1 when the drop was refused or cancelled, 2 for a usage error,
// 3 when there is no compositor or it lacks a protocol, 4 on a time-out.
#define _GNU_SOURCE
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#define BUTTON_BASE 0x110 // BTN_LEFT; BTN_RIGHT and BTN_MIDDLE follow
#define TIMEOUT_MS 15000

static struct wl_display* display;
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm;
static struct wl_seat* seat;
static uint32_t seatCapabilities;
static struct wl_data_device_manager* dataManager;
static struct zwlr_virtual_pointer_manager_v1* pointerManager;
static struct zwlr_virtual_pointer_v1* pointer;
static struct xdg_activation_v1* activation;
static char* token;
static uint32_t extentWidth = 1280, extentHeight = 1024;

static struct wl_surface* surface;
static int configured;
static int entered;
static uint32_t pressSerial;
static int pressed;
static int ended;     // the source was told the drop is over
static int succeeded; // and that it finished, not cancelled
static const char* uriList;
static volatile sig_atomic_t told; // the signal that ends a held drag

static uint32_t
now_ms(void)
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

static void
fail(int status, const char* what)
{
	fprintf(stderr, "wl_pointer: %s\n", what);
	exit(status);
}

// Runs the connection until *flag is set, or fails with a time-out. Events
// are handled as they come: a drop target gives the source only a few
// milliseconds to start sending the data (SDL gives 14).
static void
wait_for(const int* flag, const char* what)
{
	uint32_t start = now_ms();
	while (!*flag) {
		if (wl_display_flush(display) < 0)
			fail(3, "the compositor closed the connection");
		struct pollfd ready = {wl_display_get_fd(display), POLLIN, 0};
		if (poll(&ready, 1, 50) > 0 && wl_display_dispatch(display) < 0)
			fail(3, "the compositor closed the connection");
		if (!*flag && now_ms() - start > TIMEOUT_MS)
			fail(4, what);
	}
}

static void
global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
	uint32_t version)
{
	(void)data;
	if (strcmp(interface, "wl_compositor") == 0)
		compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
	else if (strcmp(interface, "wl_shm") == 0)
		shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
	else if (strcmp(interface, "xdg_wm_base") == 0)
		wm = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
	else if (strcmp(interface, "wl_seat") == 0 && seat == NULL)
		seat = wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5);
	else if (strcmp(interface, "wl_data_device_manager") == 0 && version >= 3)
		dataManager = wl_registry_bind(registry, name, &wl_data_device_manager_interface, 3);
	else if (strcmp(interface, "zwlr_virtual_pointer_manager_v1") == 0)
		pointerManager =
			wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
	else if (strcmp(interface, "xdg_activation_v1") == 0)
		activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
}

static void
global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
	(void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registryListener = {global, global_remove};

static void
capabilities(void* data, struct wl_seat* s, uint32_t caps)
{
	(void)data, (void)s;
	seatCapabilities = caps;
}

static void
seat_name(void* data, struct wl_seat* s, const char* name)
{
	(void)data, (void)s, (void)name;
}

static const struct wl_seat_listener seatListener = {capabilities, seat_name};

static void
ping(void* data, struct xdg_wm_base* base, uint32_t serial)
{
	(void)data;
	xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wmListener = {ping};

static void
surface_configure(void* data, struct xdg_surface* xdgSurface, uint32_t serial)
{
	(void)data;
	xdg_surface_ack_configure(xdgSurface, serial);
	configured = 1;
}

static const struct xdg_surface_listener xdgSurfaceListener = {surface_configure};

static void
toplevel_configure(
	void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h, struct wl_array* states)
{
	(void)data, (void)toplevel, (void)w, (void)h, (void)states;
}

static void
toplevel_close(void* data, struct xdg_toplevel* toplevel)
{
	(void)data, (void)toplevel;
}

static void
toplevel_bounds(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h)
{
	(void)data, (void)toplevel, (void)w, (void)h;
}

// The events of the versions bound; later ones are never sent.
static const struct xdg_toplevel_listener toplevelListener = {
	.configure = toplevel_configure, .close = toplevel_close, .configure_bounds = toplevel_bounds};

static void
pointer_enter(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s,
	wl_fixed_t x, wl_fixed_t y)
{
	(void)data, (void)p, (void)serial, (void)x, (void)y;
	if (s == surface)
		entered = 1;
}

static void
pointer_leave(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s)
{
	(void)data, (void)p, (void)serial;
	if (s == surface)
		entered = 0;
}

static void
pointer_motion(void* data, struct wl_pointer* p, uint32_t time, wl_fixed_t x, wl_fixed_t y)
{
	(void)data, (void)p, (void)time, (void)x, (void)y;
}

static void
pointer_button(void* data, struct wl_pointer* p, uint32_t serial, uint32_t time, uint32_t button,
	uint32_t state)
{
	(void)data, (void)p, (void)time, (void)button;
	if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
		pressSerial = serial;
		pressed = 1;
	}
}

static void
pointer_axis(void* data, struct wl_pointer* p, uint32_t time, uint32_t axis, wl_fixed_t value)
{
	(void)data, (void)p, (void)time, (void)axis, (void)value;
}

static void
pointer_frame(void* data, struct wl_pointer* p)
{
	(void)data, (void)p;
}

static void
pointer_axis_source(void* data, struct wl_pointer* p, uint32_t source)
{
	(void)data, (void)p, (void)source;
}

static void
pointer_axis_stop(void* data, struct wl_pointer* p, uint32_t time, uint32_t axis)
{
	(void)data, (void)p, (void)time, (void)axis;
}

static void
pointer_axis_discrete(void* data, struct wl_pointer* p, uint32_t axis, int32_t discrete)
{
	(void)data, (void)p, (void)axis, (void)discrete;
}

// Every event of version 5, since the compositor sends them all.
static const struct wl_pointer_listener pointerListener = {.enter = pointer_enter,
	.leave = pointer_leave, .motion = pointer_motion, .button = pointer_button,
	.axis = pointer_axis, .frame = pointer_frame, .axis_source = pointer_axis_source,
	.axis_stop = pointer_axis_stop, .axis_discrete = pointer_axis_discrete};

static void
source_target(void* data, struct wl_data_source* source, const char* mime)
{
	(void)data, (void)source, (void)mime;
}

static void
source_send(void* data, struct wl_data_source* source, const char* mime, int32_t fd)
{
	(void)data, (void)source;
	if (strcmp(mime, "text/uri-list") == 0) {
		size_t left = strlen(uriList);
		const char* at = uriList;
		while (left > 0) {
			ssize_t written = write(fd, at, left);
			if (written < 0 && errno == EINTR)
				continue;
			if (written <= 0)
				break;
			at += written;
			left -= (size_t)written;
		}
	}
	close(fd);
}

static void
source_cancelled(void* data, struct wl_data_source* source)
{
	(void)data, (void)source;
	ended = 1;
}

static void
source_dnd_drop_performed(void* data, struct wl_data_source* source)
{
	(void)data, (void)source;
}

static void
source_dnd_finished(void* data, struct wl_data_source* source)
{
	(void)data, (void)source;
	ended = 1;
	succeeded = 1;
}

static void
source_action(void* data, struct wl_data_source* source, uint32_t action)
{
	(void)data, (void)source, (void)action;
}

static const struct wl_data_source_listener sourceListener = {source_target, source_send,
	source_cancelled, source_dnd_drop_performed, source_dnd_finished, source_action};

static void
move_to(int x, int y)
{
	zwlr_virtual_pointer_v1_motion_absolute(
		pointer, now_ms(), (uint32_t)x, (uint32_t)y, extentWidth, extentHeight);
	zwlr_virtual_pointer_v1_frame(pointer);
	wl_display_roundtrip(display);
}

static void
set_button(int button, int down)
{
	zwlr_virtual_pointer_v1_button(pointer, now_ms(), (uint32_t)button,
		down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
	zwlr_virtual_pointer_v1_frame(pointer);
	wl_display_roundtrip(display);
}

// file:///percent-encoded/path CR LF, for each file.
static char*
uri_list(char** files, int count)
{
	size_t size = 1;
	for (int i = 0; i < count; i++)
		size += 10 + strlen(files[i]) * 3;
	char* list = malloc(size);
	char* out = list;
	for (int i = 0; i < count; i++) {
		out += sprintf(out, "file://");
		for (const unsigned char* c = (const unsigned char*)files[i]; *c != '\0'; c++) {
			if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')
				|| strchr("/-_.~", *c) != NULL)
				*out++ = (char)*c;
			else
				out += sprintf(out, "%%%02X", *c);
		}
		out += sprintf(out, "\r\n");
	}
	*out = '\0';
	return list;
}

// A window of its own to start the drag from: a drag needs a press on a
// surface of the source.
static void
map_source_window(void)
{
	const int size = 64;
	surface = wl_compositor_create_surface(compositor);
	struct xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wm, surface);
	xdg_surface_add_listener(xdgSurface, &xdgSurfaceListener, NULL);
	struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
	xdg_toplevel_add_listener(toplevel, &toplevelListener, NULL);
	xdg_toplevel_set_title(toplevel, "cindral-drag-source");
	xdg_toplevel_set_app_id(toplevel, "cindral-drag-source");
	wl_surface_commit(surface);
	wait_for(&configured, "the drag source window was never configured");

	int fd = memfd_create("drag-source", MFD_CLOEXEC);
	if (fd < 0 || ftruncate(fd, size * size * 4) != 0)
		fail(3, "no shared memory");
	uint32_t* pixels = mmap(NULL, size * size * 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
	for (int i = 0; i < size * size; i++)
		pixels[i] = 0xff2060c0;
	struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size * size * 4);
	struct wl_buffer* buffer =
		wl_shm_pool_create_buffer(pool, 0, size, size, size * 4, WL_SHM_FORMAT_XRGB8888);
	wl_shm_pool_destroy(pool);
	close(fd);
	wl_surface_attach(surface, buffer, 0, 0);
	wl_surface_damage(surface, 0, 0, size, size);
	wl_surface_commit(surface);
	wl_display_roundtrip(display);
}

static void
note_signal(int signal)
{
	told = signal;
}

// Until `drag`'s signal, answering the compositor meanwhile.
static void
hold_until_told(void)
{
	struct sigaction action;
	memset(&action, 0, sizeof action);
	action.sa_handler = note_signal;
	sigemptyset(&action.sa_mask);
	sigaction(SIGUSR1, &action, NULL);
	sigaction(SIGUSR2, &action, NULL);
	printf("over\n");
	fflush(stdout);
	uint32_t start = now_ms();
	while (!told) {
		if (wl_display_flush(display) < 0)
			fail(3, "the compositor closed the connection");
		struct pollfd ready = {wl_display_get_fd(display), POLLIN, 0};
		if (poll(&ready, 1, 50) > 0 && wl_display_dispatch(display) < 0)
			fail(3, "the compositor closed the connection");
		if (now_ms() - start > 4 * TIMEOUT_MS)
			fail(4, "no signal came to end the drag");
	}
	if (told == SIGUSR2)
		move_to((int)extentWidth - 1, (int)extentHeight - 1);
}

static int
drop(int fromX, int fromY, int toX, int toY, char** files, int count, int held)
{
	uriList = uri_list(files, count);
	struct wl_pointer* seatPointer = wl_seat_get_pointer(seat);
	wl_pointer_add_listener(seatPointer, &pointerListener, NULL);
	struct wl_data_device* device = wl_data_device_manager_get_data_device(dataManager, seat);
	map_source_window();

	// The compositor puts the window where its configuration says, maybe
	// after the first frame: the pointer goes on coming until it is there.
	uint32_t start = now_ms();
	while (!entered) {
		move_to(fromX + 1, fromY);
		move_to(fromX, fromY);
		if (now_ms() - start > TIMEOUT_MS)
			fail(4, "the drag source window never came under the pointer");
		if (!entered)
			usleep(50000);
	}
	set_button(BUTTON_BASE, 1);
	wait_for(&pressed, "the press on the drag source never arrived");

	struct wl_data_source* source = wl_data_device_manager_create_data_source(dataManager);
	wl_data_source_add_listener(source, &sourceListener, NULL);
	wl_data_source_offer(source, "text/uri-list");
	wl_data_source_set_actions(source, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY);
	wl_data_device_start_drag(device, source, surface, NULL, pressSerial);
	wl_display_roundtrip(display);

	const int steps = 12;
	for (int i = 1; i <= steps; i++) {
		move_to(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
		usleep(20000);
	}
	// The target answers each motion with what it accepts before the drop.
	for (int i = 0; i < 5; i++) {
		move_to(toX + (i % 2), toY);
		usleep(40000);
	}
	if (held)
		hold_until_told();
	set_button(BUTTON_BASE, 0);
	wait_for(&ended, "the target never finished the drop");
	return succeeded ? 0 : 1;
}

static int
number(const char* text)
{
	char* end = NULL;
	long value = strtol(text, &end, 10);
	if (end == text || *end != '\0' || value < 0 || value > 100000) {
		fprintf(stderr, "wl_pointer: not a coordinate: %s\n", text);
		exit(2);
	}
	return (int)value;
}

static void
token_done(void* data, struct xdg_activation_token_v1* t, const char* value)
{
	(void)data, (void)t;
	token = strdup(value);
}

static const struct xdg_activation_token_v1_listener tokenListener = {token_done};

static int
print_token(void)
{
	if (activation == NULL)
		fail(3, "the compositor has no xdg-activation");
	struct xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
	xdg_activation_token_v1_add_listener(request, &tokenListener, NULL);
	xdg_activation_token_v1_set_app_id(request, "cindral");
	xdg_activation_token_v1_commit(request);
	while (token == NULL)
		if (wl_display_dispatch(display) < 0)
			fail(3, "the compositor went away");
	printf("%s\n", token);
	return 0;
}

int
main(int argc, char** argv)
{
	int at = 1;
	if (argc > at + 2 && strcmp(argv[at], "--extent") == 0) {
		extentWidth = (uint32_t)number(argv[at + 1]);
		extentHeight = (uint32_t)number(argv[at + 2]);
		at += 3;
	}
	int isClick = argc > at && strcmp(argv[at], "click") == 0;
	int isMove = argc == at + 3 && strcmp(argv[at], "move") == 0;
	int isDrag = argc > at && strcmp(argv[at], "drag") == 0;
	int isDrop = isDrag || (argc > at && strcmp(argv[at], "drop") == 0);
	int isHold = argc == at + 1 && strcmp(argv[at], "hold") == 0;
	int isToken = argc == at + 1 && strcmp(argv[at], "token") == 0;
	if (!isToken && (!isClick || argc < at + 3 || argc > at + 4) && (!isDrop || argc < at + 6) && !isHold
		&& !isMove) {
		fprintf(stderr,
			"usage: wl_pointer [--extent W H] click X Y [BUTTON]\n"
			"       wl_pointer [--extent W H] move X Y\n"
			"       wl_pointer [--extent W H] drop FROM_X FROM_Y TO_X TO_Y FILE...\n"
			"       wl_pointer [--extent W H] drag FROM_X FROM_Y TO_X TO_Y FILE...\n"
			"       wl_pointer hold\n"
			"       wl_pointer token\n");
		return 2;
	}
	display = wl_display_connect(NULL);
	if (display == NULL)
		fail(3, "no Wayland compositor answers");
	struct wl_registry* registry = wl_display_get_registry(display);
	wl_registry_add_listener(registry, &registryListener, NULL);
	wl_display_roundtrip(display);
	if (isToken)
		return print_token();
	if (compositor == NULL || shm == NULL || wm == NULL || seat == NULL || dataManager == NULL
		|| pointerManager == NULL)
		fail(3, "the compositor lacks a protocol this tool needs (a virtual pointer, say)");
	wl_seat_add_listener(seat, &seatListener, NULL);
	xdg_wm_base_add_listener(wm, &wmListener, NULL);
	pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointerManager, seat);
	wl_display_roundtrip(display);
	wl_display_roundtrip(display);

	if (isHold) {
		while (wl_display_dispatch(display) >= 0)
			;
		return 3;
	}
	if (isMove) {
		move_to(number(argv[at + 1]), number(argv[at + 2]));
		return 0;
	}
	if (isClick) {
		int button = argc > at + 3 ? number(argv[at + 3]) : 1;
		// Linux's codes: left, right, middle.
		int code = button == 2 ? BUTTON_BASE + 2 : button == 3 ? BUTTON_BASE + 1 : BUTTON_BASE;
		move_to(number(argv[at + 1]), number(argv[at + 2]));
		set_button(code, 1);
		set_button(code, 0);
		return 0;
	}
	if ((seatCapabilities & WL_SEAT_CAPABILITY_POINTER) == 0)
		fail(3, "the seat has no pointer");
	return drop(number(argv[at + 1]), number(argv[at + 2]), number(argv[at + 3]),
		number(argv[at + 4]), argv + at + 5, argc - at - 5, isDrag);
}
