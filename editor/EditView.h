// The editor of one file's launch settings: its working directory, its
// arguments, whether the terminal stays open, and, as the label of the
// box, whether the file opens with Cindral by default.
#ifndef EDIT_VIEW_H
#define EDIT_VIEW_H

#include <Box.h>
#include <Entry.h>

#include "../app/LaunchAttributes.h"

class BBitmap;
class BButton;
class BCheckBox;
class BTextControl;

class EditView : public BBox {
public:
	EditView(entry_ref ref);
	virtual ~EditView();

	virtual void MessageReceived(BMessage* message);
	virtual void AllAttached();
	virtual void Draw(BRect updateRect);
	virtual void FrameResized(float width, float height);
	virtual void KeyDown(const char* bytes, int32 numBytes);

	status_t Save();
	void Init();
	void OpenInTerminalOnOff();

private:
	void _SetEditingEnabled(bool enabled);
	void _SaveAndClose(BMessage* message);
	void _SaveFailed(status_t status);
	void _SayWhy(const char* doing, const char* after, status_t status);

	BButton* fCancelButton;
	BButton* fSaveButton;
	BTextControl* fDirControl;
	BTextControl* fArgsControl;
	BCheckBox* fKeepOpenBox;
	entry_ref fRef;
	BBitmap* fIcon;
	BCheckBox* fOpenInTerminalBox;
	// The preferred application the file had when the editor opened, for
	// switching "Open in Terminal" off again.
	StoredAttribute fEarlierApp;
};

#endif
