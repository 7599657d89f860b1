/*
 * A menu item without label or message, drawn as a line four units high and kept disabled.
 */
#include <MenuItem.h>

#include "ControlLook.h"

#include <Menu.h>

BSeparatorItem::BSeparatorItem()
	: BMenuItem("", NULL)
{
	// The base version must be named, as this class's own ignores the call.
	BMenuItem::SetEnabled(false);
}


BSeparatorItem::~BSeparatorItem()
{
}


void
BSeparatorItem::SetEnabled(bool)
{
	// A separator can never be chosen.
}


void
BSeparatorItem::GetContentSize(float* width, float* height)
{
	if (width != NULL)
		*width = 0;
	if (height != NULL)
		*height = 4;
}


void
BSeparatorItem::Draw()
{
	if (Menu() != NULL)
		ControlLook::DrawSeparator(Menu(), Frame());
}
