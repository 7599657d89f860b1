// The application's only window: a menu behind the application's icon and
// a drop box. A file dropped on it opens in the editor, which takes the
// drop box's place until the editing is done.
#ifndef FAVORITE_WINDOW_H
#define FAVORITE_WINDOW_H

#include <Window.h>

class BBox;
class DropBox;
class BFilePanel;
class BMenu;
class BMenuBar;
class BMenuItem;
class EditView;
class IconMenu;

class FavoriteWindow : public BWindow {
public:
	FavoriteWindow();
	virtual ~FavoriteWindow();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	void FileDropped(BMessage* message);
	void DoneEditing();
	// Asks the desktop's file chooser for a file to edit.
	void ChooseFile();

	// The window's frame across runs, in the user's settings folder.
	status_t MakeSettingsFolder();
	status_t ReadSettings();
	status_t SaveSettings();

private:
	// The chooser ended without a file; says so when none could be asked.
	void _ChooserClosed(BMessage* message);

	BBox* fView;
	DropBox* fDropBox;
	EditView* fEditView;
	BMenuBar* fMenuBar;
	IconMenu* fIconMenu;
	BMenu* fAppMenu;
	BMenuItem* fAboutItem;
	BMenuItem* fQuitItem;
	BMenuItem* fHelpItem;
	BMenuItem* fOpenItem;
	BFilePanel* fOpenPanel;
};

#endif
