// The main window's drop box: a box that shows, while a file is dragged
// over it from another program, that it will take the drop.
#ifndef DROP_BOX_H
#define DROP_BOX_H

#include <Box.h>

class DropBox : public BBox {
public:
	DropBox(BRect frame);

	virtual void Draw(BRect updateRect);
	virtual void DetachedFromWindow();
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);

	bool
	IsDragOver() const
	{
		return fDragOver;
	}

private:
	bool fDragOver;
};

#endif
