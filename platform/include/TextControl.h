// BTextControl: a label and a one-line text field. The divider is the x
// at which the field starts. The field edits UTF-8 text: caret, selection
// with the mouse and Shift, words by double click and Ctrl+arrows, the
// whole line by triple click, undo and redo, cut, copy and paste with the
// system clipboard, the primary selection (selected text is offered, a
// middle click pastes it) and a right-click menu. The message goes out
// when the user commits a changed text (Enter, or leaving the field).
#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

#include <Control.h>

class EditHistory;
class EditMenu;
class LineEditor;
struct EditState;
namespace cindral {
struct TextControlInternals;
}

class BTextControl : public BControl {
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* text,
		BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl();

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void MouseUp(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focus = true);
	virtual void FrameResized(float width, float height);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void SetEnabled(bool enabled);
	virtual void DetachedFromWindow();
	// The editing messages: B_UNDO, B_REDO, B_CUT, B_COPY, B_PASTE,
	// B_SELECT_ALL, and those of the right-click menu.
	virtual void MessageReceived(BMessage* message);

	virtual void SetText(const char* text);
	const char* Text() const;

	virtual void SetDivider(float dividingLine);
	float
	Divider() const
	{
		return fDivider;
	}

	// Selection as byte offsets into Text().
	void Select(int32 start, int32 end);
	void SelectAll();
	void GetSelection(int32* start, int32* end) const;

	void Cut();
	void Copy();
	void Paste();
	void Undo();
	void Redo();

private:
	friend struct cindral::TextControlInternals;

	BRect _FieldFrame() const;
	BRect _TextRect() const;
	BRect _TextLine() const;
	float _WidthOf(int32 start, int32 end) const;
	int32 _OffsetAt(float x) const;
	void _ScrollToCaret();
	void _Edited();
	uint32 _Modifiers() const;
	int32 _CurrentInt32(const char* name, int32 fallback) const;

	void _CommandKey(const char* bytes, int32 numBytes);
	void _ClickSelect(BPoint where, int32 clicks);
	void _DragSelect(BPoint where);
	void _PastePrimary(BPoint where);
	// At `where`; byPointer: for a right-button press, which then stays
	// tracked until its release.
	void _OpenMenu(BPoint where, bool byPointer);
	// Below the caret: where a menu opened by keys goes.
	BPoint _CaretPoint() const;
	void _SelectAllByUser();
	void _DeleteSelection();
	int32 _CharacterAt(float x) const;
	EditState _State() const;
	void _Changed(int32 kind, const EditState& before);
	void _Restore(const EditState& state);
	void _OfferSelection();

	LineEditor* fEditor;
	EditHistory* fHistory;
	EditMenu* fMenu;
	// What a press and drag select by: 1 characters, 2 words, 3 the line;
	// and the word first clicked, which a drag by words keeps.
	int32 fClickUnit;
	int32 fWordStart;
	int32 fWordEnd;
	// The right-button press that opened the menu, while it is held.
	BPoint fMenuPress;
	bool fMenuPressHeld;
	// The focus is with this field's own menu, and comes back unchanged.
	bool fFocusLentToMenu;
	float fDivider;
	int32 fScrollOffset;
	bool fDragging;
	bool fModified;
};

#endif
