/*
 * Gives a control its press tracking, label, value and enabled state, and sends its message.
 * MouseDown() starts a press, MouseMoved() reports when the pointer crosses the edge, and
 * MouseUp() ends the press and calls _Clicked(), which invokes.
 */
#include <Control.h>

#include <Message.h>

#include <Window.h>

#include "ControlLook.h"


BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  BInvoker(message, NULL, NULL),
	  fLabel(label != NULL ? label : ""),
	  fValue(B_CONTROL_OFF),
	  fEnabled(true),
	  fWasNavigable((flags & B_NAVIGABLE) != 0),
	  fTracking(false),
	  fInside(false)
{
}


BControl::~BControl()
{
}


void
BControl::AttachedToWindow()
{
	ControlLook::UseParentBackground(this);
	BView::AttachedToWindow();
}


void
BControl::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}


void
BControl::MakeFocus(bool focus)
{
	if (focus && !fEnabled)
		return;
	if (focus == IsFocus())
		return;
	BView::MakeFocus(focus);
	Invalidate();
}


void
BControl::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	// Only the primary button presses, as on every desktop: a right click
	// on Save, looking for a menu, must not save.
	BMessage* message = Window() != NULL ? Window()->CurrentMessage() : NULL;
	// Without a window or a current message the press counts as a primary one.
	int32 buttons = B_PRIMARY_MOUSE_BUTTON;
	if (message != NULL)
		message->FindInt32("buttons", &buttons);
	if ((buttons & B_PRIMARY_MOUSE_BUTTON) == 0)
		return;
	fTracking = true;
	fInside = true;
	_PressChanged(true);
}


void
BControl::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!fTracking)
		return;
	bool inside = Bounds().Contains(where);
	if (inside == fInside)
		return;
	fInside = inside;
	_PressChanged(inside);
}


void
BControl::MouseUp(BPoint where)
{
	if (!fTracking)
		return;
	// Cleared before _Clicked() runs, so code called from there finds the press over. The control
	// may have been disabled during the press, hence the second check of IsEnabled().
	fTracking = false;
	_PressChanged(false);
	if (IsEnabled() && Bounds().Contains(where))
		_Clicked();
}


void
BControl::_PressChanged(bool)
{
	Invalidate();
}


void
BControl::_Clicked()
{
	Invoke();
}


void
BControl::SetLabel(const char* label)
{
	std::string newLabel = label != NULL ? label : "";
	if (newLabel == fLabel)
		return;
	fLabel = newLabel;
	Invalidate();
}


void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}


void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (enabled) {
		if (fWasNavigable)
			SetFlags(Flags() | B_NAVIGABLE);
	} else {
		// Remembers whether the keyboard could reach the control, so that enabling it again does
		// not make a control navigable that was not before.
		fWasNavigable = (Flags() & B_NAVIGABLE) != 0;
		SetFlags(Flags() & ~B_NAVIGABLE);
		if (IsFocus())
			BView::MakeFocus(false);
	}
	Invalidate();
}


status_t
BControl::Invoke(BMessage* message)
{
	BMessage copy;
	status_t status = _Stamped(message, this, &copy);
	if (status != B_OK)
		return status;
	// The value goes into the local copy, so repeated calls do not pile up "be:value" fields in
	// the caller's message.
	copy.AddInt32("be:value", fValue);
	return BInvoker::Invoke(&copy);
}


BLooper*
BControl::_DefaultLooper() const
{
	return Window();
}
