/*
 * Holds one menu entry's label, shortcut, submenu and flags, and draws it with the owning menu as
 * its canvas. Setters that can alter the item's size call the menu's _ItemChanged(), while those
 * that alter only its look invalidate fFrame. While fMenu is NULL there is nothing to draw on, and
 * Draw() returns at once. Invoke() sends a stamped copy of the message, and only if the item is
 * enabled.
 */
#include <MenuItem.h>

#include "ControlLook.h"
#include "MenuMetrics.h"

#include <Menu.h>
#include <Window.h>

#include <cctype>
#include <cmath>

using namespace menu_metrics;

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
	: BInvoker(message, NULL, NULL),
	  fLabel(label != NULL ? label : ""),
	  fSubmenu(NULL),
	  fMenu(NULL),
	  fShortcut(shortcut),
	  fModifiers(modifiers),
	  fEnabled(true),
	  fMarked(false),
	  fSelected(false)
{
}


BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
	: BInvoker(message, NULL, NULL),
	  fSubmenu(submenu),
	  fMenu(NULL),
	  fShortcut(0),
	  fModifiers(0),
	  fEnabled(true),
	  fMarked(false),
	  fSelected(false)
{
	if (fSubmenu != NULL) {
		// A submenu without a name leaves the label empty.
		if (fSubmenu->Name() != NULL)
			fLabel = fSubmenu->Name();
		fSubmenu->_SetSuperitem(this);
	}
}


BMenuItem::~BMenuItem()
{
	// The item owns its submenu; the tracker only borrows it while it is open.
	delete fSubmenu;
}


void
BMenuItem::SetLabel(const char* label)
{
	fLabel = label != NULL ? label : "";
	if (fMenu != NULL)
		fMenu->_ItemChanged();
}


void
BMenuItem::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (fMenu != NULL)
		fMenu->Invalidate(fFrame);
}


bool
BMenuItem::IsEnabled() const
{
	// Three flags must agree: the item's own, its submenu's and its menu's, so disabling a menu
	// disables its items.
	if (!fEnabled)
		return false;
	if (fSubmenu != NULL && !fSubmenu->IsEnabled())
		return false;
	return fMenu == NULL || fMenu->IsEnabled();
}


void
BMenuItem::SetMarked(bool marked)
{
	fMarked = marked;
	if (fMenu != NULL)
		fMenu->Invalidate(fFrame);
}


void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	fShortcut = shortcut;
	fModifiers = modifiers;
	if (fMenu != NULL)
		fMenu->_ItemChanged();
}


char
BMenuItem::Shortcut(uint32* modifiers) const
{
	// Command is part of each shortcut, so it is reported even if the caller never gave it;
	// without a shortcut the modifiers are 0.
	if (modifiers != NULL)
		*modifiers = fShortcut != 0 ? (fModifiers | B_COMMAND_KEY) : 0;
	return fShortcut;
}


status_t
BMenuItem::Invoke(BMessage* message)
{
	if (!IsEnabled())
		return B_NOT_ALLOWED;
	BMessage copy;
	status_t status = _Stamped(message, this, &copy);
	if (status != B_OK)
		return status;
	// The index is added to the local message, so the caller's message does not collect one on
	// each call.
	if (fMenu != NULL)
		copy.AddInt32("index", fMenu->IndexOf(this));
	return BInvoker::Invoke(&copy);
}


void
BMenuItem::GetContentSize(float* width, float* height)
{
	// Stays zero without a menu, which gives a size of 0 by 0.
	font_height fh = {0, 0, 0};
	float w = 0;
	if (fMenu != NULL) {
		fMenu->GetFontHeight(&fh);
		w = fMenu->StringWidth(fLabel.c_str());
	}
	if (width != NULL)
		*width = std::ceil(w);
	if (height != NULL)
		*height = std::ceil(fh.ascent + fh.descent);
}


void
BMenuItem::DrawContent()
{
	if (fMenu == NULL)
		return;
	font_height fh;
	fMenu->GetFontHeight(&fh);
	BPoint where = ContentLocation();
	fMenu->SetDrawingMode(B_OP_OVER);
	fMenu->MovePenTo(where.x, where.y + std::ceil(fh.ascent));
	fMenu->DrawString(fLabel.c_str());
}


void
BMenuItem::Draw()
{
	if (fMenu == NULL)
		return;
	bool enabled = IsEnabled();
	bool highlighted = fSelected && enabled;
	if (highlighted)
		ControlLook::DrawMenuItemHighlight(fMenu, fFrame);
	rgb_color text = ControlLook::MenuItemTextColor(enabled, highlighted);
	fMenu->SetDrawingMode(B_OP_COPY);
	fMenu->SetHighColor(text);
	DrawContent();
	// DrawContent() leaves the mode at B_OP_OVER, so mode and colour are set again for the mark,
	// arrow and shortcut.
	fMenu->SetDrawingMode(B_OP_COPY);
	fMenu->SetHighColor(text);

	if (fMenu->Layout() != B_ITEMS_IN_COLUMN)
		return;
	if (fMarked) {
		// A frame from 20 to 35 gives cy = 27 and a mark from 25 to 29, five pixels high as BRect
		// edges are inclusive.
		float cy = std::floor(fFrame.top + fFrame.Height() / 2);
		fMenu->FillRect(BRect(fFrame.left + 4, cy - 2, fFrame.left + 8, cy + 2));
	}
	if (fSubmenu != NULL)
		ControlLook::DrawSubmenuArrow(fMenu, fFrame, text);
	else
		_DrawShortcut();
}


void
BMenuItem::Highlight(bool on)
{
	_SetSelected(on);
}


BPoint
BMenuItem::ContentLocation() const
{
	float inset = fMenu != NULL && fMenu->Layout() == B_ITEMS_IN_COLUMN ? kColumnContentInset
																		: kRowContentInset;
	return BPoint(fFrame.left + inset, fFrame.top + kVerticalPadding);
}


BLooper*
BMenuItem::_DefaultLooper() const
{
	return fMenu != NULL ? fMenu->_RootWindow() : NULL;
}


void
BMenuItem::_SetSelected(bool selected)
{
	// The tracker's _Select() runs over a whole menu on each mouse move; this keeps unchanged
	// items from being redrawn.
	if (selected == fSelected)
		return;
	fSelected = selected;
	if (fMenu != NULL)
		fMenu->Invalidate(fFrame);
}


void
BMenuItem::_DrawShortcut()
{
	std::string label = _ShortcutLabel();
	if (label.empty())
		return;
	font_height fh;
	fMenu->GetFontHeight(&fh);
	float width = fMenu->StringWidth(label.c_str());
	fMenu->SetDrawingMode(B_OP_OVER);
	fMenu->DrawString(label.c_str(),
		BPoint(
			fFrame.right - kColumnRightInset - width, ContentLocation().y + std::ceil(fh.ascent)));
	fMenu->SetDrawingMode(B_OP_COPY);
}


bool
BMenuItem::_MatchesShortcut(uint32 key, uint32 modifiers) const
{
	if (fShortcut == 0 || (modifiers & B_COMMAND_KEY) == 0)
		return false;
	if (std::tolower((unsigned char)fShortcut) != std::tolower((int)key))
		return false;
	// Of the modifiers besides Command, only Shift has to match; others held down make no
	// difference.
	return (modifiers & B_SHIFT_KEY) == (fModifiers & B_SHIFT_KEY);
}


bool
BMenuItem::_IsSelectable() const
{
	return IsEnabled() && dynamic_cast<const BSeparatorItem*>(this) == NULL;
}


std::string
BMenuItem::_ShortcutLabel() const
{
	if (fShortcut == 0)
		return std::string();
	// An 's' with Shift gives "Shift+Ctrl+S".
	std::string label;
	if (fModifiers & B_SHIFT_KEY)
		label += "Shift+";
	label += "Ctrl+";
	label += (char)std::toupper((unsigned char)fShortcut);
	return label;
}
