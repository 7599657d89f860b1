// A window as the accessibility module sees it: its views, the menu bar's
// items and the alert's text, as a flat list of nodes (AccessibleModule.h).
// Made in the window's thread, with the window locked.
#ifndef CINDRAL_ACCESSIBLE_TREE_H
#define CINDRAL_ACCESSIBLE_TREE_H

#include "AccessibleModule.h"

#include <Point.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

class BMenu;
class BRect;
class BTextControl;
class BView;
class BWindow;

namespace cindral {

class AccessibleTree {
public:
	explicit AccessibleTree(BWindow* window);

	const std::vector<cindral_a11y_node>&
	Nodes() const
	{
		return fNodes;
	}

	// The id a text field's label has: the field's own id is its view's.
	static uint64_t LabelId(const BView* field);

private:
	int32_t _Add(int32_t parent, uint64_t id, int32_t role, uint32_t states, const std::string& name);
	void _Place(int32_t node, const BRect& screenRect);
	void _AddView(int32_t parent, BView* view);
	void _AddTextLayout(int32_t node, BTextControl* field);
	int32_t _Device(float value) const;
	void _AddDrawnText(int32_t parent, BView* view, const std::string& ownLabel);
	void _AddMenu(int32_t parent, BMenu* menu, bool showing);
	uint32_t _ViewStates(BView* view) const;

	BWindow* fWindow;
	float fScale;
	// Taken from every place: the window's own where the display does not
	// know where windows are, as GTK counts there, from the window.
	BPoint fOrigin;
	bool fShowing;
	std::vector<cindral_a11y_node> fNodes;
	std::deque<std::string> fStrings;
	std::deque<std::vector<int32_t>> fEdges;
	std::deque<cindral_a11y_text_layout> fLayouts;
	// The menus read as a bar's, not again where they open.
	std::set<BMenu*> fBarMenus;
};

// Between the byte offsets of the kit's text and the character offsets of
// the bus.
int32_t character_offset(const char* text, int32_t byteOffset);
int32_t byte_offset(const char* text, int32_t characterOffset);

} // namespace cindral

#endif
