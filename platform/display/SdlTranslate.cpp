// SDL's keys, modifiers, buttons and dropped URIs in the kit's terms. Pure
// functions, kept apart from the display thread so that tests and fuzzers
// reach them without a display server.
#include "SdlTranslate.h"

#include "DisplayBackend.h"

#include <InterfaceDefs.h>

namespace cindral {

// SDL's shift, Ctrl and Alt masks each cover the left and the right key, so either one is enough.
// Alt yields the Command bit alone while Ctrl yields Command and Control, so only the Control bit
// tells the two apart.
uint32_t
kit_modifiers(Uint16 mod)
{
	uint32_t result = 0;
	if ((mod & KMOD_SHIFT) != 0)
		result |= B_SHIFT_KEY;
	// The Command key is Ctrl here, and Alt too.
	if ((mod & KMOD_CTRL) != 0)
		result |= B_COMMAND_KEY | B_CONTROL_KEY;
	if ((mod & KMOD_ALT) != 0)
		result |= B_COMMAND_KEY;
	if ((mod & KMOD_CAPS) != 0)
		result |= B_CAPS_LOCK;
	if ((mod & KMOD_NUM) != 0)
		result |= B_NUM_LOCK;
	return result;
}

uint32_t
kit_buttons(Uint32 state)
{
	uint32_t result = 0;
	if ((state & SDL_BUTTON_LMASK) != 0)
		result |= B_PRIMARY_MOUSE_BUTTON;
	if ((state & SDL_BUTTON_RMASK) != 0)
		result |= B_SECONDARY_MOUSE_BUTTON;
	if ((state & SDL_BUTTON_MMASK) != 0)
		result |= B_TERTIARY_MOUSE_BUTTON;
	return result;
}

char
special_key(SDL_Keycode key)
{
	switch (key) {
		case SDLK_BACKSPACE:
			return B_BACKSPACE;
		case SDLK_RETURN:
		case SDLK_KP_ENTER:
			return B_ENTER;
		case SDLK_TAB:
			return B_TAB;
		case SDLK_ESCAPE:
			return B_ESCAPE;
		case SDLK_LEFT:
			return B_LEFT_ARROW;
		case SDLK_RIGHT:
			return B_RIGHT_ARROW;
		case SDLK_UP:
			return B_UP_ARROW;
		case SDLK_DOWN:
			return B_DOWN_ARROW;
		case SDLK_INSERT:
			return B_INSERT;
		case SDLK_DELETE:
			return B_DELETE;
		case SDLK_HOME:
			return B_HOME;
		case SDLK_END:
			return B_END;
		case SDLK_PAGEUP:
			return B_PAGE_UP;
		case SDLK_PAGEDOWN:
			return B_PAGE_DOWN;
		default:
			return function_key(key) != 0 ? B_FUNCTION_KEY : 0;
	}
}

uint32_t
function_key(SDL_Keycode key)
{
	if (key >= SDLK_F1 && key <= SDLK_F12)
		return B_F1_KEY + (uint32_t)(key - SDLK_F1);
	// X and Wayland keymaps call the Menu key "Menu"; SDL, Application.
	if (key == SDLK_APPLICATION || key == SDLK_MENU)
		return DisplayEvent::kMenuKey;
	return 0;
}

} // namespace cindral
