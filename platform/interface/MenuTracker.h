// MenuTracker: the open menus of one menu bar. While a menu is open the
// tracker lies over the whole window as its topmost view, with the open
// menus as its children, so that they draw above everything and every
// click and key reaches the menus first. It draws nothing itself. Drawing
// menus inside their window keeps them where the window's coordinates
// say, with or without a window manager, and works the same headless.
#ifndef MENU_TRACKER_H
#define MENU_TRACKER_H

#include <View.h>

#include <vector>

class BMenu;
class BMenuBar;
class BMenuItem;

class MenuTracker : public BView {
public:
	MenuTracker(BMenuBar* bar);
	// A pop-up menu's tracker; `owner` holds the pointer to it, cleared
	// when the window deletes the tracker with its other views.
	MenuTracker(BMenu* popUp, MenuTracker** owner);
	virtual ~MenuTracker();

	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focus = true);
	virtual void WindowActivated(bool active);

	void Open(int32 barIndex);
	// Selects the first enabled item of the deepest open menu, as a menu
	// opened from the keyboard shows where the arrows start.
	void SelectFirst();
	// Opens the pop-up menu with its left top at `where` in the window,
	// moved to stay inside it where it can.
	void Go(BWindow* window, BPoint where);
	void Close();
	bool
	IsOpen() const
	{
		return !fMenus.empty();
	}
	int32
	BarIndex() const
	{
		return fBarIndex;
	}

private:
	void _OpenSubmenu(BMenuItem* item, int32 level);
	void _CloseFrom(int32 level);
	// The item and level of the open menu under `where`; NULL and -1 when
	// the point lies outside all of them.
	BMenuItem* _Hit(BPoint where, int32* level) const;
	int32 _BarIndexAt(BPoint where) const;
	void _Select(int32 level, BMenuItem* item);
	void _SelectNext(int32 level, int32 direction);
	void _Choose(BMenuItem* item);

	void _TakeWindow(BWindow* window);

	BMenuBar* fBar;
	BMenu* fPopUp;
	MenuTracker** fOwner;
	std::vector<BMenu*> fMenus;
	int32 fBarIndex;
	bool fClosing;
};

#endif
