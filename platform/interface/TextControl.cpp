// The field's state, geometry and drawing; what the user does to it (keys,
// mouse, menu, clipboard, undo) is in TextControlInput.cpp.
#include <TextControl.h>

#include "ControlLook.h"
#include "EditHistory.h"
#include "EditMenu.h"
#include "LineEditor.h"

#include <Looper.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

// From the field's edge to the text: the two-pixel bevel and a pixel of air.
const float kTextInset = 3;
// Between the label and the divider when no divider was set.
const float kLabelGap = 6;

rgb_color
SelectionColor(bool focused)
{
	return focused ? make_color(170, 190, 235) : make_color(205, 205, 205);
}

}


BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
	BMessage* message, uint32 resizingMode, uint32 flags)
	// Frame events keep the text scrolled to the width the field grows or
	// shrinks to, whatever flags the caller gave.
	: BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW | B_FRAME_EVENTS),
	  fEditor(new LineEditor),
	  fHistory(new EditHistory),
	  fMenu(NULL),
	  fClickUnit(1),
	  fWordStart(0),
	  fWordEnd(0),
	  fMenuPressHeld(false),
	  fFocusLentToMenu(false),
	  fDivider(0),
	  fScrollOffset(0),
	  fDragging(false),
	  fModified(false)
{
	if (label != NULL && label[0] != '\0')
		fDivider = std::ceil(StringWidth(label)) + kLabelGap;
	fEditor->SetText(text != NULL ? text : "");
}


BTextControl::~BTextControl()
{
	delete fMenu;
	delete fHistory;
	delete fEditor;
}


void
BTextControl::Draw(BRect)
{
	BRect bounds = Bounds();
	float baseline = ControlLook::CenteredBaseline(this, bounds);

	// The label first: where a divider is set too small, the field is
	// drawn over the end of the label rather than the other way round.
	if (Label()[0] != '\0') {
		SetHighColor(ControlLook::TextColor(IsEnabled()));
		SetDrawingMode(B_OP_OVER);
		DrawString(Label(), BPoint(bounds.left, baseline));
		SetDrawingMode(B_OP_COPY);
	}

	uint32 flags = IsEnabled() ? ControlLook::kEnabled : 0;
	// An inactive window shows no caret and no focus, as desktops do.
	bool focused = IsFocus() && IsEnabled() && Window()->IsActive();
	if (focused)
		flags |= ControlLook::kFocused;
	ControlLook::DrawTextField(this, _FieldFrame(), ControlLook::PanelColor(), flags);

	BRect textRect = _TextRect();
	if (!textRect.IsValid())
		return;
	const std::string& text = fEditor->Text();
	// Only whole characters that fit are drawn, so that text never runs
	// over the field's edges.
	int32 end = fScrollOffset;
	while (end < (int32)text.size()) {
		int32 next = fEditor->NextCharacter(end);
		if (textRect.left + _WidthOf(fScrollOffset, next) > textRect.right + 1)
			break;
		end = next;
	}

	BRect line = _TextLine();
	float top = line.top;
	float bottom = line.bottom;
	if (fEditor->HasSelection()) {
		int32 start = std::max(fEditor->SelectionStart(), fScrollOffset);
		int32 stop = std::min(fEditor->SelectionEnd(), end);
		if (start < stop) {
			float left = textRect.left + _WidthOf(fScrollOffset, start);
			float right = textRect.left + _WidthOf(fScrollOffset, stop) - 1;
			SetHighColor(SelectionColor(focused));
			FillRect(BRect(left, top, right, bottom));
		}
	}
	if (end > fScrollOffset) {
		SetHighColor(ControlLook::TextColor(IsEnabled()));
		SetDrawingMode(B_OP_OVER);
		DrawString(
			text.c_str() + fScrollOffset, end - fScrollOffset, BPoint(textRect.left, baseline));
		SetDrawingMode(B_OP_COPY);
	}
	if (focused && !fEditor->HasSelection()) {
		float x = textRect.left + _WidthOf(fScrollOffset, fEditor->Caret());
		x = std::min(std::floor(x), textRect.right);
		SetHighColor(0, 0, 0);
		FillRect(BRect(x, top, x, bottom));
	}
}


void
BTextControl::MakeFocus(bool focus)
{
	bool wasFocus = IsFocus();
	BControl::MakeFocus(focus);
	if (fFocusLentToMenu) {
		// To the field's own menu and back: the edit goes on as it was.
		if (IsFocus())
			fFocusLentToMenu = false;
		Invalidate();
		return;
	}
	if (wasFocus && !IsFocus()) {
		fDragging = false;
		fHistory->Break();
		if (fModified) {
			fModified = false;
			Invoke();
		}
	} else if (!wasFocus && IsFocus()) {
		// Arriving by keyboard selects the text, as fields do, with the
		// caret at its start so that a long text shows where it begins.
		fEditor->Select((int32)fEditor->Text().size(), 0);
		_ScrollToCaret();
	}
}


void
BTextControl::FrameResized(float width, float height)
{
	BControl::FrameResized(width, height);
	_ScrollToCaret();
	Invalidate();
}


void
BTextControl::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	if (width != NULL)
		*width = std::max(Bounds().Width(), fDivider + 50);
	if (height != NULL)
		*height = std::ceil(fh.ascent + fh.descent) + 2 * kTextInset + 1;
}


void
BTextControl::SetEnabled(bool enabled)
{
	if (!enabled) {
		fDragging = false;
		if (fMenu != NULL)
			fMenu->Close();
	}
	BControl::SetEnabled(enabled);
}


void
BTextControl::DetachedFromWindow()
{
	if (fMenu != NULL)
		fMenu->Close();
	fFocusLentToMenu = false;
	fMenuPressHeld = false;
	BControl::DetachedFromWindow();
}


void
BTextControl::SetText(const char* text)
{
	fEditor->SetText(text != NULL ? text : "");
	fHistory->Clear();
	// A long text shows its start, as other desktops' fields do.
	fEditor->SetCaret(0, false);
	fScrollOffset = 0;
	fModified = false;
	Invalidate();
}


const char*
BTextControl::Text() const
{
	return fEditor->Text().c_str();
}


void
BTextControl::SetDivider(float dividingLine)
{
	fDivider = dividingLine;
	_ScrollToCaret();
	Invalidate();
}


void
BTextControl::Select(int32 start, int32 end)
{
	fEditor->Select(start, end);
	_ScrollToCaret();
	Invalidate();
}


void
BTextControl::SelectAll()
{
	Select(0, (int32)fEditor->Text().size());
}


void
BTextControl::GetSelection(int32* start, int32* end) const
{
	if (start != NULL)
		*start = fEditor->SelectionStart();
	if (end != NULL)
		*end = fEditor->SelectionEnd();
}


BRect
BTextControl::_FieldFrame() const
{
	BRect frame = Bounds();
	frame.left = std::max(frame.left, std::floor(fDivider));
	return frame;
}


BRect
BTextControl::_TextRect() const
{
	BRect rect = _FieldFrame();
	rect.InsetBy(kTextInset, 0);
	return rect;
}


BRect
BTextControl::_TextLine() const
{
	font_height fh;
	GetFontHeight(&fh);
	BRect line = _TextRect();
	float baseline = ControlLook::CenteredBaseline(const_cast<BTextControl*>(this), Bounds());
	line.top = baseline - std::ceil(fh.ascent);
	line.bottom = baseline + std::ceil(fh.descent) - 1;
	return line;
}


BPoint
BTextControl::_CaretPoint() const
{
	BRect line = _TextLine();
	float x = line.left + _WidthOf(fScrollOffset, fEditor->Caret());
	return BPoint(std::min(std::floor(x), line.right), line.bottom + 1);
}


float
BTextControl::_WidthOf(int32 start, int32 end) const
{
	if (end <= start)
		return 0;
	return StringWidth(fEditor->Text().c_str() + start, end - start);
}


int32
BTextControl::_CharacterAt(float x) const
{
	const std::string& text = fEditor->Text();
	float origin = _TextRect().left;
	int32 offset = fScrollOffset;
	while (offset < (int32)text.size()) {
		int32 next = fEditor->NextCharacter(offset);
		if (x < origin + _WidthOf(fScrollOffset, next))
			return offset;
		offset = next;
	}
	return offset;
}


int32
BTextControl::_OffsetAt(float x) const
{
	const std::string& text = fEditor->Text();
	float origin = _TextRect().left;
	if (x <= origin) {
		// Left of the text: one character back, so that dragging to the
		// left edge scrolls.
		return fEditor->PreviousCharacter(fScrollOffset);
	}
	int32 offset = fScrollOffset;
	float left = origin;
	while (offset < (int32)text.size()) {
		int32 next = fEditor->NextCharacter(offset);
		float right = origin + _WidthOf(fScrollOffset, next);
		if (x < (left + right) / 2)
			return offset;
		left = right;
		offset = next;
	}
	return offset;
}


void
BTextControl::_ScrollToCaret()
{
	BRect textRect = _TextRect();
	float visible = textRect.Width() + 1;
	const std::string& text = fEditor->Text();
	int32 caret = fEditor->Caret();
	if (fScrollOffset > (int32)text.size())
		fScrollOffset = (int32)text.size();
	if (caret < fScrollOffset)
		fScrollOffset = caret;
	while (fScrollOffset < caret && _WidthOf(fScrollOffset, caret) > visible)
		fScrollOffset = fEditor->NextCharacter(fScrollOffset);
	// Use room freed at the end to show more of the start.
	while (fScrollOffset > 0) {
		int32 previous = fEditor->PreviousCharacter(fScrollOffset);
		if (_WidthOf(previous, (int32)text.size()) > visible)
			break;
		fScrollOffset = previous;
	}
}


void
BTextControl::_Edited()
{
	fModified = true;
}


uint32
BTextControl::_Modifiers() const
{
	BLooper* looper = Looper();
	BMessage* message = looper != NULL ? looper->CurrentMessage() : NULL;
	int32 mods = 0;
	if (message != NULL && message->FindInt32("modifiers", &mods) == B_OK)
		return (uint32)mods;
	return modifiers();
}
