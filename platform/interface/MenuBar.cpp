/*
 * Shows a row of menu items and passes input to a MenuTracker, which holds the open menus. While a
 * menu is open, presses, releases and moves that reach the bar are forwarded to the tracker;
 * otherwise the bar selects a plain item on the press and invokes it on the release. The tracker
 * may be destroyed first and then clears fMenuTracker, so the pointer is tested before use.
 */
#include <MenuBar.h>

#include "ControlLook.h"
#include "MenuTracker.h"

#include <MenuItem.h>
#include <Window.h>

BMenuBar::BMenuBar(
	BRect frame, const char* name, uint32 resizingMode, menu_layout layout, bool resizeToFit)
	: BMenu(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout, resizeToFit),
	  fMenuTracker(new MenuTracker(this))
{
}


BMenuBar::~BMenuBar()
{
	if (fMenuTracker != NULL) {
		fMenuTracker->Close();
		delete fMenuTracker;
	}
}


void
BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	if (Window()->KeyMenuBar() == NULL)
		Window()->SetKeyMenuBar(this);
	if (_ResizeToFit()) {
		// A bar that follows both sides of its parent spans it; otherwise
		// it is as wide as its items.
		float width = 0;
		float height = 0;
		GetPreferredSize(&width, &height);
		if ((ResizingMode() & B_FOLLOW_LEFT_RIGHT) == B_FOLLOW_LEFT_RIGHT) {
			BRect parent = Parent() != NULL ? Parent()->Bounds() : Window()->Bounds();
			// The width is the distance to the parent's right edge: a bar at left 10 in a parent
			// whose right is 399 gets 389.
			width = parent.right - Frame().left;
		}
		ResizeTo(width, height);
	}
}


void
BMenuBar::DetachedFromWindow()
{
	if (fMenuTracker != NULL)
		fMenuTracker->Close();
	if (Window()->KeyMenuBar() == this)
		Window()->SetKeyMenuBar(NULL);
	BMenu::DetachedFromWindow();
}


void
BMenuBar::Draw(BRect updateRect)
{
	ControlLook::DrawMenuBarBackground(this, Bounds());
	BMenu::Draw(updateRect);
}


void
BMenuBar::MouseDown(BPoint where)
{
	if (IsMenuOpen()) {
		// Bar and tracker have separate coordinates, so the point goes through the screen's.
		fMenuTracker->MouseDown(fMenuTracker->ConvertFromScreen(ConvertToScreen(where)));
		return;
	}
	BMenuItem* item = _ItemAt(where);
	if (item == NULL || !item->IsEnabled())
		return;
	if (item->Submenu() != NULL)
		OpenMenu(IndexOf(item));
	else
		item->_SetSelected(true);
}


void
BMenuBar::MouseUp(BPoint where)
{
	if (IsMenuOpen()) {
		fMenuTracker->MouseUp(fMenuTracker->ConvertFromScreen(ConvertToScreen(where)));
		return;
	}
	// An item of the bar itself, without a menu, is chosen on release.
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (!item->IsSelected())
			continue;
		// Cleared even when the release falls outside the item, so dragging off it cancels the
		// choice.
		item->_SetSelected(false);
		if (item->Frame().Contains(where))
			item->Invoke();
	}
}


void
BMenuBar::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (IsMenuOpen()) {
		fMenuTracker->MouseMoved(
			fMenuTracker->ConvertFromScreen(ConvertToScreen(where)), transit, dragMessage);
	}
}


void
BMenuBar::WindowActivated(bool active)
{
	if (!active && fMenuTracker != NULL)
		fMenuTracker->Close();
	BMenu::WindowActivated(active);
}


void
BMenuBar::GetPreferredSize(float* width, float* height)
{
	BMenu::GetPreferredSize(width, height);
}


void
BMenuBar::OpenMenu(int32 index)
{
	if (fMenuTracker == NULL)
		return;
	// A negative index closes the open menu.
	if (index < 0)
		fMenuTracker->Close();
	else
		fMenuTracker->Open(index);
}


void
BMenuBar::_ToggleFromKeyboard()
{
	if (fMenuTracker == NULL)
		return;
	if (IsMenuOpen()) {
		fMenuTracker->Close();
		return;
	}
	// Only an enabled item with a submenu can open, so others are passed over; with none, nothing
	// happens.
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->IsEnabled() && ItemAt(i)->Submenu() != NULL) {
			fMenuTracker->Open(i);
			fMenuTracker->SelectFirst();
			return;
		}
	}
}


bool
BMenuBar::IsMenuOpen() const
{
	return fMenuTracker != NULL && fMenuTracker->IsOpen();
}
