// The module's accessible objects: one ATK object for each node the kit
// described, holding its own copy of the node, read by the bridge in the
// module's thread. The kinds differ by the interfaces they offer: every one
// is a Component; buttons, check boxes and menu items add Action, text
// fields Text and EditableText, windows Window.
#ifndef CINDRAL_ATK_ACCESSIBLE_H
#define CINDRAL_ATK_ACCESSIBLE_H

#include "AccessibleModule.h"

#include <atk/atk.h>

#include <string>
#include <vector>

namespace cindral {

// The application itself, the root of every window.
const int32_t kRoleApplication = -1;

struct AccessibleEntry {
	uint64_t window = 0;
	uint64_t id = 0;
	int32_t role = kRoleApplication;
	uint32_t states = 0;
	bool defunct = false;
	int32_t x = 0, y = 0, width = 0, height = 0;
	uint64_t labelledBy = 0;
	std::string text;
	int32_t caret = 0, selectionStart = 0, selectionEnd = 0;
	// A text field's characters on the screen (edges as in
	// cindral_a11y_text_layout), its font and colours.
	std::vector<int32_t> edges;
	int32_t lineY = 0, lineHeight = 0;
	std::string fontFamily;
	int32_t fontPoints = 0, fontWeight = 400;
	uint32_t foreground = 0, background = 0xffffff;
	std::vector<AtkObject*> children;
};

struct Accessible {
	AtkObject parent;
	AccessibleEntry* entry;
};

struct AccessibleClass {
	AtkObjectClass parent;
};

GType accessible_get_type();

// A new object of the kind that fits the role, with one reference.
AtkObject* accessible_new(int32_t role);
AccessibleEntry* accessible_entry(AtkObject* object);
bool accessible_is(AtkObject* object);
AtkRole atk_role_of(int32_t role);
// Where the window (or parent) that `coordinates` counts from lies on the
// screen, for turning screen places into those.
void accessible_origin(AtkObject* object, AtkCoordType coordinates, gint* x, gint* y);
void accessible_notify_states(AtkObject* object, uint32_t before, uint32_t after);

// The kit's way back into the windows (AtkModule.cpp).
void kit_act(const AccessibleEntry* entry, int32_t action, const char* text = "", int32_t a = 0,
	int32_t b = 0);

// The kinds with interfaces of their own (AtkInterfaces.cpp).
GType actionable_get_type();
GType text_field_get_type();
GType window_get_type();

} // namespace cindral

#endif
