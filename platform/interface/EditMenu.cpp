#include "EditMenu.h"

#include "MenuTracker.h"

#include <AppDefs.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

EditMenu::EditMenu(BHandler* target)
	: fMenu(new BMenu("edit")),
	  fTracker(NULL)
{
	// The shortcuts are shown to teach the keys; the field itself takes
	// them, as this menu is no window's key menu.
	fUndo = new BMenuItem("Undo", new BMessage(B_UNDO), 'Z');
	fCut = new BMenuItem("Cut", new BMessage(B_CUT), 'X');
	fCopy = new BMenuItem("Copy", new BMessage(B_COPY), 'C');
	fPaste = new BMenuItem("Paste", new BMessage(B_PASTE), 'V');
	fDelete = new BMenuItem("Delete", new BMessage(kMsgDelete));
	fSelectAll = new BMenuItem("Select All", new BMessage(B_SELECT_ALL), 'A');
	fMenu->AddItem(fUndo);
	fMenu->AddSeparatorItem();
	fMenu->AddItem(fCut);
	fMenu->AddItem(fCopy);
	fMenu->AddItem(fPaste);
	fMenu->AddItem(fDelete);
	fMenu->AddSeparatorItem();
	fMenu->AddItem(fSelectAll);
	fMenu->SetTargetForItems(target);
}


EditMenu::~EditMenu()
{
	if (fTracker != NULL) {
		fTracker->Close();
		delete fTracker;
	}
	delete fMenu;
}


void
EditMenu::Go(BWindow* window, BPoint where, const Choices& choices)
{
	fUndo->SetEnabled(choices.canUndo);
	fCut->SetEnabled(choices.hasSelection);
	fCopy->SetEnabled(choices.hasSelection);
	fPaste->SetEnabled(choices.canPaste);
	fDelete->SetEnabled(choices.hasSelection);
	fSelectAll->SetEnabled(choices.hasText);
	// The window deletes an open tracker with its views; it then clears
	// fTracker, and the next menu gets a new one.
	if (fTracker == NULL)
		fTracker = new MenuTracker(fMenu, &fTracker);
	fTracker->Go(window, where);
}


void
EditMenu::Close()
{
	if (fTracker != NULL)
		fTracker->Close();
}


bool
EditMenu::IsOpen() const
{
	return fTracker != NULL && fTracker->IsOpen();
}
