// What passes between the kit and the accessibility module
// (libcindral-a11y.so, ATK with its AT-SPI bridge). The module is loaded
// only when an accessibility bus is there. The kit describes each window as
// a flat list of nodes after every message the window handles; the module
// keeps its own copy for the bus, so that a screen reader's questions never
// reach into a window's views from another thread. What the reader asks
// for (a press, a text, the focus) comes back as a message to the window.
#ifndef CINDRAL_ACCESSIBLE_MODULE_H
#define CINDRAL_ACCESSIBLE_MODULE_H

#include <stdint.h>

extern "C" {

enum cindral_a11y_role {
	CINDRAL_A11Y_FRAME,
	CINDRAL_A11Y_DIALOG,
	CINDRAL_A11Y_ALERT,
	CINDRAL_A11Y_PANEL,
	CINDRAL_A11Y_LABEL,
	CINDRAL_A11Y_PUSH_BUTTON,
	CINDRAL_A11Y_CHECK_BOX,
	CINDRAL_A11Y_TEXT,
	CINDRAL_A11Y_MENU_BAR,
	CINDRAL_A11Y_MENU,
	CINDRAL_A11Y_MENU_ITEM,
	CINDRAL_A11Y_SEPARATOR,
	CINDRAL_A11Y_ROLE_COUNT
};

enum cindral_a11y_state {
	CINDRAL_A11Y_ENABLED = 1 << 0,
	CINDRAL_A11Y_FOCUSABLE = 1 << 1,
	CINDRAL_A11Y_FOCUSED = 1 << 2,
	CINDRAL_A11Y_CHECKABLE = 1 << 3,
	CINDRAL_A11Y_CHECKED = 1 << 4,
	CINDRAL_A11Y_SHOWING = 1 << 5,
	CINDRAL_A11Y_ACTIVE = 1 << 6,
	CINDRAL_A11Y_EDITABLE = 1 << 7,
	CINDRAL_A11Y_DEFAULT = 1 << 8,
	CINDRAL_A11Y_SELECTED = 1 << 9,
	CINDRAL_A11Y_MODAL = 1 << 10,
};

enum cindral_a11y_action {
	CINDRAL_A11Y_PRESS,      // a click on a button or check box, the pick of a menu item
	CINDRAL_A11Y_FOCUS,      // the window to the front, the view the focus
	CINDRAL_A11Y_SET_TEXT,   // a text field's whole text
	CINDRAL_A11Y_SELECT,     // a text field's selection, in characters
	CINDRAL_A11Y_COPY,       // characters a to b to the clipboard
	CINDRAL_A11Y_CUT,        // the same, and out of the field
	CINDRAL_A11Y_PASTE,      // the clipboard's text in at character a
};

// How a text field draws its one line, for what a magnifier or a screen
// reader asks of its characters. Places are device pixels on the screen.
struct cindral_a11y_text_layout {
	// edges[i] is the left edge of character i, the last entry the right
	// edge of the last character: one more than the characters.
	const int32_t* edges;
	int32_t edgeCount;
	int32_t lineY, lineHeight;
	const char* fontFamily;
	int32_t fontPoints; // at 96 dots an inch, as desktops count sizes
	int32_t fontWeight; // 400 regular, 700 bold
	uint32_t foreground, background; // 0xRRGGBB
};

// One accessible thing of a window. Node 0 is the window itself; each
// other names its parent by index, and siblings come in their order.
// Places are in device pixels on the screen; text offsets in characters.
struct cindral_a11y_node {
	uint64_t id;
	int32_t parent;
	int32_t role;
	uint32_t states;
	int32_t x, y, width, height;
	uint64_t labelledBy; // the id of the node that labels this one, or 0
	const char* name;
	const char* text;
	int32_t caret, selectionStart, selectionEnd;
	const cindral_a11y_text_layout* layout; // a text field's, else NULL
};

// A key pressed or released in one of the windows, as the desktop's
// screen readers count keys: an X keysym, the modifiers as X masks them
// (shift 1, lock 2, control 4, alt 8), the key's text or its name.
struct cindral_a11y_key {
	int32_t pressed; // 1 a press, 0 a release
	uint32_t keysym;
	uint32_t modifiers;
	uint16_t keycode; // the hardware's, 0 when not known
	uint32_t time;    // in milliseconds
	const char* text;
};

struct cindral_a11y_kit {
	int version;
	// Asked from the module's thread; the window does it in its own.
	void (*act)(uint64_t window, uint64_t node, int32_t action, const char* text, int32_t a,
		int32_t b);
};

struct cindral_a11y_api {
	int version;
	// Starts the module's thread and the bridge; 0 when no bus takes it.
	int (*start)(const cindral_a11y_kit* kit, const char* applicationName);
	// The window's nodes now; copied before it returns.
	void (*window_changed)(const cindral_a11y_node* nodes, int32_t count);
	void (*window_gone)(uint64_t window);
	// A key of a window; copied before it returns, heard on the bus later.
	void (*key_event)(const cindral_a11y_key* key);
};

typedef const cindral_a11y_api* (*cindral_a11y_api_function)();
}

#define CINDRAL_A11Y_API_SYMBOL "cindral_a11y_api"
#define CINDRAL_A11Y_API_VERSION 3

#endif
