#include "DropBox.h"

#include <InterfaceDefs.h>

DropBox::DropBox(BRect frame)
	: BBox(frame, "Dropbox", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS,
		B_FANCY_BORDER),
	  fDragOver(false)
{
	SetLabel("Drop App or Script here");
}

// Inside the box's frame, below its label, a frame of two pixels in the
// colour that marks where the keyboard or a drop will go.
void
DropBox::Draw(BRect updateRect)
{
	BBox::Draw(updateRect);
	if (!fDragOver)
		return;
	font_height height;
	GetFontHeight(&height);
	BRect inside = Bounds();
	inside.InsetBy(4, 4);
	inside.top += height.ascent + height.descent;
	SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
	StrokeRect(inside);
	inside.InsetBy(1, 1);
	StrokeRect(inside);
}

// Taken out while a drag was over it, it comes back plain.
void
DropBox::DetachedFromWindow()
{
	fDragOver = false;
	BBox::DetachedFromWindow();
}

void
DropBox::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	bool over =
		dragMessage != NULL && (transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW);
	if (over != fDragOver) {
		fDragOver = over;
		Invalidate();
	}
	BBox::MouseMoved(where, transit, dragMessage);
}
