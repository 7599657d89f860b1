/*
 * Compares a window's new list of nodes with the accessible objects kept from the last one,
 * updates those objects and emits ATK signals for the differences. Apply matches nodes to objects
 * by id, stores the new values while noting moves and state changes, rebuilds the child lists, and
 * only then drops vanished objects and announces what it noted. Remove takes a whole window down.
 * The methods share fWindows, the root and the entry behind each object without a lock, so they
 * must run in one thread, as the idle callbacks in AtkModule.cpp do.
 */
#include "AtkModel.h"

#include "AtkAccessible.h"

#include <algorithm>
#include <set>

namespace cindral {

AtkModel::AtkModel()
	: fRoot(accessible_new(kRoleApplication))
{
}

static bool
contains(const std::vector<AtkObject*>& list, AtkObject* object)
{
	return std::find(list.begin(), list.end(), object) != list.end();
}

// Children that went are announced at their old places, last first, then
// those that came at their new ones.
void
AtkModel::_SetChildren(AtkObject* parent, const std::vector<AtkObject*>& children)
{
	AccessibleEntry* entry = accessible_entry(parent);
	std::vector<AtkObject*> old = entry->children;
	// Going backwards keeps i valid in both lists, as only later places have been erased: from A,
	// B, C, D to A, C, first D goes at 3, then B at 1.
	for (size_t i = old.size(); i-- > 0;) {
		if (contains(children, old[i]))
			continue;
		entry->children.erase(entry->children.begin() + i);
		g_signal_emit_by_name(parent, "children-changed::remove", (guint)i, old[i]);
	}
	// The full new list is in place before the first add signal, so a listener that reads the
	// children finds them at the announced indexes. A mere change of order emits nothing.
	entry->children = children;
	for (size_t i = 0; i < children.size(); i++) {
		if (!contains(old, children[i]))
			g_signal_emit_by_name(parent, "children-changed::add", (guint)i, children[i]);
	}
}

void
AtkModel::_Forget(AtkObject* object)
{
	AccessibleEntry* entry = accessible_entry(object);
	// The flag is set before the signal, so a listener that looks at the entry finds it defunct
	// already. The unref comes last because it may free the object.
	entry->defunct = true;
	entry->children.clear();
	atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
	g_object_unref(object);
}

// Describes a change as one replaced stretch between a common start and a common end. From "cat"
// to "cart" the prefix is 2 and the suffix 1, so nothing is removed and "r" is inserted at
// position 2. The position counts characters, while the strings are cut by bytes.
static void
common_text_change(const std::string& before, const std::string& after, gint* position,
	std::string* removed, std::string* inserted)
{
	size_t prefix = 0;
	while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
		prefix++;
	// Two characters can share their first byte: é is C3 A9 and è is C3 A8, so the match stops
	// after C3. Stepping back to the lead byte keeps the cut from splitting a character.
	while (prefix > 0 && (after[prefix] & 0xC0) == 0x80)
		prefix--;
	size_t suffix = 0;
	// The suffix may not reach into the prefix: from "aa" to "aaa" the prefix takes 2, none of the
	// old text is left to match, and one "a" is inserted at 2.
	while (suffix < before.size() - prefix && suffix < after.size() - prefix
		&& before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
		suffix++;
	while (suffix > 0 && (before[before.size() - suffix] & 0xC0) == 0x80)
		suffix--;
	*position = (gint)g_utf8_strlen(before.c_str(), (gssize)prefix);
	*removed = before.substr(prefix, before.size() - prefix - suffix);
	*inserted = after.substr(prefix, after.size() - prefix - suffix);
}

static void
update_text(AtkObject* object, const NodeCopy& copy, bool announce)
{
	AccessibleEntry* entry = accessible_entry(object);
	if (announce && entry->text != copy.text) {
		gint position;
		std::string removed;
		std::string inserted;
		common_text_change(entry->text, copy.text, &position, &removed, &inserted);
		if (!removed.empty()) {
			g_signal_emit_by_name(object, "text-remove", position,
				(gint)g_utf8_strlen(removed.c_str(), -1), removed.c_str());
		}
		// The removal is announced while the entry still holds the old text, the insertion once it
		// holds the new one.
		entry->text = copy.text;
		if (!inserted.empty()) {
			g_signal_emit_by_name(object, "text-insert", position,
				(gint)g_utf8_strlen(inserted.c_str(), -1), inserted.c_str());
		}
	}
	entry->text = copy.text;
	if (copy.hasLayout) {
		entry->edges = copy.edges;
		entry->lineY = copy.layout.lineY;
		entry->lineHeight = copy.layout.lineHeight;
		entry->fontFamily = copy.fontFamily;
		entry->fontPoints = copy.layout.fontPoints;
		entry->fontWeight = copy.layout.fontWeight;
		entry->foreground = copy.layout.foreground;
		entry->background = copy.layout.background;
	}
	bool selectionMoved = entry->selectionStart != copy.node.selectionStart
		|| entry->selectionEnd != copy.node.selectionEnd;
	bool caretMoved = entry->caret != copy.node.caret;
	// Selection and caret are both stored before either signal goes out, so a listener to one
	// never reads a stale value of the other.
	entry->selectionStart = copy.node.selectionStart;
	entry->selectionEnd = copy.node.selectionEnd;
	entry->caret = copy.node.caret;
	if (announce && caretMoved)
		g_signal_emit_by_name(object, "text-caret-moved", entry->caret);
	if (announce && selectionMoved)
		g_signal_emit_by_name(object, "text-selection-changed");
}

void
AtkModel::Apply(uint64_t window, const std::vector<NodeCopy>& nodes)
{
	if (nodes.empty())
		return;
	WindowObjects& objects = fWindows[window];
	bool newWindow = objects.object == NULL;
	std::vector<AtkObject*> made(nodes.size());
	std::vector<bool> existed(nodes.size());
	std::map<uint64_t, AtkObject*> byId;
	for (size_t i = 0; i < nodes.size(); i++) {
		const cindral_a11y_node& node = nodes[i].node;
		auto found = objects.byId.find(node.id);
		AtkObject* object = NULL;
		// An id that returns with another role gets a new object. The old one stays in
		// objects.byId and so counts as gone.
		if (found != objects.byId.end() && accessible_entry(found->second)->role == node.role) {
			object = found->second;
			objects.byId.erase(found);
			existed[i] = true;
		} else {
			object = accessible_new(node.role);
			AccessibleEntry* entry = accessible_entry(object);
			entry->window = window;
			entry->id = node.id;
		}
		made[i] = object;
		byId[node.id] = object;
	}
	// What is left of the old set has gone from the window.
	std::vector<AtkObject*> gone;
	for (auto& pair : objects.byId)
		gone.push_back(pair.second);
	objects.byId = byId;
	objects.object = made[0];

	// These wait until the tree is rebuilt, so that a listener that answers a focus change by
	// walking the tree finds the new parents and children.
	std::vector<std::pair<AtkObject*, uint32_t>> stateChanges;
	std::vector<AtkObject*> moved;
	AccessibleEntry* windowEntry = accessible_entry(made[0]);
	// Read before the loop, whose first pass overwrites the window's own entry.
	const int32_t oldWindowX = windowEntry->x;
	const int32_t oldWindowY = windowEntry->y;
	const int32_t windowX = nodes[0].node.x;
	const int32_t windowY = nodes[0].node.y;
	for (size_t i = 0; i < nodes.size(); i++) {
		const NodeCopy& copy = nodes[i];
		AtkObject* object = made[i];
		AccessibleEntry* entry = accessible_entry(object);
		// The parent is an index into nodes, whereas labelledBy further down is a node id.
		AtkObject* parent = i == 0 ? fRoot : made[copy.node.parent];
		if (atk_object_get_parent(object) != parent)
			atk_object_set_parent(object, parent);
		const char* name = atk_object_get_name(object);
		if (name == NULL || copy.name != name)
			atk_object_set_name(object, copy.name.c_str());
		if (copy.node.labelledBy != 0 && entry->labelledBy != copy.node.labelledBy) {
			auto label = byId.find(copy.node.labelledBy);
			if (label != byId.end()) {
				atk_object_add_relationship(object, ATK_RELATION_LABELLED_BY, label->second);
				atk_object_add_relationship(label->second, ATK_RELATION_LABEL_FOR, object);
				entry->labelledBy = copy.node.labelledBy;
			}
		}
		// As GTK does: a window announces its place on the screen, what is
		// in it its place in the window, which a window's move leaves. What
		// is not shown (a closed menu's items) has no place to announce.
		bool inWindow = i != 0;
		bool placed = copy.node.width != 0 || copy.node.height != 0;
		// Something that loses its size is still announced once, but what stays at 0 by 0 is not,
		// whatever its coordinates do.
		bool wasPlaced = entry->width != 0 || entry->height != 0;
		if (existed[i] ? (placed || wasPlaced)
					&& (entry->width != copy.node.width || entry->height != copy.node.height
						|| entry->x - (inWindow ? oldWindowX : 0) != copy.node.x - (inWindow ? windowX : 0)
						|| entry->y - (inWindow ? oldWindowY : 0) != copy.node.y - (inWindow ? windowY : 0))
					   : !newWindow && placed)
			moved.push_back(object);
		entry->x = copy.node.x;
		entry->y = copy.node.y;
		entry->width = copy.node.width;
		entry->height = copy.node.height;
		// A new object has no earlier states to compare. If it arrives focused, it is noted as if
		// it had just gained the focus, since the focus event would otherwise be missing.
		uint32_t before = existed[i] ? entry->states : 0;
		entry->states = copy.node.states;
		if (existed[i] && before != entry->states)
			stateChanges.push_back({object, before});
		else if (!existed[i] && (entry->states & CINDRAL_A11Y_FOCUSED) != 0 && i != 0)
			stateChanges.push_back({object, entry->states & ~CINDRAL_A11Y_FOCUSED});
		if (copy.node.role == CINDRAL_A11Y_TEXT)
			update_text(object, copy, existed[i]);
	}

	// Each parent's children in their new order.
	std::map<AtkObject*, std::vector<AtkObject*>> children;
	for (size_t i = 1; i < nodes.size(); i++)
		children[made[nodes[i].node.parent]].push_back(made[i]);
	// Nodes without children are visited too: the map gives them an empty list, which removes the
	// children they had before.
	for (size_t i = 0; i < nodes.size(); i++)
		_SetChildren(made[i], children[made[i]]);

	// The window joins the root only when its own tree is complete. Its first activation is
	// signalled here because the loop above notes no state change for a new window.
	if (newWindow) {
		std::vector<AtkObject*> windows = accessible_entry(fRoot)->children;
		windows.push_back(made[0]);
		_SetChildren(fRoot, windows);
		g_signal_emit_by_name(made[0], "create");
		if ((accessible_entry(made[0])->states & CINDRAL_A11Y_ACTIVE) != 0)
			g_signal_emit_by_name(made[0], "activate");
	}
	// By now the surviving parents have announced these removals, which needed the objects alive.
	for (AtkObject* object : gone)
		_Forget(object);
	for (AtkObject* object : moved) {
		AccessibleEntry* entry = accessible_entry(object);
		AtkRectangle rect = {entry->x, entry->y, entry->width, entry->height};
		g_signal_emit_by_name(object, "bounds-changed", &rect);
	}
	for (auto& change : stateChanges) {
		uint32_t now = accessible_entry(change.first)->states;
		accessible_notify_states(change.first, change.second, now);
		if (change.first == made[0] && ((change.second ^ now) & CINDRAL_A11Y_ACTIVE) != 0)
			g_signal_emit_by_name(made[0], (now & CINDRAL_A11Y_ACTIVE) != 0 ? "activate" : "deactivate");
	}
}

void
AtkModel::Announce()
{
	for (auto& pair : fWindows) {
		AtkObject* window = pair.second.object;
		if (window == NULL)
			continue;
		g_signal_emit_by_name(window, "create");
		if ((accessible_entry(window)->states & CINDRAL_A11Y_ACTIVE) != 0)
			g_signal_emit_by_name(window, "activate");
	}
}

void
AtkModel::Remove(uint64_t window)
{
	auto found = fWindows.find(window);
	if (found == fWindows.end())
		return;
	// A copy, because the erase destroys the original while its objects are still needed for the
	// signals below.
	WindowObjects objects = found->second;
	fWindows.erase(found);
	if (objects.object == NULL)
		return;
	g_signal_emit_by_name(objects.object, "destroy");
	std::vector<AtkObject*> windows = accessible_entry(fRoot)->children;
	windows.erase(std::remove(windows.begin(), windows.end(), objects.object), windows.end());
	_SetChildren(fRoot, windows);
	for (auto& pair : objects.byId)
		_Forget(pair.second);
}

} // namespace cindral
