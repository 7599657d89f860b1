/*
 * Draws a box with a label and flips the control's value on a click or the space key. Both inputs
 * end in _Toggle(), which changes the value and then invokes the control. Draw() derives the look
 * of the box from value, enabled and pressed state, and places the label from _BoxFrame().
 */
#include <CheckBox.h>

#include <Window.h>

#include "ControlLook.h"

#include <algorithm>
#include <cmath>

namespace {

// Room between the box and its label.
const float kLabelGap = 5;

}


BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW)
{
}


BCheckBox::~BCheckBox()
{
}


void
BCheckBox::Draw(BRect)
{
	uint32 flags = 0;
	if (IsEnabled())
		flags |= ControlLook::kEnabled;
	if (Value() != B_CONTROL_OFF)
		flags |= ControlLook::kActivated;
	if (_IsPressed())
		flags |= ControlLook::kPressed;
	BRect box = _BoxFrame();
	ControlLook::DrawCheckBox(this, box, ControlLook::PanelColor(), flags);

	float x = box.right + kLabelGap;
	float baseline = ControlLook::CenteredBaseline(this, Bounds());
	SetHighColor(ControlLook::TextColor(IsEnabled()));
	SetDrawingMode(B_OP_OVER);
	DrawString(Label(), BPoint(x, baseline));
	SetDrawingMode(B_OP_COPY);
	if (IsFocus() && IsEnabled() && Window()->IsActive())
		ControlLook::DrawFocusLine(this, x, x + StringWidth(Label()) - 1, baseline);
}


void
BCheckBox::_Clicked()
{
	_Toggle();
}


void
BCheckBox::KeyDown(const char* bytes, int32 numBytes)
{
	// The space key is consumed even when the control is disabled, so BControl does not see it.
	if (numBytes == 1 && bytes[0] == B_SPACE) {
		if (IsEnabled())
			_Toggle();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}


void
BCheckBox::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	float textHeight = std::ceil(fh.ascent + fh.descent);
	if (width != NULL)
		*width = ControlLook::CheckBoxSize() + kLabelGap + std::ceil(StringWidth(Label())) + 2;
	if (height != NULL)
		*height = std::max(textHeight, ControlLook::CheckBoxSize()) + 2;
}


BRect
BCheckBox::_BoxFrame()
{
	float size = ControlLook::CheckBoxSize();
	BRect bounds = Bounds();
	float top = std::floor(bounds.top + (bounds.Height() + 1 - size) / 2);
	// Inclusive edges make the box exactly size wide after a one-pixel margin. With size 12 in a
	// view 21 rows high, it covers columns 1 to 12 and rows 4 to 15.
	return BRect(bounds.left + 1, top, bounds.left + size, top + size - 1);
}


void
BCheckBox::_Toggle()
{
	// Any value other than off turns off. The value is set before Invoke(), so a receiver that
	// asks for it finds the new state.
	SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
	Invoke();
}
