// What the SDL module asks of X11 itself, through the connection SDL
// opened: the bell, which SDL has not (where there is no bell the window
// flashes instead), and who has the keyboard.
#ifndef CINDRAL_SDL_X11_H
#define CINDRAL_SDL_X11_H

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace cindral {

// Display thread only. False when neither a bell nor a flash was possible.
bool ring_bell(SDL_Window* window);

// Whether the X server gives the keyboard to this window. SDL can lose
// track of it when a new window takes the focus from another one.
bool has_x11_focus(SDL_Window* window);

// Display thread only. Asks X to map the window and returns without
// waiting for the map: SDL's own show waits for it without a time limit,
// and a window manager that never answers the request would freeze the
// display thread for good. The map arrives as an event, which SDL turns into
// the window's being shown. False where the window is not an X11 one.
// `managed` tells whether a window manager took the request (the window
// was not mapped at once): it then decides where the window goes.
bool map_x11_window(SDL_Window* window, bool* managed);

// Display thread only. Takes back a map asked for with map_x11_window.
void withdraw_x11_window(SDL_Window* window);

// Display thread only. The launch the desktop told the start of
// (DESKTOP_STARTUP_ID): named on the window before its map, so that the
// window manager knows which launch it answers and when the user asked
// for it; once it is mapped the launch is complete (the launcher's busy
// pointer ends). Name returns false where the window is not an X11 one.
bool name_x11_startup(SDL_Window* window, const std::string& id);
void complete_x11_startup(SDL_Window* window, const std::string& id);

// Once SDL's X11 driver is up: an X error no longer ends the program. X's
// own handler exits on any error, and some are races no client can avoid
// (a request for a window that another client, or the window manager, has
// just destroyed). Those pass silently; others are reported on stderr.
void survive_x11_errors();

// The X window behind an SDL window; 0 when it is not an X11 one.
unsigned long x11_window_id(SDL_Window* window);

// What an X event that SDL passed on (SDL_SYSWMEVENT) says of a window:
// that another client destroyed it (xdotool windowclose, a task bar's
// kill), or that a drag of another program is over it (XdndPosition, at
// root `x`, `y`) or has left it (XdndLeave, XdndDrop). SDL 2.26 reports a
// drag only once it is dropped. `window` is the X window it names.
enum X11Happening { kX11Nothing, kX11Destroyed, kX11DragOver, kX11DragGone };
X11Happening x11_happening(const SDL_SysWMmsg* message, unsigned long* window, int* x, int* y);

} // namespace cindral

#endif
