/*
 * Draws an icon as the item's content when there is one, and otherwise leaves measuring and
 * drawing to BMenuItem. Both constructors end with either an owned bitmap or NULL in fIconBitmap,
 * and GetContentSize and DrawContent test that same pointer, so the size and the drawing agree.
 */
#include "IconMenu.h"

#include <AppFileInfo.h>
#include <Application.h>
#include <Bitmap.h>
#include <File.h>
#include <Menu.h>
#include <Mime.h>

IconMenu::IconMenu(BBitmap* bitmap, BMenu* menu)
	: BMenuItem(menu, NULL),
	  fIconBounds(0, 0, -1, -1),
	  fIconBitmap(NULL)
{
	if (bitmap == NULL)
		return;
	fIconBounds = bitmap->Bounds();
	// The copy has the source's bounds and colour space, so its bits can be taken over unconverted
	// in one call.
	fIconBitmap = new BBitmap(fIconBounds, B_CMAP8, false, false);
	fIconBitmap->SetBits(bitmap->Bits(), bitmap->BitsLength(), 0, B_CMAP8);
}

IconMenu::IconMenu(BMenu* menu)
	: BMenuItem(menu, NULL),
	  fIconBounds(0, 0, 15, 15),
	  fIconBitmap(NULL)
{
	app_info info;
	if (be_app->GetAppInfo(&info) != B_OK)
		return;
	BFile file(&info.ref, B_READ_ONLY);
	BAppFileInfo appFileInfo(&file);
	fIconBitmap = new BBitmap(fIconBounds, B_CMAP8, false, false);
	// Without a mini icon the blank bitmap is dropped, so the item falls back to its text label,
	// the submenu's name.
	if (appFileInfo.GetIcon(fIconBitmap, B_MINI_ICON) != B_OK) {
		delete fIconBitmap;
		fIconBitmap = NULL;
	}
}

IconMenu::~IconMenu()
{
	delete fIconBitmap;
	fIconBitmap = NULL;
}

void
IconMenu::GetContentSize(float* width, float* height)
{
	if (fIconBitmap == NULL) {
		BMenuItem::GetContentSize(width, height);
		return;
	}
	*width = fIconBounds.right - fIconBounds.left;
	*height = fIconBounds.bottom - fIconBounds.top;
}

// The icon's place is worked out in the menu's own coordinates: 8 pixels
// in from its left, its extent centred in the menu's preferred height less
// one pixel.
void
IconMenu::DrawContent()
{
	if (fIconBitmap == NULL) {
		BMenuItem::DrawContent();
		return;
	}
	BMenu* menu = Menu();
	menu->SetDrawingMode(B_OP_OVER);
	float width;
	float height;
	menu->GetPreferredSize(&width, &height);
	long double shift =
		((long double)height - (long double)(fIconBounds.bottom - fIconBounds.top)) * 0.5L - 1.0L;
	// With a preferred height of 19 and an icon spanning 0 to 15, the shift is (19 - 15) / 2 - 1 =
	// 1, so the icon covers 8 to 23 across and 1 to 16 down.
	BRect destination = fIconBounds;
	destination.OffsetBy(8.0f, (float)shift);
	menu->DrawBitmap(fIconBitmap, fIconBounds, destination);
}
