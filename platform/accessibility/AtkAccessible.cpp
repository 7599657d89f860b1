// The base kind of the module's objects: the tree, role, states and the
// Component interface, all read from the object's own entry.
#include "AtkAccessible.h"

namespace cindral {

// Answers ATK's questions about a node from the AccessibleEntry its object owns, and makes the
// objects themselves. accessible_new picks the GObject type for a role and records the role in the
// entry; the state, layer and origin code then reads that role. Places in entries are screen
// places, so accessible_origin supplies what to subtract for the other coordinate types. Calls
// that change something, such as grabbing focus, leave the entry alone and go out through kit_act.
static void accessible_component_init(AtkComponentIface* iface);

G_DEFINE_TYPE_WITH_CODE(Accessible, accessible, ATK_TYPE_OBJECT,
	G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, accessible_component_init))

AccessibleEntry*
accessible_entry(AtkObject* object)
{
	// The cast works for the derived kinds too, because each has its Accessible as first member.
	// It checks no type, so an object that may be foreign has to pass accessible_is first.
	return reinterpret_cast<Accessible*>(object)->entry;
}

bool
accessible_is(AtkObject* object)
{
	return G_TYPE_CHECK_INSTANCE_TYPE(object, accessible_get_type());
}

static void
accessible_init(Accessible* self)
{
	// GObject runs the base type's init before a derived one's, so the entry exists for each kind
	// once g_object_new returns.
	self->entry = new AccessibleEntry();
}

static void
accessible_finalize(GObject* object)
{
	// The entry goes before the parent's finalize, which ends with the instance memory that holds
	// the pointer. Deleting it drops the children vector but releases no reference on the
	// children.
	delete reinterpret_cast<Accessible*>(object)->entry;
	G_OBJECT_CLASS(accessible_parent_class)->finalize(object);
}

static gint
accessible_n_children(AtkObject* object)
{
	return (gint)accessible_entry(object)->children.size();
}

static AtkObject*
accessible_ref_child(AtkObject* object, gint index)
{
	std::vector<AtkObject*>& children = accessible_entry(object)->children;
	if (index < 0 || (size_t)index >= children.size())
		return NULL;
	// The caller gets a reference of its own and must release it; the vector's pointer stays as it
	// was.
	return ATK_OBJECT(g_object_ref(children[index]));
}

static gint
accessible_index_in_parent(AtkObject* object)
{
	AtkObject* parent = atk_object_get_parent(object);
	// The parent may be absent or an object of another type, which has no entry to search.
	if (parent == NULL || !accessible_is(parent))
		return -1;
	std::vector<AtkObject*>& siblings = accessible_entry(parent)->children;
	for (size_t i = 0; i < siblings.size(); i++) {
		if (siblings[i] == object)
			return (gint)i;
	}
	return -1;
}

// One kit bit can stand for two ATK states; ATK_STATE_INVALID fills the unused second place and is
// skipped. The state set and the change notices both read this table, so a new row serves both.
static const struct {
	uint32_t state;
	AtkStateType atk[2];
} kStates[] = {
	{CINDRAL_A11Y_ENABLED, {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE}},
	{CINDRAL_A11Y_FOCUSABLE, {ATK_STATE_FOCUSABLE, ATK_STATE_INVALID}},
	{CINDRAL_A11Y_FOCUSED, {ATK_STATE_FOCUSED, ATK_STATE_INVALID}},
	{CINDRAL_A11Y_CHECKABLE, {ATK_STATE_CHECKABLE, ATK_STATE_INVALID}},
	{CINDRAL_A11Y_CHECKED, {ATK_STATE_CHECKED, ATK_STATE_INVALID}},
	{CINDRAL_A11Y_SHOWING, {ATK_STATE_SHOWING, ATK_STATE_VISIBLE}},
	{CINDRAL_A11Y_ACTIVE, {ATK_STATE_ACTIVE, ATK_STATE_INVALID}},
	{CINDRAL_A11Y_EDITABLE, {ATK_STATE_EDITABLE, ATK_STATE_INVALID}},
	{CINDRAL_A11Y_DEFAULT, {ATK_STATE_DEFAULT, ATK_STATE_INVALID}},
	{CINDRAL_A11Y_SELECTED, {ATK_STATE_SELECTED, ATK_STATE_INVALID}},
	{CINDRAL_A11Y_MODAL, {ATK_STATE_MODAL, ATK_STATE_INVALID}},
};

static AtkStateSet*
accessible_ref_state_set(AtkObject* object)
{
	AtkStateSet* set = atk_state_set_new();
	AccessibleEntry* entry = accessible_entry(object);
	// A defunct object reports that state alone, whatever bits its entry still holds.
	if (entry->defunct) {
		atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
		return set;
	}
	for (const auto& mapping : kStates) {
		if ((entry->states & mapping.state) == 0)
			continue;
		for (AtkStateType type : mapping.atk) {
			if (type != ATK_STATE_INVALID)
				atk_state_set_add_state(set, type);
		}
	}
	// These two states follow from the role, not from a bit, so accessible_notify_states has no
	// change to announce for them.
	if (entry->role == CINDRAL_A11Y_TEXT)
		atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
	if (entry->role == CINDRAL_A11Y_MENU_ITEM || entry->role == CINDRAL_A11Y_MENU)
		atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
	return set;
}

void
accessible_notify_states(AtkObject* object, uint32_t before, uint32_t after)
{
	// Only bits that differ are announced. If SHOWING is newly set and ENABLED stays, listeners
	// hear of SHOWING and VISIBLE turning on and nothing of ENABLED.
	for (const auto& mapping : kStates) {
		bool was = (before & mapping.state) != 0;
		bool is = (after & mapping.state) != 0;
		if (was == is)
			continue;
		for (AtkStateType type : mapping.atk) {
			if (type != ATK_STATE_INVALID)
				atk_object_notify_state_change(object, type, is);
		}
	}
}

static void
accessible_class_init(AccessibleClass* klass)
{
	G_OBJECT_CLASS(klass)->finalize = accessible_finalize;
	AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
	atk->get_n_children = accessible_n_children;
	atk->ref_child = accessible_ref_child;
	atk->get_index_in_parent = accessible_index_in_parent;
	atk->ref_state_set = accessible_ref_state_set;
}

AtkRole
atk_role_of(int32_t role)
{
	switch (role) {
		case CINDRAL_A11Y_FRAME:
			return ATK_ROLE_FRAME;
		case CINDRAL_A11Y_DIALOG:
			return ATK_ROLE_DIALOG;
		case CINDRAL_A11Y_ALERT:
			return ATK_ROLE_ALERT;
		case CINDRAL_A11Y_PANEL:
			return ATK_ROLE_PANEL;
		case CINDRAL_A11Y_LABEL:
			return ATK_ROLE_LABEL;
		case CINDRAL_A11Y_PUSH_BUTTON:
			return ATK_ROLE_PUSH_BUTTON;
		case CINDRAL_A11Y_CHECK_BOX:
			return ATK_ROLE_CHECK_BOX;
		case CINDRAL_A11Y_TEXT:
			return ATK_ROLE_TEXT;
		case CINDRAL_A11Y_MENU_BAR:
			return ATK_ROLE_MENU_BAR;
		case CINDRAL_A11Y_MENU:
			return ATK_ROLE_MENU;
		case CINDRAL_A11Y_MENU_ITEM:
			return ATK_ROLE_MENU_ITEM;
		case CINDRAL_A11Y_SEPARATOR:
			return ATK_ROLE_SEPARATOR;
		// kRoleApplication, which is -1, ends here, and so does a role the switch does not know.
		default:
			return ATK_ROLE_APPLICATION;
	}
}

AtkObject*
accessible_new(int32_t role)
{
	GType type = accessible_get_type();
	switch (role) {
		case CINDRAL_A11Y_PUSH_BUTTON:
		case CINDRAL_A11Y_CHECK_BOX:
		case CINDRAL_A11Y_MENU:
		case CINDRAL_A11Y_MENU_ITEM:
			type = actionable_get_type();
			break;
		case CINDRAL_A11Y_TEXT:
			type = text_field_get_type();
			break;
		case CINDRAL_A11Y_FRAME:
		case CINDRAL_A11Y_DIALOG:
		case CINDRAL_A11Y_ALERT:
			type = window_get_type();
			break;
		// Panels, labels, menu bars, separators and the application stay the base type, with
		// Component as their only interface.
		default:
			break;
	}
	AtkObject* object = ATK_OBJECT(g_object_new(type, NULL));
	// The role is kept twice: the entry's copy steers this module's code, ATK's copy is what a
	// reader is told.
	accessible_entry(object)->role = role;
	atk_object_set_role(object, atk_role_of(role));
	return object;
}

void
accessible_origin(AtkObject* object, AtkCoordType coordinates, gint* x, gint* y)
{
	*x = 0;
	*y = 0;
	// For screen coordinates the origin stays NULL and the offset 0, 0, as entries already hold
	// screen places.
	AtkObject* origin = NULL;
	if (coordinates == ATK_XY_WINDOW) {
		// The window the object is in: up the tree from the object itself.
		origin = object;
		// The climb ends at a role not above CINDRAL_A11Y_ALERT, so frame, dialog and alert must
		// keep lower numbers than the other kit roles. A window stops at itself, before reaching
		// the application.
		while (atk_object_get_parent(origin) != NULL
			&& accessible_entry(origin)->role > CINDRAL_A11Y_ALERT)
			origin = atk_object_get_parent(origin);
	} else if (coordinates == ATK_XY_PARENT) {
		origin = atk_object_get_parent(object);
	}
	// The application has no place of its own, so what counts from it keeps screen coordinates.
	if (origin == NULL || !accessible_is(origin) || accessible_entry(origin)->role == kRoleApplication)
		return;
	*x = accessible_entry(origin)->x;
	*y = accessible_entry(origin)->y;
}

static void
component_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
	AtkCoordType coordinates)
{
	// With an entry at x 130 in a window at x 100, window coordinates give 30 and screen
	// coordinates give 130. The size is the same in each.
	AccessibleEntry* entry = accessible_entry(ATK_OBJECT(component));
	gint originX;
	gint originY;
	accessible_origin(ATK_OBJECT(component), coordinates, &originX, &originY);
	*x = entry->x - originX;
	*y = entry->y - originY;
	*width = entry->width;
	*height = entry->height;
}

static gboolean
component_grab_focus(AtkComponent* component)
{
	AccessibleEntry* entry = accessible_entry(ATK_OBJECT(component));
	if (entry->defunct || entry->role == kRoleApplication
		|| (entry->states & CINDRAL_A11Y_FOCUSABLE) == 0)
		return FALSE;
	// TRUE means the request was passed on, not that the focus has moved; kit_act returns nothing
	// to tell.
	kit_act(entry, CINDRAL_A11Y_FOCUS);
	return TRUE;
}

static AtkLayer
component_layer(AtkComponent* component)
{
	int32_t role = accessible_entry(ATK_OBJECT(component))->role;
	// The range test needs the window roles to be numbered in one run from frame to alert.
	return role >= CINDRAL_A11Y_FRAME && role <= CINDRAL_A11Y_ALERT ? ATK_LAYER_WINDOW
																	 : ATK_LAYER_WIDGET;
}

static void
accessible_component_init(AtkComponentIface* iface)
{
	iface->get_extents = component_extents;
	iface->grab_focus = component_grab_focus;
	iface->get_layer = component_layer;
}

} // namespace cindral
