// BButton: a push button. A click (press and release inside) or Space
// while focused sends its message; the window's default button also
// answers Enter.
#ifndef _BUTTON_H
#define _BUTTON_H

#include <Control.h>

class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void GetPreferredSize(float* width, float* height);

	virtual void MakeDefault(bool flag);
	bool IsDefault() const;

	virtual status_t Invoke(BMessage* message = NULL);

protected:
	// Held down, the button shows itself pressed by its value.
	virtual void _PressChanged(bool pressed);

private:
	bool fIsDefault;
};

#endif
