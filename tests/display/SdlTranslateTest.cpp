#include "SdlTranslate.h"

#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <string>

using namespace cindral;

namespace {

struct UriCase {
	std::string uri;
	const char* path; // "" when the drop names no file here
};

// What a file manager's text drop can carry, line by line.
const UriCase kUris[] = {
	{"file:///home/user/run.sh", "/home/user/run.sh"},
	{"file://localhost/home/user/run.sh", "/home/user/run.sh"},
	{"file:///home/user/a%20b.sh\r\n", "/home/user/a b.sh"},
	{"file:///home/user/%e2%82%AC.sh", "/home/user/\xe2\x82\xac.sh"},
	{"file:///home/user/100%", "/home/user/100%"}, // a lone % stays
	{"file:///home/user/%zz", "/home/user/%zz"},   // not hex: kept as written
	{"file:///home/user/%4", "/home/user/%4"},     // cut escape at the end
	{"file:///home/user/a%00b", ""},               // a NUL cannot be in a path
	{std::string("file:///home/user/a\0b", 21), ""},
	{"file://otherhost/etc/passwd", ""}, // another machine's file
	{"file://evil.example/home/user/run.sh", ""},
	{"file://LOCALHOST.evil/x", ""},
	{"file://", ""},
	{"file://localhost", ""},
	{"http://host/file.sh", ""},
	{"/home/user/run.sh", ""},
	{"FILE:///home/user/run.sh", ""},
	{"", ""},
	{"   ", ""},
};

TEST(SdlTranslateTest, DroppedUrisBecomeLocalPathsOnly)
{
	for (const UriCase& c : kUris)
		EXPECT_EQ(path_of_uri(c.uri), c.path) << "uri: " << c.uri;
}

TEST(SdlTranslateTest, HexDigits)
{
	const std::string digits = "0123456789abcdefABCDEF";
	for (int c = 0; c < 256; c++) {
		size_t at = digits.find((char)c);
		int expected = -1;
		if (c != 0 && at != std::string::npos)
			expected = at < 16 ? (int)at : (int)at - 6;
		EXPECT_EQ(hex_value((char)c), expected) << "byte " << c;
	}
}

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

namespace {

// What file managers put on the clipboard for Copy: a URI list with CR LF
// ends and maybe comments, or GNOME's form with the operation first.
TEST(SdlTranslateTest, CopiedFilesAsUriLists)
{
	using Paths = std::vector<std::string>;
	struct {
		const char* text;
		Paths paths;
	} cases[] = {
		{"file:///home/a/run.sh\r\n", {"/home/a/run.sh"}},
		{"# from a file manager\r\nfile:///a%20b.sh\r\nfile:///c.sh", {"/a b.sh", "/c.sh"}},
		{"copy\nfile:///home/a/run.sh\nfile:///home/a/two", {"/home/a/run.sh", "/home/a/two"}},
		{"cut\nfile:///x", {"/x"}},
		{"copy\nsftp://host/x\nfile://otherhost/y\n", {}},
		{"just some text", {}},
		{"", {}},
	};
	for (const auto& c : cases)
		EXPECT_EQ(paths_of_uri_list(c.text), c.paths) << c.text;
}

} // namespace
