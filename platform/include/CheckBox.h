// BCheckBox: a box with a label. A click (press and release inside) or
// Space while focused flips the value and then sends the message.
#ifndef _CHECK_BOX_H
#define _CHECK_BOX_H

#include <Control.h>

class BCheckBox : public BControl {
public:
	BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BCheckBox();

	virtual void Draw(BRect updateRect);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void GetPreferredSize(float* width, float* height);

protected:
	// A click flips the value before the message goes.
	virtual void _Clicked();

private:
	BRect _BoxFrame();
	void _Toggle();
};

#endif
