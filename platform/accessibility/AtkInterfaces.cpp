// The kinds that add interfaces to the base: Action for what can be
// pressed, Text and EditableText for text fields, Window for windows.
// Text offsets are characters; the entry's text is UTF-8.
#include "AtkAccessible.h"

#include <string.h>

namespace cindral {

struct Actionable {
	Accessible parent;
};
struct ActionableClass {
	AccessibleClass parent;
};
struct TextField {
	Accessible parent;
};
struct TextFieldClass {
	AccessibleClass parent;
};
struct Window {
	Accessible parent;
};
struct WindowClass {
	AccessibleClass parent;
};

static void action_init(AtkActionIface* iface);
static void text_init(AtkTextIface* iface);
static void editable_text_init(AtkEditableTextIface* iface);
static void window_iface_init(AtkWindowIface*)
{
}

G_DEFINE_TYPE_WITH_CODE(
	Actionable, actionable, accessible_get_type(), G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, action_init))
G_DEFINE_TYPE_WITH_CODE(TextField, text_field, accessible_get_type(),
	G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, text_init)
		G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, editable_text_init))
G_DEFINE_TYPE_WITH_CODE(
	Window, window, accessible_get_type(), G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, window_iface_init))

static void actionable_init(Actionable*) {}
static void actionable_class_init(ActionableClass*) {}
static void text_field_init(TextField*) {}
static void text_field_class_init(TextFieldClass*) {}
static void window_init(Window*) {}
static void window_class_init(WindowClass*) {}

static AccessibleEntry*
entry_of(gpointer object)
{
	return accessible_entry(ATK_OBJECT(object));
}

static gint
action_count(AtkAction*)
{
	return 1;
}

static gboolean
action_do(AtkAction* action, gint index)
{
	AccessibleEntry* entry = entry_of(action);
	if (index != 0 || entry->defunct || (entry->states & CINDRAL_A11Y_ENABLED) == 0)
		return FALSE;
	kit_act(entry, CINDRAL_A11Y_PRESS);
	return TRUE;
}

static const gchar*
action_name(AtkAction*, gint index)
{
	return index == 0 ? "click" : NULL;
}

static void
action_init(AtkActionIface* iface)
{
	iface->get_n_actions = action_count;
	iface->do_action = action_do;
	iface->get_name = action_name;
	iface->get_localized_name = action_name;
}

// Character offsets into UTF-8 text, clamped to it.
static gint
length_of(const std::string& text)
{
	return (gint)g_utf8_strlen(text.c_str(), (gssize)text.size());
}

static std::string
slice(const std::string& text, gint start, gint end)
{
	gint length = length_of(text);
	if (end < 0 || end > length)
		end = length;
	if (start < 0)
		start = 0;
	if (start >= end)
		return std::string();
	const char* from = g_utf8_offset_to_pointer(text.c_str(), start);
	const char* to = g_utf8_offset_to_pointer(text.c_str(), end);
	return std::string(from, to - from);
}

static gchar*
text_get(AtkText* text, gint start, gint end)
{
	return g_strdup(slice(entry_of(text)->text, start, end).c_str());
}

static gint
text_count(AtkText* text)
{
	return length_of(entry_of(text)->text);
}

static gint
text_caret(AtkText* text)
{
	return entry_of(text)->caret;
}

static gboolean
text_set_caret(AtkText* text, gint offset)
{
	AccessibleEntry* entry = entry_of(text);
	if (entry->defunct)
		return FALSE;
	kit_act(entry, CINDRAL_A11Y_SELECT, "", offset, offset);
	return TRUE;
}

static gunichar
text_character(AtkText* text, gint offset)
{
	std::string one = slice(entry_of(text)->text, offset, offset + 1);
	return one.empty() ? 0 : g_utf8_get_char(one.c_str());
}

// A field holds one line: a line or paragraph is the whole text, a word
// runs between spaces.
static gchar*
text_string_at(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
	const std::string& all = entry_of(text)->text;
	gint length = length_of(all);
	*start = 0;
	*end = length;
	if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
		*start = CLAMP(offset, 0, length);
		*end = MIN(*start + 1, length);
	} else if (granularity == ATK_TEXT_GRANULARITY_WORD) {
		gint from = CLAMP(offset, 0, length);
		gint to = from;
		while (from > 0 && text_character(text, from - 1) != ' ')
			from--;
		while (to < length && text_character(text, to) != ' ')
			to++;
		*start = from;
		*end = to;
	}
	return g_strdup(slice(all, *start, *end).c_str());
}

static gchar*
text_at_offset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
	AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
	if (boundary == ATK_TEXT_BOUNDARY_CHAR)
		granularity = ATK_TEXT_GRANULARITY_CHAR;
	else if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END)
		granularity = ATK_TEXT_GRANULARITY_WORD;
	return text_string_at(text, offset, granularity, start, end);
}

static gint
text_selection_count(AtkText* text)
{
	AccessibleEntry* entry = entry_of(text);
	return entry->selectionStart != entry->selectionEnd ? 1 : 0;
}

static gchar*
text_selection(AtkText* text, gint index, gint* start, gint* end)
{
	AccessibleEntry* entry = entry_of(text);
	*start = MIN(entry->selectionStart, entry->selectionEnd);
	*end = MAX(entry->selectionStart, entry->selectionEnd);
	if (index != 0 || *start == *end)
		return NULL;
	return g_strdup(slice(entry->text, *start, *end).c_str());
}

static gboolean
text_set_selection(AtkText* text, gint index, gint start, gint end)
{
	AccessibleEntry* entry = entry_of(text);
	if (index != 0 || entry->defunct)
		return FALSE;
	kit_act(entry, CINDRAL_A11Y_SELECT, "", start, end);
	return TRUE;
}

static gboolean
text_add_selection(AtkText* text, gint start, gint end)
{
	return text_set_selection(text, 0, start, end);
}

static gboolean
text_remove_selection(AtkText* text, gint index)
{
	AccessibleEntry* entry = entry_of(text);
	return text_set_selection(text, index, entry->caret, entry->caret);
}

static void
text_init(AtkTextIface* iface)
{
	iface->get_text = text_get;
	iface->get_character_count = text_count;
	iface->get_caret_offset = text_caret;
	iface->set_caret_offset = text_set_caret;
	iface->get_character_at_offset = text_character;
	iface->get_text_at_offset = text_at_offset;
	iface->get_string_at_offset = text_string_at;
	iface->get_n_selections = text_selection_count;
	iface->get_selection = text_selection;
	iface->set_selection = text_set_selection;
	iface->add_selection = text_add_selection;
	iface->remove_selection = text_remove_selection;
}

static void
editable_set_contents(AtkEditableText* text, const gchar* contents)
{
	AccessibleEntry* entry = entry_of(text);
	if (!entry->defunct)
		kit_act(entry, CINDRAL_A11Y_SET_TEXT, contents != NULL ? contents : "");
}

static void
editable_insert(AtkEditableText* text, const gchar* string, gint length, gint* position)
{
	AccessibleEntry* entry = entry_of(text);
	if (entry->defunct || string == NULL || position == NULL)
		return;
	std::string inserted = length < 0 ? std::string(string) : std::string(string, strnlen(string, length));
	gint at = CLAMP(*position, 0, length_of(entry->text));
	std::string result = slice(entry->text, 0, at) + inserted + slice(entry->text, at, -1);
	kit_act(entry, CINDRAL_A11Y_SET_TEXT, result.c_str());
	*position = at + length_of(inserted);
	kit_act(entry, CINDRAL_A11Y_SELECT, "", *position, *position);
}

static void
editable_delete(AtkEditableText* text, gint start, gint end)
{
	AccessibleEntry* entry = entry_of(text);
	if (entry->defunct)
		return;
	std::string result = slice(entry->text, 0, start) + slice(entry->text, end, -1);
	kit_act(entry, CINDRAL_A11Y_SET_TEXT, result.c_str());
	kit_act(entry, CINDRAL_A11Y_SELECT, "", MAX(start, 0), MAX(start, 0));
}

static void
editable_copy(AtkEditableText* text, gint start, gint end)
{
	AccessibleEntry* entry = entry_of(text);
	if (!entry->defunct)
		kit_act(entry, CINDRAL_A11Y_COPY, "", MAX(start, 0), MAX(end, 0));
}

static void
editable_cut(AtkEditableText* text, gint start, gint end)
{
	AccessibleEntry* entry = entry_of(text);
	if (!entry->defunct)
		kit_act(entry, CINDRAL_A11Y_CUT, "", MAX(start, 0), MAX(end, 0));
}

static void
editable_paste(AtkEditableText* text, gint position)
{
	AccessibleEntry* entry = entry_of(text);
	if (!entry->defunct)
		kit_act(entry, CINDRAL_A11Y_PASTE, "", MAX(position, 0), MAX(position, 0));
}

static void
editable_text_init(AtkEditableTextIface* iface)
{
	iface->copy_text = editable_copy;
	iface->cut_text = editable_cut;
	iface->paste_text = editable_paste;
	iface->set_text_contents = editable_set_contents;
	iface->insert_text = editable_insert;
	iface->delete_text = editable_delete;
}

} // namespace cindral
