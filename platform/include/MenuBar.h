// BMenuBar: the row of menus at the top of a window. A click on one of its
// items opens that item's menu; the window hands it Command-key presses so
// that shortcuts work with every menu closed.
#ifndef _MENU_BAR_H
#define _MENU_BAR_H

#include <Menu.h>

class BMenuBar : public BMenu {
public:
	BMenuBar(BRect frame, const char* name,
		uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
		menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	virtual ~BMenuBar();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void WindowActivated(bool active);
	// The height is that of the tallest item; the width the sum of all.
	virtual void GetPreferredSize(float* width, float* height);

	// Opens the menu of the item at `index`; closes any open menu when
	// `index` is negative.
	void OpenMenu(int32 index);
	bool IsMenuOpen() const;

	// Kit-internal: the menu key (F10) opens the first menu with its first
	// item selected, and closes an open one.
	void _ToggleFromKeyboard();

private:
	friend class MenuTracker;

	// Owned by the bar; NULL once the window has deleted it with its
	// other views (it is one of them while a menu is open).
	MenuTracker* fMenuTracker;
};

#endif
