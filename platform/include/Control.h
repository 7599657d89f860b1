// BControl: a view with a label, a value and an enabled state that sends
// its message when the user changes it. Setting the value from code sends
// nothing; a disabled control ignores input and draws greyed.
#ifndef _CONTROL_H
#define _CONTROL_H

#include <Invoker.h>
#include <View.h>

#include <string>

enum {
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1,
};

class BControl : public BView, public BInvoker {
public:
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode, uint32 flags);
	virtual ~BControl();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void MakeFocus(bool focus = true);

	// A press and release inside an enabled control is a click. While the
	// button is held, leaving the control lets go of the press and coming
	// back takes it up again.
	virtual void MouseDown(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void MouseUp(BPoint where);

	virtual void SetLabel(const char* label);
	const char*
	Label() const
	{
		return fLabel.c_str();
	}

	virtual void SetValue(int32 value);
	int32
	Value() const
	{
		return fValue;
	}

	// Disabling also takes the control out of keyboard navigation until it
	// is enabled again.
	virtual void SetEnabled(bool enabled);
	bool
	IsEnabled() const
	{
		return fEnabled;
	}

	// Adds "when", "source" and "be:value" to the copy it posts.
	virtual status_t Invoke(BMessage* message = NULL);

protected:
	virtual BLooper* _DefaultLooper() const;
	// Sets the value without redrawing hooks of subclasses getting in the way.
	void
	_SetValueNoUpdate(int32 value)
	{
		fValue = value;
	}

	// Held down right now: pressed, and the pointer inside.
	bool
	_IsPressed() const
	{
		return fTracking && fInside;
	}
	// The press tracking's hooks: the control is held down or let go (by
	// default it redraws), and a click completed (by default it invokes).
	virtual void _PressChanged(bool pressed);
	virtual void _Clicked();

private:
	std::string fLabel;
	int32 fValue;
	bool fEnabled;
	bool fWasNavigable;
	bool fTracking;
	bool fInside;
};

#endif
