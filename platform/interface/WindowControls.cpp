// The window's ties to two controls: the default button, which Enter
// presses (the window hands it a B_ENTER key-down), and the key menu bar.
#include <Window.h>

#include <Button.h>
#include <MenuBar.h>

#include "WindowPrivate.h"

void
BWindow::SetDefaultButton(BButton* button)
{
	BView* previous = fPrivate->defaultButtonView;
	fPrivate->defaultButton = button;
	fPrivate->defaultButtonView = button;
	// Both redraw: the default button is drawn with a frame of its own.
	if (previous != NULL && previous != button)
		previous->Invalidate();
	if (button != NULL)
		button->Invalidate();
}

BButton*
BWindow::DefaultButton() const
{
	return fPrivate->defaultButton;
}

void
BWindow::SetKeyMenuBar(BMenuBar* bar)
{
	fPrivate->keyMenuBar = bar;
	fPrivate->keyMenuBarView = bar;
}

BMenuBar*
BWindow::KeyMenuBar() const
{
	return fPrivate->keyMenuBar;
}

bool
cindral::WindowInternals::MenuShortcut(BWindow* window, uint32 key, uint32 modifiers)
{
	BMenuBar* bar = window->fPrivate->keyMenuBar;
	return bar != NULL && bar->_HandleShortcut(key, modifiers);
}

void
cindral::WindowInternals::SetCursor(BWindow* window, DisplayWindow::Cursor cursor)
{
	BWindow::Private* p = window->fPrivate;
	if (p->cursor == cursor)
		return;
	p->cursor = cursor;
	if (p->display != NULL)
		p->display->SetCursor(cursor);
}

bool
cindral::WindowInternals::ToggleMenu(BWindow* window)
{
	BMenuBar* bar = window->fPrivate->keyMenuBar;
	if (bar == NULL || bar->Window() != window)
		return false;
	bar->_ToggleFromKeyboard();
	return true;
}
