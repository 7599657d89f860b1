/*
 * Draws a push button and connects it to its window's default button. The control value doubles as
 * the pressed state: _PressChanged() sets it and Draw() reads it. While attached, IsDefault() asks
 * the window; fIsDefault carries the answer between windows, being stored on detaching and applied
 * on attaching.
 */
#include <Button.h>

#include <Window.h>

#include "ControlLook.h"

#include <algorithm>
#include <cmath>

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW),
	  fIsDefault(false)
{
}


BButton::~BButton()
{
}


void
BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// Reads the field, not IsDefault(), which by now would ask the new window.
	if (fIsDefault)
		Window()->SetDefaultButton(this);
}


void
BButton::DetachedFromWindow()
{
	// The window forgets its default button; the button remembers whether
	// it was, for the next window it joins.
	fIsDefault = IsDefault();
	BControl::DetachedFromWindow();
}


void
BButton::Draw(BRect)
{
	uint32 flags = 0;
	if (IsEnabled())
		flags |= ControlLook::kEnabled;
	if (Value() != 0)
		flags |= ControlLook::kPressed;
	bool isDefault = IsDefault();
	if (isDefault)
		flags |= ControlLook::kDefault;
	BRect bounds = Bounds();
	ControlLook::DrawButton(this, bounds, ControlLook::PanelColor(), flags);

	BRect face = bounds;
	if (isDefault)
		face.InsetBy(ControlLook::DefaultButtonInset(), ControlLook::DefaultButtonInset());
	float width = StringWidth(Label());
	// BRect edges are inclusive, hence the + 1. A face from 0 to 74 with a label 30 wide gives
	// floor(45 / 2) = 22.
	float x = std::floor(face.left + (face.Width() + 1 - width) / 2);
	float baseline = ControlLook::CenteredBaseline(this, face);
	SetHighColor(ControlLook::TextColor(IsEnabled()));
	SetDrawingMode(B_OP_OVER);
	DrawString(Label(), BPoint(x, baseline));
	SetDrawingMode(B_OP_COPY);
	if (IsFocus() && IsEnabled() && Window()->IsActive())
		ControlLook::DrawFocusLine(this, x, x + width - 1, baseline);
}


void
BButton::_PressChanged(bool pressed)
{
	SetValue(pressed ? B_CONTROL_ON : B_CONTROL_OFF);
}


void
BButton::KeyDown(const char* bytes, int32 numBytes)
{
	// Both keys are consumed even while the button is disabled; others go on to BControl.
	if (numBytes == 1 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE)) {
		if (IsEnabled())
			Invoke();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}


void
BButton::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	float inset = IsDefault() ? 2 * ControlLook::DefaultButtonInset() : 0;
	// A label 40 wide asks for 60 and so gets the minimum of 75; a default button adds its inset
	// on both sides.
	if (width != NULL)
		*width = std::max(75.0f, std::ceil(StringWidth(Label())) + 20) + inset;
	if (height != NULL)
		*height = std::ceil(fh.ascent + fh.descent) + 10 + inset;
}


void
BButton::MakeDefault(bool flag)
{
	fIsDefault = flag;
	if (Window() != NULL) {
		// Clearing the flag touches the window only if this button is its default, so another
		// button's role survives.
		if (flag)
			Window()->SetDefaultButton(this);
		else if (Window()->DefaultButton() == this)
			Window()->SetDefaultButton(NULL);
	}
	Invalidate();
}


bool
BButton::IsDefault() const
{
	// In a window, the window's word counts: it may have been handed
	// another default button directly.
	if (Window() != NULL)
		return Window()->DefaultButton() == this;
	return fIsDefault;
}


status_t
BButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}
