// BTextControl: a label and a one-line text field. The divider is the x
// at which the field starts. The field edits UTF-8 text: caret, selection
// with the mouse and Shift, cut, copy and paste with the system
// clipboard. The message goes out when the user commits a changed text
// (Enter, or leaving the field).
#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

#include <Control.h>

class LineEditor;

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

	virtual void SetText(const char* text);
	const char* Text() const;

	virtual void SetDivider(float dividingLine);
	float Divider() const { return fDivider; }

	// Selection as byte offsets into Text().
	void Select(int32 start, int32 end);
	void SelectAll();
	void GetSelection(int32* start, int32* end) const;

	void Cut();
	void Copy();
	void Paste();

private:
	BRect _FieldFrame() const;
	BRect _TextRect() const;
	float _WidthOf(int32 start, int32 end) const;
	int32 _OffsetAt(float x) const;
	void _ScrollToCaret();
	void _Edited();
	uint32 _Modifiers() const;

	LineEditor* fEditor;
	float fDivider;
	int32 fScrollOffset;
	bool fDragging;
	bool fModified;
};

#endif
