#include "EditView.h"

#include "../app/Constants.h"
#include "../app/LaunchAttributes.h"

#include <Alert.h>
#include <Beep.h>
#include <Bitmap.h>
#include <Button.h>
#include <CheckBox.h>
#include <Font.h>
#include <Invoker.h>
#include <Node.h>
#include <NodeInfo.h>
#include <TextControl.h>
#include <TypeConstants.h>

EditView::EditView(entry_ref ref)
	: BBox(BRect(5, 5, 330, 135), "EditView", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS,
		B_FANCY_BORDER),
	  fRef(ref),
	  fIcon(NULL)
{
	float divider = StringWidth("Working dir");
	const uint32 flags = B_WILL_DRAW | B_NAVIGABLE;

	fDirControl = new BTextControl(
		BRect(5, 60, 318, 80), "Working dir", "Working dir", "", NULL, B_FOLLOW_LEFT_RIGHT, flags);
	fArgsControl = new BTextControl(
		BRect(5, 85, 318, 105), "Arguments", "Arguments", "", NULL, B_FOLLOW_LEFT_RIGHT, flags);
	fDirControl->SetDivider(divider - 5);
	fArgsControl->SetDivider(divider - 5);
	fCancelButton = new BButton(BRect(93, 115, 205, 140), "cancelbutton", "Cancel",
		new BMessage(MSG_CANCEL), B_FOLLOW_RIGHT, flags);
	fSaveButton = new BButton(BRect(210, 115, 318, 140), "savebutton", "Save",
		new BMessage(MSG_SAVE), B_FOLLOW_RIGHT, flags);
	fSaveButton->MakeDefault(true);
	// It ends short of Cancel: drawn after it, a box reaching into Cancel
	// would paint over that button's left edge.
	fKeepOpenBox = new BCheckBox(BRect(5, 115, 92, 140), "keep_open", "Keep open", NULL,
		B_FOLLOW_LEFT | B_FOLLOW_TOP, flags);
	fKeepOpenBox->SetValue(1);

	AddChild(fDirControl);
	AddChild(fArgsControl);
	AddChild(fCancelButton);
	AddChild(fSaveButton);
	AddChild(fKeepOpenBox);

	float labelWidth = StringWidth("Open in Terminal");
	float letterWidth = StringWidth("M");
	fOpenInTerminalBox = new BCheckBox(BRect(0, 0, labelWidth + 10, letterWidth + 10),
		"Open in Terminal", "Open in Terminal", new BMessage(MSG_TERMINAL_TOGGLE),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, flags);
	fOpenInTerminalBox->SetValue(0);
}

EditView::~EditView()
{
	delete fIcon;
	// A label check box never installed is not among the children.
	if (LabelView() != fOpenInTerminalBox)
		delete fOpenInTerminalBox;
}

void
EditView::AllAttached()
{
	// A control's default target is its window, so without these calls a save or a switch would
	// not reach MessageReceived() here.
	fCancelButton->SetTarget(this);
	fSaveButton->SetTarget(this);
	fOpenInTerminalBox->SetTarget(this);
	SetLabel(fOpenInTerminalBox);
	Init();
}

void
EditView::_SetEditingEnabled(bool enabled)
{
	fDirControl->SetEnabled(enabled);
	fArgsControl->SetEnabled(enabled);
	fCancelButton->SetEnabled(enabled);
	fSaveButton->SetEnabled(enabled);
	fKeepOpenBox->SetEnabled(enabled);
}

void
EditView::Init()
{
	BNode node(&fRef);

	fIcon = new BBitmap(BRect(0, 0, 31, 31), B_CMAP8, true, false);
	if (BNodeInfo::GetTrackerIcon(&fRef, fIcon, B_LARGE_ICON) != B_OK) {
		delete fIcon;
		fIcon = NULL;
	}

	BString text;
	if (ReadTextAttribute(&node, kArgsAttribute, B_STRING_TYPE, &text))
		fArgsControl->SetText(text.String());
	if (ReadTextAttribute(&node, kDirAttribute, B_STRING_TYPE, &text))
		fDirControl->SetText(text.String());
	if (HasCloseAttribute(&node))
		fKeepOpenBox->SetValue(0);

	ReadPreferredApp(&node, &fEarlierApp);
	bool opensHere = OpensInTerminal(&node);
	fOpenInTerminalBox->SetValue(opensHere ? 1 : 0);
	_SetEditingEnabled(opensHere);
	// The first key goes where the user most likely types; with the fields
	// off, to the switch that turns them on.
	if (opensHere)
		fDirControl->MakeFocus(true);
	else
		fOpenInTerminalBox->MakeFocus(true);
}

void
EditView::OpenInTerminalOnOff()
{
	BNode node(&fRef);
	// The editing controls say which way the switch went: the check box has
	// flipped itself already.
	bool switchOn = !fDirControl->IsEnabled();
	status_t status = SetOpenInTerminal(&node, switchOn, fEarlierApp);
	if (status != B_OK) {
		// The switch shows what the file holds, which did not change.
		fOpenInTerminalBox->SetValue(switchOn ? 0 : 1);
		_SayWhy(switchOn ? "make" : "stop making", " open in Terminal", status);
		return;
	}
	_SetEditingEnabled(switchOn);
}

status_t
EditView::Save()
{
	BNode node(&fRef);
	BString args(fArgsControl->Text());
	BString dir(fDirControl->Text());
	return SaveLaunchAttributes(&node, args, dir, fKeepOpenBox->Value() != 0);
}

// Stored, the settings close the editor: the message goes on as MSG_CANCEL.
// The window deletes this view while handling it, so nothing of ours may
// be touched after it is passed on.
void
EditView::_SaveAndClose(BMessage* message)
{
	status_t status = Save();
	if (status != B_OK) {
		_SaveFailed(status);
		return;
	}
	message->what = MSG_CANCEL;
	BBox::MessageReceived(message);
}

// The settings are still in the editor, which stays open: the user learns
// why, and may try again or cancel.
void
EditView::_SaveFailed(status_t status)
{
	_SayWhy("save the settings of", "", status);
}

// "Could not <doing> <the file><after>: <why>." in a box, with the beep.
void
EditView::_SayWhy(const char* doing, const char* after, status_t status)
{
	beep();
	const char* reason;
	switch (status) {
		case B_UNSUPPORTED:
			reason = "the file system does not support them";
			break;
		case B_PERMISSION_DENIED:
			reason = "you may not change this file";
			break;
		case B_READ_ONLY_DEVICE:
			reason = "the file system is read-only";
			break;
		case B_ENTRY_NOT_FOUND:
		case B_FILE_NOT_FOUND:
			reason = "the file is gone";
			break;
		case B_DEVICE_FULL:
			reason = "the disk is full";
			break;
		case B_BUFFER_OVERFLOW:
			reason = "the file system's room for this file's attributes has run out "
					 "(shorter texts may fit)";
			break;
		default:
			reason = "they could not be written";
			break;
	}
	BString text("Could not ");
	text << doing << " " << (fRef.name != NULL ? fRef.name : "the file") << after << ": " << reason
		 << ".";
	BAlert* alert =
		new BAlert("Cindral", text.String(), "OK", NULL, NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->Go(static_cast<BInvoker*>(NULL));
}

void
EditView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_SAVE:
			_SaveAndClose(message);
			break;
		case MSG_TERMINAL_TOGGLE:
			OpenInTerminalOnOff();
			break;
		default:
			BBox::MessageReceived(message);
			break;
	}
}

void
EditView::Draw(BRect updateRect)
{
	SetHighColor(Parent()->ViewColor());
	FillRect(updateRect, B_SOLID_HIGH);
	SetHighColor(0, 0, 0, 255);

	float labelWidth = StringWidth("Working dir");
	float letterWidth = StringWidth("W");
	float width = Bounds().right - Bounds().left;
	// A long name is shortened in its middle to the room right of the
	// icon, where the ends tell names apart best; the terminal's title
	// keeps it whole.
	BString name(fRef.name != NULL ? fRef.name : "");
	BFont font;
	GetFont(&font);
	// With width 325 and labelWidth 65, say, a name gets at most 238 and, centred below, runs from
	// 69 to 307.
	font.TruncateString(&name, B_TRUNCATE_MIDDLE, width - labelWidth - 22);
	float nameWidth = StringWidth(name.String());

	MovePenTo(
		labelWidth + (width - labelWidth) * 0.5f - nameWidth * 0.5f - 7, 40 + letterWidth * 0.5f);
	DrawString(name.String());

	// Leaves the background visible through the icon's transparent pixels.
	SetDrawingMode(B_OP_OVER);
	if (fIcon != NULL) {
		// Spans 31 each way, like the bitmap's bounds, so the icon is not scaled.
		DrawBitmap(fIcon, BRect(labelWidth * 0.5f - 15, 25, labelWidth * 0.5f + 16, 56));
	}
	// Comes last, since the fill above would wipe out the border.
	BBox::Draw(updateRect);
}

// Escape is Cancel, as in every dialog, wherever the focus is in the
// editor; the fields and buttons pass it on to here.
void
EditView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_ESCAPE && fCancelButton->IsEnabled()) {
		fCancelButton->Invoke();
		return;
	}
	BBox::KeyDown(bytes, numBytes);
}

void
EditView::FrameResized(float width, float height)
{
	BBox::FrameResized(width, height);
	// The name's place and shortening depend on the width, so the whole view is drawn again, not
	// just the part uncovered.
	Draw(Bounds());
}
