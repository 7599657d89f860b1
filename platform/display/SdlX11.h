// What the SDL module asks of X11 itself, through the connection SDL
// opened: the bell, which SDL has not (where there is no bell the window
// flashes instead), and who has the keyboard.
#ifndef CINDRAL_SDL_X11_H
#define CINDRAL_SDL_X11_H

#include <SDL.h>

namespace cindral {

// Display thread only. False when neither a bell nor a flash was possible.
bool ring_bell(SDL_Window* window);

// Whether the X server gives the keyboard to this window. SDL can lose
// track of it when a new window takes the focus from another one.
bool has_x11_focus(SDL_Window* window);

} // namespace cindral

#endif
