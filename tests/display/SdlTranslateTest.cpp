/*
 * Checks, without opening a window, how SDL's input values become the kit's. Modifier and button
 * masks are translated as whole sets of bits, while keys go through three separate lookups: the
 * byte for a key that types no text, the number of a function key, and the window system's
 * keycode. In each lookup 0 means there is no counterpart.
 */
#include "DisplayBackend.h"
#include "SdlTranslate.h"

#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <string>

using namespace cindral;

namespace {

TEST(SdlTranslateTest, ModifiersAndButtons)
{
	// Left and right keys fold into the same kit bit, and bits held together are joined by OR.
	struct {
		Uint16 mod;
		uint32_t kit;
	} mods[] = {
		{KMOD_NONE, 0},
		{KMOD_LSHIFT, B_SHIFT_KEY},
		{KMOD_RSHIFT, B_SHIFT_KEY},
		// Ctrl is the Command key as well as Control; Alt is Command only.
		{KMOD_LCTRL, B_COMMAND_KEY | B_CONTROL_KEY},
		{KMOD_RALT, B_COMMAND_KEY},
		{KMOD_CAPS, B_CAPS_LOCK},
		{KMOD_NUM, B_NUM_LOCK},
		{(Uint16)(KMOD_LSHIFT | KMOD_LALT), B_SHIFT_KEY | B_COMMAND_KEY},
		{KMOD_GUI, 0},
	};
	for (const auto& m : mods)
		EXPECT_EQ(kit_modifiers(m.mod), m.kit) << "SDL modifiers " << m.mod;

	EXPECT_EQ(kit_buttons(0), 0u);
	EXPECT_EQ(kit_buttons(SDL_BUTTON_LMASK), (uint32_t)B_PRIMARY_MOUSE_BUTTON);
	// SDL's mask has the middle button at 2 and the right at 4, the kit the secondary at 2 and the
	// tertiary at 4, so copying the mask unchanged would swap them.
	EXPECT_EQ(kit_buttons(SDL_BUTTON_RMASK), (uint32_t)B_SECONDARY_MOUSE_BUTTON);
	EXPECT_EQ(kit_buttons(SDL_BUTTON_MMASK), (uint32_t)B_TERTIARY_MOUSE_BUTTON);
	EXPECT_EQ(kit_buttons(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK),
		(uint32_t)(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON));
	// A button without a counterpart must leave no stray bit.
	EXPECT_EQ(kit_buttons(SDL_BUTTON_X1MASK), 0u);
}

TEST(SdlTranslateTest, KeysWithoutText)
{
	struct {
		SDL_Keycode key;
		char kit;
	} keys[] = {
		{SDLK_BACKSPACE, B_BACKSPACE},
		{SDLK_RETURN, B_ENTER},
		{SDLK_KP_ENTER, B_ENTER},
		{SDLK_TAB, B_TAB},
		{SDLK_ESCAPE, B_ESCAPE},
		{SDLK_LEFT, B_LEFT_ARROW},
		{SDLK_RIGHT, B_RIGHT_ARROW},
		{SDLK_UP, B_UP_ARROW},
		{SDLK_DOWN, B_DOWN_ARROW},
		{SDLK_INSERT, B_INSERT},
		{SDLK_DELETE, B_DELETE},
		{SDLK_HOME, B_HOME},
		{SDLK_END, B_END},
		{SDLK_PAGEUP, B_PAGE_UP},
		{SDLK_PAGEDOWN, B_PAGE_DOWN},
		// Keys that type text arrive as text input instead.
		{SDLK_a, 0},
		{SDLK_SPACE, 0},
		{SDLK_F1, B_FUNCTION_KEY},
		{SDLK_F10, B_FUNCTION_KEY},
		{SDLK_F12, B_FUNCTION_KEY},
		{SDLK_F13, 0},
		{SDLK_UNKNOWN, 0},
	};
	for (const auto& k : keys)
		EXPECT_EQ(special_key(k.key), k.kit) << SDL_GetKeyName(k.key);
}

// F1 to F12 share the one byte B_FUNCTION_KEY in special_key, so only function_key tells them
// apart.
TEST(SdlTranslateTest, FunctionKeysByNumber)
{
	EXPECT_EQ(function_key(SDLK_F1), (uint32_t)B_F1_KEY);
	EXPECT_EQ(function_key(SDLK_F10), (uint32_t)B_F10_KEY);
	EXPECT_EQ(function_key(SDLK_F12), (uint32_t)B_F12_KEY);
	EXPECT_EQ(function_key(SDLK_F13), 0u);
	EXPECT_EQ(function_key(SDLK_APPLICATION), DisplayEvent::kMenuKey);
	EXPECT_EQ(function_key(SDLK_MENU), DisplayEvent::kMenuKey);
	// The menu key needs this byte too, as its kMenuKey number goes with a function key.
	EXPECT_EQ(special_key(SDLK_APPLICATION), (char)B_FUNCTION_KEY);
	EXPECT_EQ(function_key(SDLK_a), 0u);
}

// The codes an X server with the evdev keymap (and Xwayland, and every
// Wayland compositor) gives these keys, as `xmodmap -pke` lists them.
TEST(SdlTranslateTest, KeysBackToTheWindowSystemsCodes)
{
	// A keycode is the evdev code plus 8: Escape is 1, giving 9. SDL numbers its scancodes in
	// another order, so no fixed offset works: A is 4 and gives 38, Q is 20 and gives 24.
	struct {
		SDL_Scancode scancode;
		uint32_t keycode;
	} keys[] = {
		{SDL_SCANCODE_ESCAPE, 9},
		{SDL_SCANCODE_1, 10},
		{SDL_SCANCODE_0, 19},
		{SDL_SCANCODE_BACKSPACE, 22},
		{SDL_SCANCODE_Q, 24},
		{SDL_SCANCODE_RETURN, 36},
		{SDL_SCANCODE_LCTRL, 37},
		{SDL_SCANCODE_A, 38},
		{SDL_SCANCODE_Z, 52},
		{SDL_SCANCODE_SLASH, 61},
		{SDL_SCANCODE_SPACE, 65},
		{SDL_SCANCODE_F1, 67},
		{SDL_SCANCODE_F10, 76},
		{SDL_SCANCODE_F12, 96},
		{SDL_SCANCODE_KP_ENTER, 104},
		{SDL_SCANCODE_RALT, 108},
		{SDL_SCANCODE_HOME, 110},
		{SDL_SCANCODE_LEFT, 113},
		{SDL_SCANCODE_DELETE, 119},
		{SDL_SCANCODE_APPLICATION, 135},
		{SDL_SCANCODE_UNKNOWN, 0},
		{SDL_SCANCODE_F24, 0},
	};
	for (const auto& k : keys)
		EXPECT_EQ(x_keycode(k.scancode), k.keycode) << SDL_GetScancodeName(k.scancode);
}

} // namespace
