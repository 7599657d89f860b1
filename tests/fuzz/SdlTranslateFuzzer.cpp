// Any bytes as a dropped URI list and as key events: a URI yields a local
// absolute path without NUL or nothing, a path written as a URI comes back
// unchanged, and keys and modifiers map only onto the kit's own values.
#include "SdlTranslate.h"

#include <InterfaceDefs.h>

#include <stdlib.h>
#include <string.h>

#include <string>

using namespace cindral;

static std::string
as_uri(const std::string& path)
{
	static const char kHex[] = "0123456789ABCDEF";
	std::string uri = "file://";
	for (unsigned char c : path) {
		if (c == '/' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
			uri += (char)c;
		else {
			uri += '%';
			uri += kHex[c >> 4];
			uri += kHex[c & 15];
		}
	}
	return uri;
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string text((const char*)data, size);
	size_t start = 0;
	while (start <= text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(start, end - start);
		std::string path = path_of_uri(line);
		if (!path.empty() && (path[0] != '/' || path.find('\0') != std::string::npos))
			abort();
		if (!path.empty() && line.compare(0, 8, "file:///") != 0
			&& line.compare(0, 17, "file://localhost/") != 0)
			abort(); // another host's file passed as ours
		start = end + 1;
	}

	// The bytes as a path: written as a URI, they read back the same.
	std::string path = "/" + text.substr(0, text.find('\0'));
	if (path_of_uri(as_uri(path)) != path)
		abort();
	if (path_of_uri("file://localhost" + as_uri(path).substr(7)) != path)
		abort();

	if (size >= 6) {
		Uint16 mod = (Uint16)(data[0] | data[1] << 8);
		uint32_t kit = kit_modifiers(mod);
		const uint32_t known =
			B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_CAPS_LOCK | B_NUM_LOCK;
		if ((kit & ~known) != 0 || ((kit & B_CONTROL_KEY) != 0 && (kit & B_COMMAND_KEY) == 0))
			abort();
		if (((mod & KMOD_SHIFT) != 0) != ((kit & B_SHIFT_KEY) != 0))
			abort();
		uint32_t buttons = kit_buttons((Uint32)(data[2] | data[3] << 8));
		if ((buttons
				& ~(uint32_t)(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON
					| B_TERTIARY_MOUSE_BUTTON))
			!= 0)
			abort();
		SDL_Keycode key = (SDL_Keycode)((uint32_t)data[4] | (uint32_t)data[5] << 8
			| (size >= 8 ? (uint32_t)data[6] << 16 | (uint32_t)data[7] << 24 : 0));
		char special = special_key(key);
		// Printable keys type text; only the kit's control bytes come here.
		if (special != 0 && (unsigned char)special >= ' ' && special != B_DELETE)
			abort();
		int value = hex_value((char)data[4]);
		if (value < -1 || value > 15)
			abort();
	}
	return 0;
}
