// What the SDL backend's events mean in the kit's terms.
#ifndef CINDRAL_SDL_TRANSLATE_H
#define CINDRAL_SDL_TRANSLATE_H

#include "FileUri.h"

#include <SDL.h>

#include <stdint.h>
#include <string>
#include <vector>

namespace cindral {

// SDL's modifier state as the kit's modifier bits.
uint32_t kit_modifiers(Uint16 mod);
// SDL's button mask as the kit's mouse buttons.
uint32_t kit_buttons(Uint32 state);
// The kit's byte for keys that produce no text; 0 for the others.
char special_key(SDL_Keycode key);
// B_F1_KEY... for a function key, DisplayEvent::kMenuKey for the Menu key
// (special_key gives B_FUNCTION_KEY for them); 0 for the others.
uint32_t function_key(SDL_Keycode key);
// The code the X server (or the Wayland compositor) has for the key, as
// screen readers are told it; 0 for a key SDL could not place.
uint32_t x_keycode(SDL_Scancode scancode);

} // namespace cindral

#endif
