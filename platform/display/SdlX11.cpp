/*
 * Makes X requests on SDL's own connection, with libX11 functions looked up at run time and kept
 * in one table that the whole process shares. The functions that take an SDL window get its X
 * display and window from x11_window, which turns away null windows and other backends, and test
 * the pointers they use before sending anything. Xlib buffers requests, so those that must take
 * effect soon end with a flush. For events the way is reversed: x11_happening reads a message SDL
 * handed on and sends no request about the window.
 */
#include "SdlX11.h"

#include <SDL_syswm.h>

#include <dlfcn.h>
#include <stdio.h>

#include <string>

namespace cindral {

namespace {

// These must match libX11's own declarations exactly: dlsym gives an untyped address and the cast
// to these types checks nothing.
typedef int (*XkbBellFunction)(Display*, Window, int, Atom);
typedef int (*XBellFunction)(Display*, int);
typedef int (*XFlushFunction)(Display*);
typedef int (*XGetInputFocusFunction)(Display*, Window*, int*);
typedef int (*XErrorHandlerFunction)(Display*, XErrorEvent*);
typedef XErrorHandlerFunction (*XSetErrorHandlerFunction)(XErrorHandlerFunction);
typedef int (*XMapRaisedFunction)(Display*, Window);
typedef Status (*XWithdrawWindowFunction)(Display*, Window, int);
typedef int (*XSyncFunction)(Display*, Bool);
typedef Status (*XGetWindowAttributesFunction)(Display*, Window, XWindowAttributes*);
typedef int (*XSetInputFocusFunction)(Display*, Window, int, Time);
typedef Atom (*XInternAtomFunction)(Display*, const char*, Bool);
typedef int (*XChangePropertyFunction)(
	Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
typedef Status (*XSendEventFunction)(Display*, Window, Bool, long, XEvent*);

// A symbol that was not found leaves only its own pointer null, so callers test each function they
// need, not the table as a whole.
struct X11Functions {
	XkbBellFunction xkbBell = nullptr;
	XBellFunction bell = nullptr;
	XFlushFunction flush = nullptr;
	XGetInputFocusFunction getInputFocus = nullptr;
	XSetErrorHandlerFunction setErrorHandler = nullptr;
	XMapRaisedFunction mapRaised = nullptr;
	XWithdrawWindowFunction withdraw = nullptr;
	XSyncFunction sync = nullptr;
	XGetWindowAttributesFunction getWindowAttributes = nullptr;
	XSetInputFocusFunction setInputFocus = nullptr;
	XInternAtomFunction internAtom = nullptr;
	XChangePropertyFunction changeProperty = nullptr;
	XSendEventFunction sendEvent = nullptr;
};

// SDL loads libX11 itself when it uses X11; its functions are taken from
// the copy already in the process, so the module links no X library.
const X11Functions&
x11_functions()
{
	// Filled on the first call and kept for the life of the process, a failed lookup included. The
	// library handle is never closed, which keeps the pointers valid.
	static X11Functions functions = [] {
		X11Functions found;
		void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
		if (library == nullptr)
			library = dlopen("libX11.so.6", RTLD_NOW);
		if (library != nullptr) {
			found.xkbBell = reinterpret_cast<XkbBellFunction>(dlsym(library, "XkbBell"));
			found.bell = reinterpret_cast<XBellFunction>(dlsym(library, "XBell"));
			found.flush = reinterpret_cast<XFlushFunction>(dlsym(library, "XFlush"));
			found.getInputFocus =
				reinterpret_cast<XGetInputFocusFunction>(dlsym(library, "XGetInputFocus"));
			found.setErrorHandler =
				reinterpret_cast<XSetErrorHandlerFunction>(dlsym(library, "XSetErrorHandler"));
			found.mapRaised = reinterpret_cast<XMapRaisedFunction>(dlsym(library, "XMapRaised"));
			found.withdraw =
				reinterpret_cast<XWithdrawWindowFunction>(dlsym(library, "XWithdrawWindow"));
			found.sync = reinterpret_cast<XSyncFunction>(dlsym(library, "XSync"));
			found.getWindowAttributes = reinterpret_cast<XGetWindowAttributesFunction>(
				dlsym(library, "XGetWindowAttributes"));
			found.setInputFocus =
				reinterpret_cast<XSetInputFocusFunction>(dlsym(library, "XSetInputFocus"));
			found.internAtom =
				reinterpret_cast<XInternAtomFunction>(dlsym(library, "XInternAtom"));
			found.changeProperty =
				reinterpret_cast<XChangePropertyFunction>(dlsym(library, "XChangeProperty"));
			found.sendEvent = reinterpret_cast<XSendEventFunction>(dlsym(library, "XSendEvent"));
		}
		return found;
	}();
	return functions;
}

// The X connection and window behind an SDL window; false when the window
// is not an X11 one.
bool
x11_window(SDL_Window* window, Display** display, Window* handle)
{
	SDL_SysWMinfo info;
	// SDL reads the version to learn which layout of the struct the caller was built with, so it
	// has to be set before the query.
	SDL_VERSION(&info.version);
	if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE
		|| info.subsystem != SDL_SYSWM_X11)
		return false;
	*display = info.info.x11.display;
	*handle = info.info.x11.window;
	return true;
}

} // namespace

bool
has_x11_focus(SDL_Window* window)
{
	Display* display = nullptr;
	Window handle = 0;
	if (!x11_window(window, &display, &handle) || x11_functions().getInputFocus == nullptr)
		return false;
	// The server may also answer None or PointerRoot, which equal no window's id, so the result is
	// then false.
	Window focus = 0;
	int revert = 0;
	x11_functions().getInputFocus(display, &focus, &revert);
	return focus == handle;
}

bool
ring_bell(SDL_Window* window)
{
	if (window == nullptr)
		return false;
	Display* display = nullptr;
	Window handle = 0;
	if (x11_window(window, &display, &handle)) {
		const X11Functions& x11 = x11_functions();
		bool rang = false;
		// Through XKB the desktop's own bell settings (a sound, a visual
		// bell) apply; the core bell is for servers without the extension.
		if (x11.xkbBell != nullptr)
			rang = x11.xkbBell(display, handle, 0, 0) != 0;
		// XkbBell returns 0 when the extension is not there. XBell's result says nothing of use,
		// so calling it counts as having rung; its 0 means the keyboard's base volume.
		if (!rang && x11.bell != nullptr) {
			x11.bell(display, 0);
			rang = true;
		}
		if (rang) {
			if (x11.flush != nullptr)
				x11.flush(display);
			return true;
		}
	}
	// Reached for windows of other backends, and on X11 when neither bell function could be used.
	return SDL_FlashWindow(window, SDL_FLASH_BRIEFLY) == 0;
}

bool
map_x11_window(SDL_Window* window, bool* managed)
{
	const X11Functions& x11 = x11_functions();
	Display* display = nullptr;
	Window handle = 0;
	// All is checked before the first request, so false means that nothing was sent and `managed`
	// was not written.
	if (!x11_window(window, &display, &handle) || x11.mapRaised == nullptr || x11.sync == nullptr
		|| x11.getWindowAttributes == nullptr || x11.setInputFocus == nullptr)
		return false;
	x11.mapRaised(display, handle);
	// Waits until the server has handled the map request, not until a window manager has acted on
	// it. False keeps the queued events, which SDL still has to read.
	x11.sync(display, False);
	// Viewable at once means no window manager stood between: nobody else
	// will give the new window the keyboard.
	XWindowAttributes attributes;
	*managed = true;
	// If the query fails, the window counts as managed and the focus is left alone.
	if (x11.getWindowAttributes(display, handle, &attributes) != 0
		&& attributes.map_state == IsViewable) {
		*managed = false;
		// Only done for a viewable window: the server answers BadMatch for any other.
		x11.setInputFocus(display, handle, RevertToNone, CurrentTime);
	}
	if (x11.flush != nullptr)
		x11.flush(display);
	return true;
}

bool
name_x11_startup(SDL_Window* window, const std::string& id)
{
	const X11Functions& x11 = x11_functions();
	Display* display = nullptr;
	Window handle = 0;
	if (id.empty() || !x11_window(window, &display, &handle) || x11.internAtom == nullptr
		|| x11.changeProperty == nullptr)
		return false;
	// Format 8 makes the length a count of bytes, without a terminating null. Nothing is flushed
	// here; requests on one connection keep their order, so a later map still reaches the server
	// after the name.
	x11.changeProperty(display, handle, x11.internAtom(display, "_NET_STARTUP_ID", False),
		x11.internAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
		reinterpret_cast<const unsigned char*>(id.data()), (int)id.size());
	return true;
}

// The launcher's sequence ends with "remove: ID=..." on the root window, in
// pieces of 20 bytes, the first of another type than the rest.
void
complete_x11_startup(SDL_Window* window, const std::string& id)
{
	const X11Functions& x11 = x11_functions();
	Display* display = nullptr;
	Window handle = 0;
	if (id.empty() || !x11_window(window, &display, &handle) || x11.internAtom == nullptr
		|| x11.sendEvent == nullptr)
		return;
	std::string message = "remove: ID=\"";
	// Quotes and backslashes would end or garble the quoted value, so each gets a backslash before
	// it: a"b is sent as a\"b.
	for (char c : id) {
		if (c == '"' || c == '\\')
			message += '\\';
		message += c;
	}
	message += '"';
	// The null is part of the message: it tells listeners where the text ends, as the pieces carry
	// no length.
	message += '\0';
	Atom begin = x11.internAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
	Atom more = x11.internAtom(display, "_NET_STARTUP_INFO", False);
	Window root = DefaultRootWindow(display);
	// The text around the id takes 14 bytes with the null, so a plain id of 10 characters makes 24
	// bytes: one event with 20 and a second with 4.
	for (size_t at = 0; at < message.size(); at += 20) {
		XEvent event = {};
		event.xclient.type = ClientMessage;
		event.xclient.display = display;
		// The same window in each piece lets listeners put together the pieces of one message when
		// several are under way.
		event.xclient.window = handle;
		event.xclient.message_type = at == 0 ? begin : more;
		event.xclient.format = 8;
		message.copy(event.xclient.data.b, 20, at);
		// Sent to the root with this mask, the event reaches the clients that selected property
		// changes there.
		x11.sendEvent(display, root, False, PropertyChangeMask, &event);
	}
	if (x11.flush != nullptr)
		x11.flush(display);
}

void
withdraw_x11_window(SDL_Window* window)
{
	const X11Functions& x11 = x11_functions();
	Display* display = nullptr;
	Window handle = 0;
	if (!x11_window(window, &display, &handle) || x11.withdraw == nullptr)
		return;
	// Besides unmapping, this sends the root a synthetic UnmapNotify, so a window manager hears of
	// it even when the window was not mapped yet and a plain unmap would cause no event.
	x11.withdraw(display, handle, DefaultScreen(display));
	if (x11.flush != nullptr)
		x11.flush(display);
}

namespace {

// Xlib ignores the result; returning at all is what lets the program go on. A handler must not
// make X requests itself, so this one only prints.
int
report_x11_error(Display*, XErrorEvent* error)
{
	// 3 BadWindow, 9 BadDrawable: the window went away before the request
	// reached the server.
	if (error->error_code == 3 || error->error_code == 9)
		return 0;
	fprintf(stderr, "cindral: the X server refused a request (error %d, request %d.%d)\n",
		(int)error->error_code, (int)error->request_code, (int)error->minor_code);
	return 0;
}

} // namespace

void
survive_x11_errors()
{
	const X11Functions& x11 = x11_functions();
	// Xlib has one handler for the whole process, so this also covers other connections, such as
	// the one the clipboard code opens.
	if (x11.setErrorHandler != nullptr)
		x11.setErrorHandler(report_x11_error);
}

unsigned long
x11_window_id(SDL_Window* window)
{
	Display* display = nullptr;
	Window handle = 0;
	// X gives no window the id 0, so it can stand for "none".
	return x11_window(window, &display, &handle) ? (unsigned long)handle : 0;
}

X11Happening
x11_happening(const SDL_SysWMmsg* message, unsigned long* window, int* x, int* y)
{
	if (message == nullptr || message->subsystem != SDL_SYSWM_X11)
		return kX11Nothing;
	const XEvent& event = message->msg.x11.event;
	// `window` is written from here on, even for client messages that end as kX11Nothing; `x` and
	// `y` only for kX11DragOver.
	if (event.type == DestroyNotify) {
		*window = (unsigned long)event.xdestroywindow.window;
		return kX11Destroyed;
	}
	if (event.type != ClientMessage || x11_functions().internAtom == nullptr)
		return kX11Nothing;
	Display* display = event.xclient.display;
	// Looked up only if they exist: a drag has made them by then.
	auto is = [&](const char* name) {
		// True makes the lookup return None for an unknown name instead of creating it, and None
		// must not count as a match.
		Atom atom = x11_functions().internAtom(display, name, True);
		return atom != None && event.xclient.message_type == atom;
	};
	*window = (unsigned long)event.xclient.window;
	if (is("XdndPosition")) {
		// Both root coordinates share one value, x in the upper 16 bits: 0x012C00C8 gives x 300
		// and y 200. The mask after the shift drops the higher bits of a 64-bit long.
		long where = event.xclient.data.l[2];
		*x = (int)((where >> 16) & 0xffff);
		*y = (int)(where & 0xffff);
		return kX11DragOver;
	}
	if (is("XdndLeave") || is("XdndDrop"))
		return kX11DragGone;
	return kX11Nothing;
}

} // namespace cindral
