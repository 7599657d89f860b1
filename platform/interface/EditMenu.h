// EditMenu: what a right click on a text field opens: Undo, Cut, Copy,
// Paste, Delete and Select All, each enabled only where it would do
// something. The items send the kit's editing messages (B_UNDO, B_CUT...)
// to the field, which handles them as it handles the keys.
#ifndef EDIT_MENU_H
#define EDIT_MENU_H

#include <Point.h>
#include <SupportDefs.h>

class BHandler;
class BMenu;
class BMenuItem;
class BWindow;
class MenuTracker;

class EditMenu {
public:
	// Removes the selection, as the Delete key does.
	static const uint32 kMsgDelete = 0x5F44454C; // '_DEL'

	struct Choices {
		bool canUndo = false;
		bool hasSelection = false;
		bool canPaste = false;
		bool hasText = false;
	};

	explicit EditMenu(BHandler* target);
	~EditMenu();

	// Opens at `where` in the window's coordinates.
	void Go(BWindow* window, BPoint where, const Choices& choices);
	void Close();
	bool IsOpen() const;
	// Open, the tracker takes the pointer and keys; a field that opened it
	// with a press hands it that press's moves and release.
	MenuTracker*
	Tracker() const
	{
		return fTracker;
	}

private:
	EditMenu(const EditMenu&) = delete;
	EditMenu& operator=(const EditMenu&) = delete;

	BMenu* fMenu;
	MenuTracker* fTracker;
	BMenuItem* fUndo;
	BMenuItem* fCut;
	BMenuItem* fCopy;
	BMenuItem* fPaste;
	BMenuItem* fDelete;
	BMenuItem* fSelectAll;
};

#endif
