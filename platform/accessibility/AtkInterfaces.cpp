// The kinds that add interfaces to the base: Action for what can be
// pressed, Text and EditableText for text fields, Window for windows.
// Text offsets are characters; the entry's text is UTF-8.
#include "AtkAccessible.h"

#include <string.h>

namespace cindral {

// Adds ATK's Action, Text, EditableText and Window interfaces to the base object through three
// derived GObject types. Questions are answered from the object's entry, with character offsets
// turned into UTF-8 positions by length_of and slice. Requests to press, select or edit are sent
// through kit_act, and nothing here writes the entry, so answers keep describing the old content
// until the entry is refreshed elsewhere. The init functions near the end of each group connect
// these functions to ATK's tables.
struct Actionable {
	// The parent must stay the first member, here and in the structs below: GObject and
	// accessible_entry both treat a pointer to the derived struct as one to its base.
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
// AtkWindow declares signals but no functions to fill in, so implementing the interface is enough.
static void window_iface_init(AtkWindowIface*)
{
}

// Deriving from the base type brings its entry, its finalize and its Component interface along,
// which is why the instance and class init functions below are empty.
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
	// There is one action, so its only index is 0. A disabled control refuses here and no press is
	// sent.
	if (index != 0 || entry->defunct || (entry->states & CINDRAL_A11Y_ENABLED) == 0)
		return FALSE;
	kit_act(entry, CINDRAL_A11Y_PRESS);
	return TRUE;
}

static const gchar*
action_name(AtkAction*, gint index)
{
	// This also serves as the localized name, so the word is the same in each language.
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
	// The string's size is in bytes and the result in characters: "é" has size 2 and length 1.
	return (gint)g_utf8_strlen(text.c_str(), (gssize)text.size());
}

static std::string
slice(const std::string& text, gint start, gint end)
{
	gint length = length_of(text);
	// A negative end, or one past the text, means the end of the text; callers pass -1 for "the
	// rest".
	if (end < 0 || end > length)
		end = length;
	if (start < 0)
		start = 0;
	// This also catches a start past the end. It has to come before the pointer steps below, as
	// g_utf8_offset_to_pointer does not check bounds.
	if (start >= end)
		return std::string();
	// For "naïve" from 2 to 3, the pointers lie at bytes 2 and 4, so both bytes of "ï" are copied.
	const char* from = g_utf8_offset_to_pointer(text.c_str(), start);
	const char* to = g_utf8_offset_to_pointer(text.c_str(), end);
	return std::string(from, to - from);
}

static gchar*
text_get(AtkText* text, gint start, gint end)
{
	// ATK's caller frees the returned string with g_free, so it must be a GLib copy and not the
	// std::string's buffer.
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
	// The caret is set as an empty selection, with both ends at the offset.
	kit_act(entry, CINDRAL_A11Y_SELECT, "", offset, offset);
	return TRUE;
}

static gunichar
text_character(AtkText* text, gint offset)
{
	std::string one = slice(entry_of(text)->text, offset, offset + 1);
	// At the end of the text the slice is empty and the answer is 0, which does not count as a
	// space.
	return one.empty() ? 0 : g_utf8_get_char(one.c_str());
}

// A field holds one line: a line, sentence or paragraph is the whole text.
// Words run between spaces and, as ATK counts them, from one word's start
// to the next one's (the spaces after a word are its own), or by their
// ends, from one word's end to the next one's.
static bool
space_at(AtkText* text, gint offset)
{
	return g_unichar_isspace(text_character(text, offset));
}

static bool
word_starts(AtkText* text, gint offset, gint length)
{
	// The length test comes first, so the end of the text is never a start, even after a space.
	return offset < length && !space_at(text, offset) && (offset == 0 || space_at(text, offset - 1));
}

static bool
word_ends(AtkText* text, gint offset, gint length)
{
	// An end is the place just after a word's last character, so it can equal the length but never
	// be 0.
	return offset > 0 && !space_at(text, offset - 1) && (offset == length || space_at(text, offset));
}

// By starts: from the last start at or before the offset to the next
// after it. By ends: to the first end at or after the offset, from the
// end before that.
static void
word_around(AtkText* text, gint offset, bool byEnds, gint* start, gint* end)
{
	gint length = text_count(text);
	offset = CLAMP(offset, 0, length);
	if (byEnds) {
		// In "ab  cd", offset 2 is itself an end and gives 0 to 2. Offset 3 runs on to the end at
		// 6 and back to the one at 2, giving 2 to 6.
		gint to = offset;
		while (to < length && !word_ends(text, to, length))
			to++;
		// The search back begins one before the end just found, or it would find that same end and
		// give an empty word.
		gint from = to > 0 ? to - 1 : 0;
		while (from > 0 && !word_ends(text, from, length))
			from--;
		*start = from;
		*end = to;
		return;
	}
	// In "ab  cd", offset 2 lies in the spaces after the first word: back to the start at 0, on to
	// the start at 4, so 0 to 4. With no start before the offset, the range begins at 0.
	gint from = offset;
	while (from > 0 && !word_starts(text, from, length))
		from--;
	// Looking from the next character keeps a word's start from being taken for its own end. MIN
	// holds the search inside the text, so offset 6 of "ab  cd" gives the last word, 4 to 6.
	gint to = MIN(offset + 1, length);
	while (to < length && !word_starts(text, to, length))
		to++;
	*start = from;
	*end = to;
}

static gchar*
text_string_at(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
	const std::string& all = entry_of(text)->text;
	// The whole text is the answer set beforehand; only the character and word cases narrow it. A
	// character asked for at the end gives an empty string, with both offsets at the length.
	gint length = length_of(all);
	*start = 0;
	*end = length;
	if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
		*start = CLAMP(offset, 0, length);
		*end = MIN(*start + 1, length);
	} else if (granularity == ATK_TEXT_GRANULARITY_WORD) {
		word_around(text, offset, false, start, end);
	}
	return g_strdup(slice(all, *start, *end).c_str());
}

static gchar*
text_at_offset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
	// ATK's granularities have no form that counts words by their ends, so this boundary is
	// handled before the others are mapped to one. Those not named below become a line, which is
	// the whole text.
	if (boundary == ATK_TEXT_BOUNDARY_WORD_END) {
		word_around(text, offset, true, start, end);
		return g_strdup(slice(entry_of(text)->text, *start, *end).c_str());
	}
	AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
	if (boundary == ATK_TEXT_BOUNDARY_CHAR)
		granularity = ATK_TEXT_GRANULARITY_CHAR;
	else if (boundary == ATK_TEXT_BOUNDARY_WORD_START)
		granularity = ATK_TEXT_GRANULARITY_WORD;
	return text_string_at(text, offset, granularity, start, end);
}

static gint
text_selection_count(AtkText* text)
{
	AccessibleEntry* entry = entry_of(text);
	// The two ends may stand in either order, so only their difference tells whether something is
	// selected.
	return entry->selectionStart != entry->selectionEnd ? 1 : 0;
}

static gchar*
text_selection(AtkText* text, gint index, gint* start, gint* end)
{
	AccessibleEntry* entry = entry_of(text);
	*start = MIN(entry->selectionStart, entry->selectionEnd);
	*end = MAX(entry->selectionStart, entry->selectionEnd);
	// The offsets are already written by now, so the caller has them even when NULL is returned.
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
	// The ends are handed on in the order given, unsorted and unclamped.
	kit_act(entry, CINDRAL_A11Y_SELECT, "", start, end);
	return TRUE;
}

static gboolean
text_add_selection(AtkText* text, gint start, gint end)
{
	// A field has one selection, so adding one sets selection 0, in place of any that is there.
	return text_set_selection(text, 0, start, end);
}

static gboolean
text_remove_selection(AtkText* text, gint index)
{
	AccessibleEntry* entry = entry_of(text);
	// The selection is collapsed onto the caret, which leaves the caret where the entry has it.
	return text_set_selection(text, index, entry->caret, entry->caret);
}

// A character's box where the field draws it. The place just past the
// last character is where the caret stands there, and has no width.
static void
text_character_extents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
	AtkCoordType coordinates)
{
	AccessibleEntry* entry = entry_of(text);
	// There is one more edge than characters. Edges 10, 18, 25 give a count of 2: offset 1 is at
	// 18 with width 7, offset 2 at 25 with width 0. With no edges the count is -1 and each offset
	// is refused.
	gint count = (gint)entry->edges.size() - 1;
	if (offset < 0 || offset > count) {
		*x = *y = *width = *height = -1;
		return;
	}
	gint originX;
	gint originY;
	accessible_origin(ATK_OBJECT(text), coordinates, &originX, &originY);
	*x = entry->edges[offset] - originX;
	*y = entry->lineY - originY;
	*width = offset < count ? entry->edges[offset + 1] - entry->edges[offset] : 0;
	*height = entry->lineHeight;
}

static void
text_range_extents(
	AtkText* text, gint start, gint end, AtkCoordType coordinates, AtkTextRectangle* rect)
{
	AccessibleEntry* entry = entry_of(text);
	gint count = (gint)entry->edges.size() - 1;
	// MAX keeps the upper bound at 0 when there are no edges and the count is -1. An end before
	// the start is raised to it, giving width 0.
	start = CLAMP(start, 0, MAX(count, 0));
	end = CLAMP(end, start, MAX(count, 0));
	gint y;
	gint height;
	gint width;
	// This supplies the left side, line and height; the first character's own width is dropped for
	// that of the range. Without edges it writes -1, and the test below then keeps the empty
	// vector from being indexed.
	text_character_extents(text, start, &rect->x, &y, &width, &height, coordinates);
	rect->y = y;
	rect->height = height;
	rect->width = count >= 0 ? entry->edges[end] - entry->edges[start] : -1;
}

// The character drawn at the point, or -1 where none is: outside the
// field, or beside its text.
static gint
text_offset_at_point(AtkText* text, gint x, gint y, AtkCoordType coordinates)
{
	AccessibleEntry* entry = entry_of(text);
	gint originX;
	gint originY;
	accessible_origin(ATK_OBJECT(text), coordinates, &originX, &originY);
	// The point is turned into a screen place, as the entry's box and edges are.
	x += originX;
	y += originY;
	if (x < entry->x || x >= entry->x + entry->width || y < entry->y
		|| y >= entry->y + entry->height)
		return -1;
	// Adding to i, instead of taking 1 from the size, keeps the unsigned test right for an empty
	// vector. A shared edge belongs to the character on its right: with edges 10, 18, 25, x 18
	// gives 1 and x 25 gives none.
	for (size_t i = 0; i + 1 < entry->edges.size(); i++) {
		if (x >= entry->edges[i] && x < entry->edges[i + 1])
			return (gint)i;
	}
	return -1;
}

static AtkAttributeSet*
add_attribute(AtkAttributeSet* set, AtkTextAttribute attribute, const std::string& value)
{
	// The pair and both strings are allocated with GLib because whoever receives the set frees
	// them with atk_attribute_set_free.
	AtkAttribute* pair = g_new(AtkAttribute, 1);
	pair->name = g_strdup(atk_text_attribute_get_name(attribute));
	pair->value = g_strdup(value.c_str());
	// Prepending makes a new head, so callers must keep the result; the finished list is in
	// reverse order of the calls.
	return g_slist_prepend(set, pair);
}

// Colours as GTK gives them: red, green and blue of 0 to 65535.
static std::string
colour(uint32_t rgb)
{
	// Multiplying by 257 spreads 0 to 255 exactly over 0 to 65535: 0xff8000 becomes
	// "65535,32896,0".
	return std::to_string(((rgb >> 16) & 0xff) * 257) + "," + std::to_string(((rgb >> 8) & 0xff) * 257)
		+ "," + std::to_string((rgb & 0xff) * 257);
}

// The field draws its text in one font and colour, so the default
// attributes are every run's as well.
static AtkAttributeSet*
text_default_attributes(AtkText* text)
{
	AccessibleEntry* entry = entry_of(text);
	AtkAttributeSet* set = NULL;
	bool editable = (entry->states & CINDRAL_A11Y_EDITABLE) != 0;
	set = add_attribute(set, ATK_TEXT_ATTR_FAMILY_NAME, entry->fontFamily);
	set = add_attribute(set, ATK_TEXT_ATTR_SIZE, std::to_string(entry->fontPoints));
	set = add_attribute(set, ATK_TEXT_ATTR_WEIGHT, std::to_string(entry->fontWeight));
	// The second argument is an index into ATK's own list of values for the attribute: style 0 is
	// "normal", direction 1 below is "ltr".
	set = add_attribute(set, ATK_TEXT_ATTR_STYLE, atk_text_attribute_get_value(ATK_TEXT_ATTR_STYLE, 0));
	set = add_attribute(set, ATK_TEXT_ATTR_FG_COLOR, colour(entry->foreground));
	set = add_attribute(set, ATK_TEXT_ATTR_BG_COLOR, colour(entry->background));
	set = add_attribute(set, ATK_TEXT_ATTR_DIRECTION, atk_text_attribute_get_value(ATK_TEXT_ATTR_DIRECTION, 1));
	set = add_attribute(set, ATK_TEXT_ATTR_EDITABLE,
		atk_text_attribute_get_value(ATK_TEXT_ATTR_EDITABLE, editable ? 1 : 0));
	set = add_attribute(set, ATK_TEXT_ATTR_UNDERLINE, atk_text_attribute_get_value(ATK_TEXT_ATTR_UNDERLINE, 0));
	set = add_attribute(set, ATK_TEXT_ATTR_STRIKETHROUGH,
		atk_text_attribute_get_value(ATK_TEXT_ATTR_STRIKETHROUGH, 0));
	set = add_attribute(set, ATK_TEXT_ATTR_INVISIBLE, atk_text_attribute_get_value(ATK_TEXT_ATTR_INVISIBLE, 0));
	return set;
}

static AtkAttributeSet*
text_run_attributes(AtkText* text, gint offset, gint* start, gint* end)
{
	gint length = length_of(entry_of(text)->text);
	*start = 0;
	*end = length;
	// An offset equal to the length is accepted, so the caret's place at the end has attributes
	// too, even in an empty field.
	if (offset < 0 || offset > length) {
		*start = *end = -1;
		return NULL;
	}
	return text_default_attributes(text);
}

static void
text_init(AtkTextIface* iface)
{
	iface->get_character_extents = text_character_extents;
	iface->get_range_extents = text_range_extents;
	iface->get_offset_at_point = text_offset_at_point;
	iface->get_run_attributes = text_run_attributes;
	iface->get_default_attributes = text_default_attributes;
	iface->get_text = text_get;
	iface->get_character_count = text_count;
	iface->get_caret_offset = text_caret;
	iface->set_caret_offset = text_set_caret;
	iface->get_character_at_offset = text_character;
	// The older boundary call and the newer granularity call are both served, and share their
	// character, word and line rules.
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
	// NULL is sent as an empty string and so asks for the field to be emptied.
	if (!entry->defunct)
		kit_act(entry, CINDRAL_A11Y_SET_TEXT, contents != NULL ? contents : "");
}

static void
editable_insert(AtkEditableText* text, const gchar* string, gint length, gint* position)
{
	AccessibleEntry* entry = entry_of(text);
	if (entry->defunct || string == NULL || position == NULL)
		return;
	// The length counts bytes, and a negative one means up to the terminating zero. strnlen stops
	// at that zero when the string is shorter than the length given.
	std::string inserted = length < 0 ? std::string(string) : std::string(string, strnlen(string, length));
	gint at = CLAMP(*position, 0, length_of(entry->text));
	std::string result = slice(entry->text, 0, at) + inserted + slice(entry->text, at, -1);
	// The kit takes only whole contents, so the new text is built from the entry's copy. It must
	// be sent before the selection, whose offset counts in the new text: "c" put into "abd" at 2
	// gives "abcd" and position 3.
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
	// What lies before the start and after the end is joined: deleting 1 to 3 from "abcd" leaves
	// "ad", with the caret then at 1.
	std::string result = slice(entry->text, 0, start) + slice(entry->text, end, -1);
	kit_act(entry, CINDRAL_A11Y_SET_TEXT, result.c_str());
	kit_act(entry, CINDRAL_A11Y_SELECT, "", MAX(start, 0), MAX(start, 0));
}

static void
editable_copy(AtkEditableText* text, gint start, gint end)
{
	AccessibleEntry* entry = entry_of(text);
	// Only the range is sent; the copying is left to the receiver of the action. Negative offsets
	// go out as 0, and no upper limit is applied here.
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
	// The place to paste at is sent as an empty range, with both offsets the same.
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
