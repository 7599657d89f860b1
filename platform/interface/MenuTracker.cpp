/*
 * Runs the open menus of a bar, or of one pop-up menu, as a stack in fMenus: level 0 is the
 * outermost and the last is the deepest. Open() and Go() attach the tracker to the window and push
 * the first menu, _OpenSubmenu() pushes deeper ones, and _CloseFrom() pops them. Mouse events find
 * their level through _Hit(), while keys act on the deepest menu. Close() empties the stack, gives
 * the keys back and takes the tracker out of the window, so it can be opened again later.
 */
#include "MenuTracker.h"

#include "MenuMetrics.h"
#include "WindowPrivate.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Window.h>

#include <algorithm>
#include <functional>

MenuTracker::MenuTracker(BMenuBar* bar)
	: BView(BRect(0, 0, 0, 0), "_menu_tracker_", B_FOLLOW_ALL_SIDES, 0),
	  fBar(bar),
	  fPopUp(NULL),
	  fOwner(NULL),
	  fBarIndex(-1),
	  fClosing(false)
{
	// The tracker covers the window, so a background colour of its own would paint over the views
	// below.
	SetViewColor(B_TRANSPARENT_COLOR);
}


MenuTracker::MenuTracker(BMenu* popUp, MenuTracker** owner)
	: BView(BRect(0, 0, 0, 0), "_menu_tracker_", B_FOLLOW_ALL_SIDES, 0),
	  fBar(NULL),
	  fPopUp(popUp),
	  fOwner(owner),
	  fBarIndex(-1),
	  fClosing(false)
{
	SetViewColor(B_TRANSPARENT_COLOR);
}


MenuTracker::~MenuTracker()
{
	// The open menus belong to their items, not to this view.
	_CloseFrom(0);
	// Whoever holds a pointer to this tracker has it cleared, so that it is not used or deleted a
	// second time.
	if (fBar != NULL && fBar->fMenuTracker == this)
		fBar->fMenuTracker = NULL;
	if (fOwner != NULL && *fOwner == this)
		*fOwner = NULL;
}


void
MenuTracker::MouseDown(BPoint where)
{
	int32 level = -1;
	BMenuItem* item = _Hit(where, &level);
	if (level >= 0) {
		// A press inside a menu never closes it, even on a separator or between items.
		if (item != NULL && item->Submenu() != NULL && item->_IsSelectable())
			_OpenSubmenu(item, level);
		return;
	}
	int32 index = _BarIndexAt(where);
	if (index >= 0 && index != fBarIndex) {
		Open(index);
		return;
	}
	// A click on the open menu's own bar item, or anywhere else, closes.
	Close();
}


void
MenuTracker::MouseUp(BPoint where)
{
	int32 level = -1;
	BMenuItem* item = _Hit(where, &level);
	// A release elsewhere leaves the menus open, so a click on the bar can open a menu that stays.
	if (item != NULL && item->Submenu() == NULL && item->_IsSelectable())
		_Choose(item);
}


void
MenuTracker::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!IsOpen())
		return;
	int32 level = -1;
	BMenuItem* item = _Hit(where, &level);
	if (level >= 0) {
		// NULL clears the highlight when the pointer is over a disabled item or a separator.
		_Select(level, item != NULL && item->_IsSelectable() ? item : NULL);
		if (item != NULL && item->Submenu() != NULL && item->_IsSelectable())
			_OpenSubmenu(item, level);
		return;
	}
	int32 index = _BarIndexAt(where);
	if (index >= 0 && index != fBarIndex) {
		// Sliding along the bar switches menus; over an item that cannot open, the current menu
		// stays.
		BMenuItem* barItem = fBar->ItemAt(index);
		if (barItem->Submenu() != NULL && barItem->IsEnabled())
			Open(index);
		return;
	}
	// Outside every menu: nothing stays highlighted in the innermost one.
	_Select((int32)fMenus.size() - 1, NULL);
}


void
MenuTracker::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1 || !IsOpen())
		return;
	int32 level = (int32)fMenus.size() - 1;
	BMenu* menu = fMenus[level];
	BMenuItem* selected = NULL;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		if (menu->ItemAt(i)->IsSelected())
			selected = menu->ItemAt(i);
	}
	switch (bytes[0]) {
		case B_ESCAPE:
			Close();
			return;
		case B_UP_ARROW:
			_SelectNext(level, -1);
			return;
		case B_DOWN_ARROW:
			_SelectNext(level, 1);
			return;
		case B_LEFT_ARROW:
			// Closing the deepest menu keeps its parent's item selected, since _CloseFrom()
			// deselects only in the menus it pops. At level 0 the bar index wraps: from 0 of 4
			// items, (0 + 4 - 1) % 4 = 3.
			if (level > 0)
				_CloseFrom(level);
			else if (fBar != NULL && fBar->CountItems() > 1)
				Open((fBarIndex + fBar->CountItems() - 1) % fBar->CountItems());
			return;
		case B_RIGHT_ARROW:
			// The submenu sits at level + 1 once opened, and its first selectable item is selected
			// there.
			if (selected != NULL && selected->Submenu() != NULL) {
				_OpenSubmenu(selected, level);
				_SelectNext(level + 1, 1);
			} else if (fBar != NULL && fBar->CountItems() > 1) {
				Open((fBarIndex + 1) % fBar->CountItems());
			}
			return;
		case B_ENTER:
		case B_SPACE:
			if (selected == NULL)
				return;
			if (selected->Submenu() != NULL) {
				_OpenSubmenu(selected, level);
				_SelectNext(level + 1, 1);
			} else {
				_Choose(selected);
			}
			return;
	}
}


void
MenuTracker::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
	// The keyboard went elsewhere (Tab, or a click that focused a view):
	// the menu lets go too.
	if (!focus && !fClosing && IsOpen())
		Close();
}


void
MenuTracker::WindowActivated(bool active)
{
	if (!active)
		Close();
}


void
MenuTracker::Open(int32 barIndex)
{
	if (fBar == NULL)
		return;
	BMenuItem* barItem = fBar->ItemAt(barIndex);
	BWindow* window = fBar->Window();
	// All checks come before any change, so a refused index leaves the open menu as it was.
	if (barItem == NULL || barItem->Submenu() == NULL || !barItem->IsEnabled() || window == NULL) {
		return;
	}
	// _CloseFrom() deselects items inside the menus but not the bar's own item, which is done
	// next.
	_CloseFrom(0);
	if (fBarIndex >= 0 && fBar->ItemAt(fBarIndex) != NULL)
		fBar->ItemAt(fBarIndex)->_SetSelected(false);

	// This must come before the placing below: the conversions and Bounds() need the tracker in
	// the window at its full size.
	_TakeWindow(window);
	fBarIndex = barIndex;
	barItem->_SetSelected(true);

	BMenu* menu = barItem->Submenu();
	BRect size = menu->_LayoutItems();
	menu->ResizeTo(size.Width(), size.Height());
	BPoint where = ConvertFromScreen(
		fBar->ConvertToScreen(BPoint(barItem->Frame().left, fBar->Bounds().bottom + 1)));
	// Keep the menu inside the window where it can.
	where.x = std::max(0.0f, std::min(where.x, Bounds().right - size.Width()));
	// With a right bound of 399 and a menu 120 wide, an item at 350 gives x = 279. A menu wider
	// than the window starts at 0.
	menu->MoveTo(where);
	menu->_SetTracker(this);
	AddChild(menu);
	fMenus.push_back(menu);
}


void
MenuTracker::SelectFirst()
{
	if (IsOpen())
		_SelectNext((int32)fMenus.size() - 1, 1);
}


void
MenuTracker::Go(BWindow* window, BPoint where)
{
	if (fPopUp == NULL || window == NULL)
		return;
	_CloseFrom(0);
	_TakeWindow(window);
	BRect size = fPopUp->_LayoutItems();
	fPopUp->ResizeTo(size.Width(), size.Height());
	// Read after _TakeWindow(), which sets the size that the pop-up is held within on both axes.
	BRect bounds = Bounds();
	where.x = std::max(0.0f, std::min(where.x, bounds.right - size.Width()));
	where.y = std::max(0.0f, std::min(where.y, bounds.bottom - size.Height()));
	fPopUp->MoveTo(where);
	fPopUp->_SetTracker(this);
	AddChild(fPopUp);
	fMenus.push_back(fPopUp);
}


void
MenuTracker::Close()
{
	// Giving up the keys or leaving the window can call back into MakeFocus() or
	// WindowActivated(), so a nested call returns here.
	if (fClosing)
		return;
	fClosing = true;
	_CloseFrom(0);
	if (fBar != NULL && fBarIndex >= 0 && fBar->ItemAt(fBarIndex) != NULL)
		fBar->ItemAt(fBarIndex)->_SetSelected(false);
	fBarIndex = -1;
	if (Window() != NULL) {
		// The grab is released first, because Window() is no longer available after RemoveSelf().
		cindral::WindowInternals::GrabKeys(Window(), NULL);
		RemoveSelf();
	}
	fClosing = false;
}


void
MenuTracker::_OpenSubmenu(BMenuItem* item, int32 level)
{
	// Mouse moves over the same item arrive repeatedly and must not rebuild its submenu.
	if (level + 1 < (int32)fMenus.size() && fMenus[level + 1] == item->Submenu())
		return;
	// Drops a sibling's submenu and everything below it, leaving the item's own menu on top of the
	// stack.
	_CloseFrom(level + 1);
	BMenu* parent = fMenus[level];
	BMenu* menu = item->Submenu();
	BRect size = menu->_LayoutItems();
	menu->ResizeTo(size.Width(), size.Height());
	BPoint where = ConvertFromScreen(parent->ConvertToScreen(
		BPoint(parent->Bounds().right - menu_metrics::kMenuBorder, item->Frame().top)));
	// Take a right bound of 399, a parent at x 300 with right 90 and a submenu 100 wide: 388 + 100
	// does not fit, so x becomes 300 - 100 + 2 = 202.
	if (where.x + size.Width() > Bounds().right) {
		// No room on the right: open to the left of the parent menu.
		BPoint left = ConvertFromScreen(parent->ConvertToScreen(BPoint(0, 0)));
		where.x = std::max(0.0f, left.x - size.Width() + menu_metrics::kMenuBorder);
	}
	menu->MoveTo(where);
	menu->_SetTracker(this);
	AddChild(menu);
	fMenus.push_back(menu);
}


void
MenuTracker::_CloseFrom(int32 level)
{
	// Level is the number of menus kept: with three open, 1 closes the third, then the second.
	while ((int32)fMenus.size() > level) {
		BMenu* menu = fMenus.back();
		fMenus.pop_back();
		for (int32 i = 0; i < menu->CountItems(); i++)
			menu->ItemAt(i)->_SetSelected(false);
		menu->_SetTracker(NULL);
		RemoveChild(menu);
	}
}


BMenuItem*
MenuTracker::_Hit(BPoint where, int32* level) const
{
	// Deepest first, because a submenu overlaps its parent's border and lies above it.
	for (int32 i = (int32)fMenus.size() - 1; i >= 0; i--) {
		BMenu* menu = fMenus[i];
		if (!menu->Frame().Contains(where))
			continue;
		*level = i;
		return menu->_ItemAt(menu->ConvertFromParent(where));
	}
	*level = -1;
	return NULL;
}


void
MenuTracker::_TakeWindow(BWindow* window)
{
	// Already attached when one menu replaces another, so the view and its key grab are kept.
	if (Window() != NULL)
		return;
	BRect bounds = window->Bounds();
	MoveTo(0, 0);
	ResizeTo(bounds.Width(), bounds.Height());
	window->AddChild(this);
	cindral::WindowInternals::GrabKeys(window, this);
}


int32
MenuTracker::_BarIndexAt(BPoint where) const
{
	if (fBar == NULL)
		return -1;
	// The bar is tested in its own coordinates, as the tracker lies above it and receives its
	// events.
	BPoint inBar = fBar->ConvertFromScreen(ConvertToScreen(where));
	if (!fBar->Bounds().Contains(inBar))
		return -1;
	BMenuItem* item = fBar->_ItemAt(inBar);
	return item != NULL ? fBar->IndexOf(item) : -1;
}


void
MenuTracker::_Select(int32 level, BMenuItem* item)
{
	if (level < 0 || level >= (int32)fMenus.size())
		return;
	BMenu* menu = fMenus[level];
	// Leaves at most one item selected at this level; other levels keep theirs, which marks the
	// path to the open submenu.
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* other = menu->ItemAt(i);
		if (other != item)
			other->_SetSelected(false);
	}
	if (item != NULL)
		item->_SetSelected(true);
}


void
MenuTracker::_SelectNext(int32 level, int32 direction)
{
	if (level < 0 || level >= (int32)fMenus.size())
		return;
	BMenu* menu = fMenus[level];
	int32 count = menu->CountItems();
	if (count == 0)
		return;
	int32 current = -1;
	for (int32 i = 0; i < count; i++) {
		if (menu->ItemAt(i)->IsSelected())
			current = i;
	}
	int32 index = current;
	// At most one full round, so a menu with nothing selectable keeps its state. With 4 items,
	// going down from 3 gives (3 + 1 + 4) % 4 = 0; with no selection it starts at the first or
	// last item.
	for (int32 step = 0; step < count; step++) {
		if (index < 0)
			index = direction > 0 ? 0 : count - 1;
		else
			index = (index + direction + count) % count;
		if (menu->ItemAt(index)->_IsSelectable()) {
			_Select(level, menu->ItemAt(index));
			return;
		}
	}
}


void
MenuTracker::_Choose(BMenuItem* item)
{
	// Closing first leaves the window as it was before the menu opened;
	// the item's message is posted, so it arrives after that.
	Close();
	item->Invoke();
}
