/*
 * Swaps two children of one container view: the drop box, kept and reused, and an editor made anew
 * for each dropped file. FileDropped detaches the drop box and installs the editor; DoneEditing
 * reverses that after a save, a cancel or a drop whose target is missing. A non-null fEditView
 * therefore means an editor is in place.
 */
#include "FavoriteWindow.h"

#include "../app/Constants.h"
#include "../editor/EditView.h"
#include "IconMenu.h"

#include <Application.h>
#include <Beep.h>
#include <Box.h>
#include <Entry.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>

FavoriteWindow::FavoriteWindow()
	: BWindow(BRect(300, 200, 636, 360), "Cindral", B_TITLED_WINDOW, B_NOT_V_RESIZABLE,
		B_CURRENT_WORKSPACE),
	  fView(NULL),
	  fDropBox(NULL),
	  fEditView(NULL)
{
	fMenuBar = new BMenuBar(
		BRect(0, 0, 195, 20), "menubar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
	fAppMenu = new BMenu("App", B_ITEMS_IN_COLUMN);
	fIconMenu = new IconMenu(fAppMenu);
	fMenuBar->AddItem(fIconMenu);

	fAboutItem = new BMenuItem("About\xE2\x80\xA6", new BMessage(B_ABOUT_REQUESTED));
	fHelpItem = new BMenuItem("Help\xE2\x80\xA6", new BMessage(MSG_HELP));
	fQuitItem = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q', 0);
	fAppMenu->AddItem(fAboutItem);
	fAppMenu->AddItem(fHelpItem);
	fAppMenu->AddSeparatorItem();
	fAppMenu->AddItem(fQuitItem);

	float width;
	float height;
	fMenuBar->GetPreferredSize(&width, &height);
	// Growing the window by the menu bar's share keeps the container below it 160 high, whatever
	// the font.
	ResizeBy(0, height + 2);

	BRect bounds = Bounds();
	fView = new BBox(BRect(1, height + 2, bounds.right, bounds.bottom), "view", B_FOLLOW_ALL_SIDES,
		0, B_FANCY_BORDER);
	fDropBox = new BBox(BRect(5, 5, 330, 155), "Dropbox", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS, B_FANCY_BORDER);
	fDropBox->SetLabel("Drop App or Script here");

	fView->AddChild(fDropBox);
	AddChild(fMenuBar);
	AddChild(fView);

	// The folder must exist before it is read or saved to. Both results are ignored, so without
	// usable settings the window keeps its default frame.
	MakeSettingsFolder();
	ReadSettings();

	SetSizeLimits(336, 800, 100, 15000);
}

FavoriteWindow::~FavoriteWindow()
{
	// While the editor is shown the drop box is out of the view tree, so
	// nothing else would free it.
	if (fDropBox != NULL && fDropBox->Window() == NULL)
		delete fDropBox;
}

void
FavoriteWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_SIMPLE_DATA:
			FileDropped(message);
			break;
		case B_ABOUT_REQUESTED:
		case MSG_HELP:
			be_app->PostMessage(message);
			break;
		case MSG_CANCEL:
		case MSG_SAVE:
			DoneEditing();
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

void
FavoriteWindow::FileDropped(BMessage* message)
{
	entry_ref ref;
	// A drop without a file reference changes nothing, and an open editor stays.
	if (message->FindRef("refs", 0, &ref) != B_OK)
		return;
	BEntry entry(&ref, true);
	if (!entry.Exists()) {
		beep();
		DoneEditing();
		return;
	}
	// The entry was opened with links followed, so this swaps a dropped link for its target.
	entry.GetRef(&ref);

	fDropBox->RemoveSelf();
	if (fEditView != NULL) {
		fEditView->RemoveSelf();
		delete fEditView;
		fEditView = NULL;
	}
	fEditView = new EditView(ref);
	fView->AddChild(fEditView);
	BRect bounds = fView->Bounds();
	fEditView->MoveTo(5, 5);
	fEditView->ResizeTo(bounds.Width() - 10, bounds.Height() - 10);
}

void
FavoriteWindow::DoneEditing()
{
	if (fEditView != NULL) {
		fEditView->RemoveSelf();
		delete fEditView;
		fEditView = NULL;
	}
	// A failed drop can lead here with the drop box still attached, and it must not be added
	// twice.
	if (fDropBox->Window() == NULL)
		fView->AddChild(fDropBox);
	// Leaves 5 pixels on each side: a container 335 wide gives a box from 5 to 330, as in the
	// constructor.
	BRect bounds = fView->Bounds();
	fDropBox->MoveTo(5, 5);
	fDropBox->ResizeTo(bounds.Width() - 10, bounds.Height() - 10);
}

bool
FavoriteWindow::QuitRequested()
{
	SaveSettings();
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}
