#include "SdlX11Selection.h"

#include <SDL_syswm.h>

#include <dlfcn.h>
#include <poll.h>
#include <time.h>

namespace cindral {

namespace {

struct SelectionFunctions {
	Display* (*openDisplay)(const char*) = nullptr;
	int (*closeDisplay)(Display*) = nullptr;
	Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
	Window (*createSimpleWindow)(Display*, Window, int, int, unsigned int, unsigned int,
		unsigned int, unsigned long, unsigned long) = nullptr;
	int (*convertSelection)(Display*, Atom, Atom, Atom, Window, Time) = nullptr;
	int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
		unsigned long*, unsigned long*, unsigned char**) = nullptr;
	int (*free)(void*) = nullptr;
	int (*pending)(Display*) = nullptr;
	int (*nextEvent)(Display*, XEvent*) = nullptr;
	int (*flush)(Display*) = nullptr;

	bool
	Complete() const
	{
		return openDisplay && closeDisplay && internAtom && createSimpleWindow && convertSelection
			&& getWindowProperty && free && pending && nextEvent && flush;
	}
};

template<typename Function>
void
take(void* library, const char* name, Function* function)
{
	*function = reinterpret_cast<Function>(dlsym(library, name));
}

// From the libX11 SDL loaded, as the rest of the module does.
const SelectionFunctions&
functions()
{
	static SelectionFunctions found = [] {
		SelectionFunctions f;
		void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
		if (library == nullptr)
			library = dlopen("libX11.so.6", RTLD_NOW);
		if (library == nullptr)
			return f;
		take(library, "XOpenDisplay", &f.openDisplay);
		take(library, "XCloseDisplay", &f.closeDisplay);
		take(library, "XInternAtom", &f.internAtom);
		take(library, "XCreateSimpleWindow", &f.createSimpleWindow);
		take(library, "XConvertSelection", &f.convertSelection);
		take(library, "XGetWindowProperty", &f.getWindowProperty);
		take(library, "XFree", &f.free);
		take(library, "XPending", &f.pending);
		take(library, "XNextEvent", &f.nextEvent);
		take(library, "XFlush", &f.flush);
		return f;
	}();
	return found;
}

double
now()
{
	timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// Asks the clipboard's owner for `target` into `property` of `window` and
// waits for the answer; the text, or empty when it has none of that form.
std::string
convert(Display* display, Window window, Atom property, const char* target)
{
	const SelectionFunctions& x = functions();
	Atom clipboard = x.internAtom(display, "CLIPBOARD", False);
	Atom wanted = x.internAtom(display, target, False);
	x.convertSelection(display, clipboard, wanted, property, window, CurrentTime);
	x.flush(display);
	// Only ends a hang: a busy owner may take its time.
	const double deadline = now() + 5;
	bool answered = false;
	Atom answer = None;
	while (!answered) {
		while (!answered && x.pending(display) > 0) {
			XEvent event;
			x.nextEvent(display, &event);
			if (event.type == SelectionNotify && event.xselection.requestor == window) {
				answered = true;
				answer = event.xselection.property;
			}
		}
		if (answered)
			break;
		double left = deadline - now();
		if (left <= 0)
			return "";
		pollfd fd = {ConnectionNumber(display), POLLIN, 0};
		poll(&fd, 1, (int)(left * 1000) + 1);
	}
	if (answer == None)
		return "";
	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long after = 0;
	unsigned char* data = nullptr;
	// A list of a few files is far below what one property holds; a larger
	// answer (sent in INCR pieces) is not a copy of files.
	if (x.getWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type,
			&format, &count, &after, &data)
		!= Success)
		return "";
	std::string text;
	if (data != nullptr && format == 8 && type != x.internAtom(display, "INCR", False))
		text.assign(reinterpret_cast<const char*>(data), count);
	if (data != nullptr)
		x.free(data);
	return text;
}

} // namespace

std::string
x11_clipboard_files()
{
	const SelectionFunctions& x = functions();
	if (!x.Complete())
		return "";
	Display* display = x.openDisplay(nullptr);
	if (display == nullptr)
		return "";
	Window window =
		x.createSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
	Atom property = x.internAtom(display, "CINDRAL_CLIPBOARD", False);
	std::string text = convert(display, window, property, "text/uri-list");
	if (text.empty())
		text = convert(display, window, property, "x-special/gnome-copied-files");
	// Closing the connection destroys the window with it.
	x.closeDisplay(display);
	return text;
}

} // namespace cindral
