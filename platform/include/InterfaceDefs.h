// Constants of the interface kit: borders, resizing modes, keys, modifiers.
#ifndef _INTERFACE_DEFS_H
#define _INTERFACE_DEFS_H

#include <GraphicsDefs.h>

enum border_style {
	B_PLAIN_BORDER,
	B_FANCY_BORDER,
	B_NO_BORDER,
};

enum orientation {
	B_HORIZONTAL,
	B_VERTICAL,
};

enum button_width {
	B_WIDTH_AS_USUAL,
	B_WIDTH_FROM_WIDEST,
	B_WIDTH_FROM_LABEL,
};

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT,
	B_IDEA_ALERT,
	B_WARNING_ALERT,
	B_STOP_ALERT,
};

enum alignment {
	B_ALIGN_LEFT,
	B_ALIGN_RIGHT,
	B_ALIGN_CENTER,
};

// Resizing modes: one nibble for each edge (left, top, right, bottom, from
// the high nibble down), saying which edge of the parent it follows.
enum {
	_VIEW_LEFT_ = 1,
	_VIEW_TOP_ = 2,
	_VIEW_RIGHT_ = 3,
	_VIEW_BOTTOM_ = 4,
	_VIEW_CENTER_ = 5,
};
#define _rule_(l, t, r, b) (((l) << 12) | ((t) << 8) | ((r) << 4) | (b))

#define B_FOLLOW_NONE 0
#define B_FOLLOW_ALL_SIDES _rule_(_VIEW_LEFT_, _VIEW_TOP_, _VIEW_RIGHT_, _VIEW_BOTTOM_)
#define B_FOLLOW_ALL B_FOLLOW_ALL_SIDES
#define B_FOLLOW_LEFT _rule_(_VIEW_LEFT_, 0, _VIEW_LEFT_, 0)
#define B_FOLLOW_RIGHT _rule_(_VIEW_RIGHT_, 0, _VIEW_RIGHT_, 0)
#define B_FOLLOW_LEFT_RIGHT _rule_(_VIEW_LEFT_, 0, _VIEW_RIGHT_, 0)
#define B_FOLLOW_H_CENTER _rule_(_VIEW_CENTER_, 0, _VIEW_CENTER_, 0)
#define B_FOLLOW_TOP _rule_(0, _VIEW_TOP_, 0, _VIEW_TOP_)
#define B_FOLLOW_BOTTOM _rule_(0, _VIEW_BOTTOM_, 0, _VIEW_BOTTOM_)
#define B_FOLLOW_TOP_BOTTOM _rule_(0, _VIEW_TOP_, 0, _VIEW_BOTTOM_)
#define B_FOLLOW_V_CENTER _rule_(0, _VIEW_CENTER_, 0, _VIEW_CENTER_)

// View flags.
enum {
	B_FULL_UPDATE_ON_RESIZE = 0x80000000,
	B_WILL_DRAW = 0x20000000,
	B_PULSE_NEEDED = 0x10000000,
	B_NAVIGABLE_JUMP = 0x08000000,
	B_FRAME_EVENTS = 0x04000000,
	B_NAVIGABLE = 0x02000000,
	B_SUBPIXEL_PRECISE = 0x01000000,
};

// Keys as they arrive in KeyDown's bytes.
enum {
	B_BACKSPACE = 0x08,
	B_RETURN = 0x0A,
	B_ENTER = 0x0A,
	B_SPACE = 0x20,
	B_TAB = 0x09,
	B_ESCAPE = 0x1B,
	B_LEFT_ARROW = 0x1C,
	B_RIGHT_ARROW = 0x1D,
	B_UP_ARROW = 0x1E,
	B_DOWN_ARROW = 0x1F,
	B_INSERT = 0x05,
	B_DELETE = 0x7F,
	B_HOME = 0x01,
	B_END = 0x04,
	B_PAGE_UP = 0x0B,
	B_PAGE_DOWN = 0x0C,
	B_FUNCTION_KEY = 0x10,
};

// The "key" of a B_FUNCTION_KEY press: which function key it was.
enum {
	B_F1_KEY = 0x02,
	B_F2_KEY = 0x03,
	B_F3_KEY = 0x04,
	B_F4_KEY = 0x05,
	B_F5_KEY = 0x06,
	B_F6_KEY = 0x07,
	B_F7_KEY = 0x08,
	B_F8_KEY = 0x09,
	B_F9_KEY = 0x0A,
	B_F10_KEY = 0x0B,
	B_F11_KEY = 0x0C,
	B_F12_KEY = 0x0D,
};

// Modifier keys. The Command key is Ctrl on Linux (Alt too).
enum {
	B_SHIFT_KEY = 0x00000001,
	B_COMMAND_KEY = 0x00000002,
	B_CONTROL_KEY = 0x00000004,
	B_CAPS_LOCK = 0x00000008,
	B_SCROLL_LOCK = 0x00000010,
	B_NUM_LOCK = 0x00000020,
	B_OPTION_KEY = 0x00000040,
	B_MENU_KEY = 0x00000080,
};

// Mouse buttons.
enum {
	B_PRIMARY_MOUSE_BUTTON = 0x01,
	B_SECONDARY_MOUSE_BUTTON = 0x02,
	B_TERTIARY_MOUSE_BUTTON = 0x04,
};

// Transit codes of MouseMoved.
enum {
	B_ENTERED_VIEW = 0,
	B_INSIDE_VIEW,
	B_EXITED_VIEW,
	B_OUTSIDE_VIEW,
};

enum color_which {
	B_PANEL_BACKGROUND_COLOR = 1,
	B_MENU_BACKGROUND_COLOR = 2,
	B_WINDOW_TAB_COLOR = 3,
	B_KEYBOARD_NAVIGATION_COLOR = 4,
	B_DESKTOP_COLOR = 5,
	B_MENU_SELECTION_BACKGROUND_COLOR = 6,
	B_MENU_ITEM_TEXT_COLOR = 7,
	B_MENU_SELECTED_ITEM_TEXT_COLOR = 8,
	B_CONTROL_TEXT_COLOR = 14,
	B_CONTROL_BACKGROUND_COLOR = 15,
	B_PANEL_TEXT_COLOR = 10,
	B_DOCUMENT_BACKGROUND_COLOR = 11,
	B_DOCUMENT_TEXT_COLOR = 12,
};
rgb_color ui_color(color_which which);

uint32 modifiers();

#endif
