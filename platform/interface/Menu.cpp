/*
 * Keeps an ordered list of items, lays them out as a column or a row, and draws them. Item frames
 * are set only by _LayoutItems, which runs on attaching to a window, on a change while attached
 * and when the preferred size is asked for; drawing and hit testing rely on those frames. Pointer
 * events go to the tracker, if the menu has one. Searches, shortcuts and the enabled state follow
 * the links between items and submenus.
 */
#include <Menu.h>

#include "ControlLook.h"
#include "MenuMetrics.h"
#include "MenuTracker.h"

#include <MenuItem.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

using namespace menu_metrics;

BMenu::BMenu(const char* name, menu_layout layout)
	: BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
	  fLayout(layout),
	  fResizeToFit(true),
	  fEnabled(true),
	  fSuperitem(NULL),
	  fTracker(NULL)
{
	SetViewColor(ControlLook::MenuColor());
	SetLowColor(ControlLook::MenuColor());
}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout,
	bool resizeToFit)
	: BView(frame, name, resizingMode, flags | B_WILL_DRAW),
	  fLayout(layout),
	  fResizeToFit(resizeToFit),
	  fEnabled(true),
	  fSuperitem(NULL),
	  fTracker(NULL)
{
	SetViewColor(ControlLook::MenuColor());
	SetLowColor(ControlLook::MenuColor());
}

BMenu::~BMenu()
{
	// An open menu is a child of the tracker; it must not be deleted by
	// the tracker's view tree as well.
	if (Parent() != NULL)
		RemoveSelf();
	for (BMenuItem* item : fItems)
		delete item;
}

void
BMenu::AttachedToWindow()
{
	BView::AttachedToWindow();
	// Items added before the menu had a window were not laid out by _ItemChanged, so their frames
	// are set here.
	_LayoutItems();
}

void
BMenu::Draw(BRect updateRect)
{
	if (fLayout == B_ITEMS_IN_COLUMN)
		ControlLook::DrawMenuBackground(this, Bounds());
	for (BMenuItem* item : fItems) {
		if (item->Frame().Intersects(updateRect))
			_DrawItem(item);
	}
}

void
BMenu::MouseDown(BPoint where)
{
	// The menu and the tracker have different origins, so the point goes by way of screen
	// coordinates. Without a tracker the press is ignored.
	if (fTracker != NULL)
		fTracker->MouseDown(fTracker->ConvertFromScreen(ConvertToScreen(where)));
}

void
BMenu::MouseUp(BPoint where)
{
	if (fTracker != NULL)
		fTracker->MouseUp(fTracker->ConvertFromScreen(ConvertToScreen(where)));
}

void
BMenu::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (fTracker != NULL) {
		fTracker->MouseMoved(
			fTracker->ConvertFromScreen(ConvertToScreen(where)), transit, dragMessage);
	}
}

void
BMenu::GetPreferredSize(float* width, float* height)
{
	// Measuring also sets the frames of all items, so this call is more than a query.
	BRect size = _LayoutItems();
	if (width != NULL)
		*width = size.Width();
	if (height != NULL)
		*height = size.Height();
}

bool
BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}

bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	// An item that already has a menu is refused, as both menus would delete it. When this returns
	// false the item still belongs to the caller; once added, it is deleted by the menu's
	// destructor.
	if (item == NULL || item->Menu() != NULL || index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->_SetMenu(this);
	_ItemChanged();
	return true;
}

bool
BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem);
}

BMenuItem*
BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return fItems[index];
}

int32
BMenu::IndexOf(BMenuItem* item) const
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1 : (int32)(found - fItems.begin());
}

BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == NULL)
		return NULL;
	for (BMenuItem* item : fItems) {
		if (item->fLabel == label)
			return item;
		// A submenu is searched before the items that follow it, so of several equal labels the
		// first in reading order, depth first, is found.
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
		}
	}
	return NULL;
}

BMenuItem*
BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		// An item may have no message, and an item with a submenu is itself tested before the
		// search goes down into it.
		if (item->Message() != NULL && item->Message()->what == command)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
		}
	}
	return NULL;
}

status_t
BMenu::SetTargetForItems(BHandler* target)
{
	status_t status = B_OK;
	for (BMenuItem* item : fItems) {
		status_t result = item->SetTarget(target);
		// One failure does not stop the rest from being set; the last error is what the caller
		// gets. Items inside submenus are not touched.
		if (result != B_OK)
			status = result;
	}
	return status;
}

void
BMenu::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	Invalidate();
	// The item that opens this menu sits in another view, so that part of the parent menu has to
	// be redrawn as well.
	if (fSuperitem != NULL && fSuperitem->Menu() != NULL)
		fSuperitem->Menu()->Invalidate(fSuperitem->Frame());
}

bool
BMenu::IsEnabled() const
{
	if (!fEnabled)
		return false;
	// A menu counts as enabled only if each menu above it is, so disabling a top menu disables its
	// whole tree without changing the flags of its submenus.
	BMenu* super = Supermenu();
	return super == NULL || super->IsEnabled();
}

BMenu*
BMenu::Supermenu() const
{
	return fSuperitem != NULL ? fSuperitem->Menu() : NULL;
}

bool
BMenu::_HandleShortcut(uint32 key, uint32 modifiers)
{
	for (BMenuItem* item : fItems) {
		if (item->Submenu() != NULL) {
			// A disabled item closes off its whole submenu to shortcuts. An item with a submenu is
			// never invoked by a key itself.
			if (item->IsEnabled() && item->Submenu()->_HandleShortcut(key, modifiers))
				return true;
			continue;
		}
		// A disabled match does not end the search, so a later enabled item with the same shortcut
		// can still take the key.
		if (item->_MatchesShortcut(key, modifiers) && item->IsEnabled()) {
			item->Invoke();
			return true;
		}
	}
	return false;
}

BRect
BMenu::_LayoutItems()
{
	float width = 0;
	float height = 0;
	if (fLayout == B_ITEMS_IN_COLUMN) {
		float y = kMenuBorder;
		float contentWidth = 0;
		for (BMenuItem* item : fItems) {
			float w = 0;
			float h = 0;
			item->GetContentSize(&w, &h);
			float extra = 0;
			if (item->Submenu() != NULL) {
				// The right side holds either the submenu arrow or the shortcut text, so a
				// shortcut on an item with a submenu adds no width.
				extra = kSubmenuArrowRoom;
			} else {
				std::string shortcut = item->_ShortcutLabel();
				if (!shortcut.empty())
					extra = kShortcutGap + std::ceil(StringWidth(shortcut.c_str()));
			}
			contentWidth = std::max(
				contentWidth, kColumnContentInset + std::ceil(w) + extra + kColumnRightInset);
			float itemHeight = _ItemHeight(item);
			// The right edge is not known until every item has been measured; 0 holds its place
			// until the second loop. Edges are inclusive: an item 18 pixels high at y 5 covers 5
			// to 22, and the next starts at 23.
			item->_SetFrame(BRect(kMenuBorder, y, 0, y + itemHeight - 1));
			y += itemHeight;
		}
		// The minimum of 40 keeps an empty or very narrow column usable; the final -1 is there
		// because a rectangle's width is one less than the pixels it covers.
		width = kMenuBorder * 2 + std::max(contentWidth, 40.0f) - 1;
		height = y + kMenuBorder - 1;
		for (BMenuItem* item : fItems) {
			BRect frame = item->Frame();
			frame.right = width - kMenuBorder;
			item->_SetFrame(frame);
		}
	} else {
		float x = 0;
		float rowHeight = 0;
		for (BMenuItem* item : fItems)
			rowHeight = std::max(rowHeight, _ItemHeight(item));
		// With no items to measure, the height comes from the font, so an empty bar is still as
		// tall as a line of text.
		if (fItems.empty()) {
			font_height fh;
			GetFontHeight(&fh);
			rowHeight = std::ceil(fh.ascent + fh.descent) + 2 * kVerticalPadding;
		}
		for (BMenuItem* item : fItems) {
			float w = 0;
			float h = 0;
			item->GetContentSize(&w, &h);
			float itemWidth = kRowContentInset + std::ceil(w) + kRowRightInset;
			// Items touch without a gap: widths of 40 and 30 give 0 to 39 and 40 to 69. All share
			// the height of the tallest.
			item->_SetFrame(BRect(x, 0, x + itemWidth - 1, rowHeight - 1));
			x += itemWidth;
		}
		// The row ends in the bar's bottom edge, one pixel below the items.
		width = x;
		height = rowHeight;
	}
	return BRect(0, 0, width, height);
}

BMenuItem*
BMenu::_ItemAt(BPoint where) const
{
	for (BMenuItem* item : fItems) {
		if (item->Frame().Contains(where))
			return item;
	}
	return NULL;
}

void
BMenu::_ItemChanged()
{
	// Without a window the work is put off until AttachedToWindow.
	if (Window() != NULL) {
		_LayoutItems();
		Invalidate();
	}
}

void
BMenu::_DrawItem(BMenuItem* item)
{
	SetDrawingMode(B_OP_COPY);
	// The low colour has to match the background the item is drawn on. A selected but disabled
	// item gets no highlight, so it keeps the plain menu colour.
	SetLowColor(item->IsSelected() && item->IsEnabled() ? ControlLook::MenuSelectionColor()
														: ControlLook::MenuColor());
	item->Draw();
	// Item drawing may leave another mode or colour behind, so both are put back for whatever is
	// drawn next.
	SetDrawingMode(B_OP_COPY);
	SetLowColor(ControlLook::MenuColor());
}

float
BMenu::_ItemHeight(BMenuItem* item)
{
	float w = 0;
	float h = 0;
	item->GetContentSize(&w, &h);
	// Separators are exempt from the font's minimum height, so they can be thinner than a line of
	// text.
	if (dynamic_cast<BSeparatorItem*>(item) == NULL) {
		font_height fh;
		GetFontHeight(&fh);
		h = std::max(h, std::ceil(fh.ascent + fh.descent));
	}
	return std::ceil(h) + 2 * kVerticalPadding;
}

BWindow*
BMenu::_RootWindow() const
{
	const BMenu* menu = this;
	// Climbs to the topmost menu, because an open submenu's own window need not be the one its top
	// menu is in. The result is NULL while that top menu is in no window.
	while (menu->Supermenu() != NULL)
		menu = menu->Supermenu();
	return menu->Window();
}
