// BMenu: a list of items shown in a column (a menu that opens) or in a
// row (the menu bar). A menu owns its items. An open menu is shown above
// the window's views and takes the mouse and keys until an item is
// chosen, Escape is pressed or a click lands outside it.
#ifndef _MENU_H
#define _MENU_H

#include <View.h>

#include <string>
#include <vector>

class BMenuItem;
class MenuTracker;

enum menu_layout {
	B_ITEMS_IN_ROW = 0,
	B_ITEMS_IN_COLUMN,
	B_ITEMS_IN_MATRIX,
};

class BMenu : public BView {
public:
	BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual ~BMenu();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void GetPreferredSize(float* width, float* height);

	// The menu takes ownership of the items it accepts.
	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	bool AddSeparatorItem();

	BMenuItem* ItemAt(int32 index) const;
	int32
	CountItems() const
	{
		return (int32)fItems.size();
	}
	int32 IndexOf(BMenuItem* item) const;
	BMenuItem* FindItem(const char* label) const;
	BMenuItem* FindItem(uint32 command) const;
	status_t SetTargetForItems(BHandler* target);

	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;
	menu_layout
	Layout() const
	{
		return fLayout;
	}
	BMenuItem*
	Superitem() const
	{
		return fSuperitem;
	}
	BMenu* Supermenu() const;

	// Kit-internal: the window hands Command-key presses to its key menu
	// bar; returns whether an item took the shortcut.
	bool _HandleShortcut(uint32 key, uint32 modifiers);

protected:
	BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout,
		bool resizeToFit);

	// Places the items and returns the size the menu needs.
	BRect _LayoutItems();
	bool
	_ResizeToFit() const
	{
		return fResizeToFit;
	}
	// The item under `where`, in this menu's coordinates.
	BMenuItem* _ItemAt(BPoint where) const;

private:
	friend class BMenuItem;
	friend class MenuTracker;

	void
	_SetSuperitem(BMenuItem* item)
	{
		fSuperitem = item;
	}
	void
	_SetTracker(MenuTracker* tracker)
	{
		fTracker = tracker;
	}
	void _ItemChanged();
	void _DrawItem(BMenuItem* item);
	float _ItemHeight(BMenuItem* item);
	BWindow* _RootWindow() const;

	std::vector<BMenuItem*> fItems;
	menu_layout fLayout;
	bool fResizeToFit;
	bool fEnabled;
	BMenuItem* fSuperitem;
	MenuTracker* fTracker;
};

#endif
