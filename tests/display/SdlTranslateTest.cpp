#include "SdlTranslate.h"

#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <string>

using namespace cindral;

namespace {

TEST(SdlTranslateTest, ModifiersAndButtons)
{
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
	EXPECT_EQ(kit_buttons(SDL_BUTTON_RMASK), (uint32_t)B_SECONDARY_MOUSE_BUTTON);
	EXPECT_EQ(kit_buttons(SDL_BUTTON_MMASK), (uint32_t)B_TERTIARY_MOUSE_BUTTON);
	EXPECT_EQ(kit_buttons(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK),
		(uint32_t)(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON));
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

TEST(SdlTranslateTest, FunctionKeysByNumber)
{
	EXPECT_EQ(function_key(SDLK_F1), (uint32_t)B_F1_KEY);
	EXPECT_EQ(function_key(SDLK_F10), (uint32_t)B_F10_KEY);
	EXPECT_EQ(function_key(SDLK_F12), (uint32_t)B_F12_KEY);
	EXPECT_EQ(function_key(SDLK_F13), 0u);
	EXPECT_EQ(function_key(SDLK_a), 0u);
}

} // namespace
