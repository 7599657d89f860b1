// A menu-bar item that shows a small bitmap in place of its label and
// opens a submenu: the application's mini icon in the main window.
#ifndef ICON_MENU_H
#define ICON_MENU_H

#include <MenuItem.h>
#include <Rect.h>

class BBitmap;

class IconMenu : public BMenuItem {
public:
	// Shows a copy of `bitmap` (a B_CMAP8 bitmap; the caller keeps it);
	// NULL gives an item without icon.
	IconMenu(BBitmap* bitmap, BMenu* menu);
	// Shows the running application's mini icon.
	IconMenu(BMenu* menu);
	virtual ~IconMenu();

protected:
	virtual void GetContentSize(float* width, float* height);
	virtual void DrawContent();

private:
	BRect fIconBounds;
	BBitmap* fIconBitmap;
};

#endif
