// The kit's keys as X keysyms and names, which is what a screen reader's
// key commands and key echo are written against.
#include "AccessibleKeys.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include "Utf8.h"

#include <string.h>
#include <time.h>

namespace cindral {

namespace {

struct Special {
	char byte;
	uint32_t keysym;
	const char* name;
};

const Special kSpecials[] = {
	{B_BACKSPACE, 0xff08, "BackSpace"},
	{B_TAB, 0xff09, "Tab"},
	{B_ENTER, 0xff0d, "Return"},
	{B_ESCAPE, 0xff1b, "Escape"},
	{B_LEFT_ARROW, 0xff51, "Left"},
	{B_UP_ARROW, 0xff52, "Up"},
	{B_RIGHT_ARROW, 0xff53, "Right"},
	{B_DOWN_ARROW, 0xff54, "Down"},
	{B_INSERT, 0xff63, "Insert"},
	{B_DELETE, 0xffff, "Delete"},
	{B_HOME, 0xff50, "Home"},
	{B_END, 0xff57, "End"},
	{B_PAGE_UP, 0xff55, "Page_Up"},
	{B_PAGE_DOWN, 0xff56, "Page_Down"},
	{B_SPACE, 0x20, "space"},
};

// X's masks: shift, lock, control, mod1 (Alt), mod2 (Num Lock).
uint32_t
x_modifiers(uint32 modifiers)
{
	uint32_t mask = 0;
	if ((modifiers & B_SHIFT_KEY) != 0)
		mask |= 1 << 0;
	if ((modifiers & B_CAPS_LOCK) != 0)
		mask |= 1 << 1;
	if ((modifiers & B_CONTROL_KEY) != 0)
		mask |= 1 << 2;
	// The Command key without Control is Alt.
	if ((modifiers & B_COMMAND_KEY) != 0 && (modifiers & B_CONTROL_KEY) == 0)
		mask |= 1 << 3;
	if ((modifiers & B_NUM_LOCK) != 0)
		mask |= 1 << 4;
	return mask;
}

uint32_t
milliseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace

bool
accessible_key(const BMessage* message, cindral_a11y_key* key, std::string* text)
{
	const char* bytes = NULL;
	if (message->FindString("bytes", &bytes) != B_OK || bytes == NULL || bytes[0] == '\0')
		return false;
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	int32 code = 0;
	message->FindInt32("key", &code);
	memset(key, 0, sizeof(*key));
	key->pressed = message->what == B_KEY_DOWN ? 1 : 0;
	key->modifiers = x_modifiers((uint32)modifiers);
	key->time = milliseconds();
	int32 keycode = 0;
	if (message->FindInt32("cindral:keycode", &keycode) == B_OK && keycode > 0 && keycode < 0x10000)
		key->keycode = (uint16_t)keycode;
	size_t length = strlen(bytes);
	if (length == 1 && bytes[0] == B_FUNCTION_KEY) {
		if (code < B_F1_KEY || code > B_F12_KEY)
			return false;
		key->keysym = 0xffbe + (uint32_t)(code - B_F1_KEY);
		*text = "F" + std::to_string(code - B_F1_KEY + 1);
	} else {
		const Special* special = NULL;
		for (const Special& s : kSpecials) {
			if (length == 1 && bytes[0] == s.byte)
				special = &s;
		}
		if (special != NULL) {
			key->keysym = special->keysym;
			*text = special->name;
		} else {
			// A character: Latin-1 keysyms are the character, the rest
			// Unicode's plane of keysyms.
			size_t used = 0;
			uint32_t c = Utf8::Decode(bytes, length, &used);
			key->keysym = (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff) ? c : 0x01000000 | c;
			*text = bytes;
		}
	}
	key->text = text->c_str();
	return true;
}

} // namespace cindral
