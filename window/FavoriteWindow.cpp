/*
 * Runs the main window, whose content area holds either the drop box or an editor. Dropped and
 * chosen files both reach FileDropped through MessageReceived, which swaps an EditView in, and
 * DoneEditing swaps the drop box back. The drop box is kept and reused while an editor is made
 * anew for each file, so a box without a window means that an editor has its place. The frame is
 * restored at construction and saved on quitting.
 */
#include "FavoriteWindow.h"

#include "../app/Constants.h"
#include "../editor/EditView.h"
#include "DropBox.h"
#include "IconMenu.h"

#include <Alert.h>
#include <Application.h>
#include <Beep.h>
#include <Box.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Invoker.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>

FavoriteWindow::FavoriteWindow()
	: BWindow(BRect(300, 200, 636, 360), "Cindral", B_TITLED_WINDOW, B_NOT_V_RESIZABLE,
		B_CURRENT_WORKSPACE),
	  fView(NULL),
	  fDropBox(NULL),
	  fEditView(NULL),
	  fOpenPanel(NULL)
{
	fMenuBar = new BMenuBar(
		BRect(0, 0, 195, 20), "menubar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
	fAppMenu = new BMenu("App", B_ITEMS_IN_COLUMN);
	fIconMenu = new IconMenu(fAppMenu);
	fMenuBar->AddItem(fIconMenu);

	fAboutItem = new BMenuItem("About\xE2\x80\xA6", new BMessage(B_ABOUT_REQUESTED));
	fHelpItem = new BMenuItem("Help\xE2\x80\xA6", new BMessage(MSG_HELP));
	fOpenItem = new BMenuItem("Open\xE2\x80\xA6", new BMessage(MSG_OPEN), 'O', 0);
	fQuitItem = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q', 0);
	fAppMenu->AddItem(fAboutItem);
	fAppMenu->AddItem(fHelpItem);
	fAppMenu->AddSeparatorItem();
	fAppMenu->AddItem(fOpenItem);
	fAppMenu->AddItem(fQuitItem);

	float width;
	float height;
	// Measured once the icon item is in the bar, so the window grows by the height the bar really
	// needs. The view below keeps its 160 units, and the drop box's 325 x 150 leaves the margin of
	// 5 that DoneEditing restores.
	fMenuBar->GetPreferredSize(&width, &height);
	ResizeBy(0, height + 2);

	BRect bounds = Bounds();
	fView = new BBox(BRect(1, height + 2, bounds.right, bounds.bottom), "view", B_FOLLOW_ALL_SIDES,
		0, B_FANCY_BORDER);
	fDropBox = new DropBox(BRect(5, 5, 330, 155));

	fView->AddChild(fDropBox);
	AddChild(fMenuBar);
	AddChild(fView);

	// A failure of either call is ignored: the window then keeps its default frame.
	MakeSettingsFolder();
	ReadSettings();

	SetSizeLimits(336, 800, 100, 15000);
}

FavoriteWindow::~FavoriteWindow()
{
	delete fOpenPanel;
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
		case B_REFS_RECEIVED:
			FileDropped(message);
			break;
		case MSG_OPEN:
			ChooseFile();
			break;
		case B_CANCEL:
			_ChooserClosed(message);
			break;
		case B_ABOUT_REQUESTED:
		case MSG_HELP:
			be_app->PostMessage(message);
			break;
		// Both only close the editor; nothing is written here.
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
	if (message->FindRef("refs", 0, &ref) != B_OK)
		return;
	// Follows links, so that GetRef below yields the target and the editor works on that rather
	// than on the link.
	BEntry entry(&ref, true);
	if (!entry.Exists()) {
		beep();
		DoneEditing();
		return;
	}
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
	if (fDropBox->Window() == NULL)
		fView->AddChild(fDropBox);
	// The window may have been resized while the box was out of the view tree, where its follow
	// mode has no effect.
	BRect bounds = fView->Bounds();
	fDropBox->MoveTo(5, 5);
	fDropBox->ResizeTo(bounds.Width() - 10, bounds.Height() - 10);
}

void
FavoriteWindow::ChooseFile()
{
	// Made on first use, then kept until the destructor.
	if (fOpenPanel == NULL) {
		BMessenger target(this);
		fOpenPanel = new BFilePanel(B_OPEN_PANEL, &target, NULL, 0, false);
	}
	fOpenPanel->Show();
}

void
FavoriteWindow::_ChooserClosed(BMessage* message)
{
	int32 error = B_OK;
	// A plain cancel carries no "error" and needs no alert.
	if (message->FindInt32("error", &error) != B_OK)
		return;
	BAlert* alert = new BAlert("Cindral",
		"No file chooser answered. Open\xE2\x80\xA6 asks the desktop's file chooser "
		"(the xdg-desktop-portal service), which does not run in this session.\n\n"
		"Drop the file on this window instead, or copy it in the file manager and "
		"paste it here with Ctrl+V.",
		"OK", NULL, NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->Go(static_cast<BInvoker*>(NULL));
}

bool
FavoriteWindow::QuitRequested()
{
	// The result is ignored, so a failed save doesn't keep the window open.
	SaveSettings();
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}
