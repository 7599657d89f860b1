// BBox: a framed group. The label, a text or a view, sits in the top
// border; a label view becomes a child of the box and goes with it.
#ifndef _BOX_H
#define _BOX_H

#include <View.h>

#include <string>

class BBox : public BView {
public:
	BBox(BRect frame, const char* name = NULL, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
		border_style border = B_FANCY_BORDER);
	virtual ~BBox();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void FrameResized(float width, float height);
	virtual void MessageReceived(BMessage* message);
	virtual void GetPreferredSize(float* width, float* height);

	virtual void SetBorder(border_style border);
	border_style
	Border() const
	{
		return fBorder;
	}

	// A text label replaces a label view (which is deleted), and the other
	// way round. NULL removes the label.
	void SetLabel(const char* label);
	status_t SetLabel(BView* viewLabel);
	const char* Label() const;
	BView*
	LabelView() const
	{
		return fLabelView;
	}

private:
	float _TopBorderOffset();
	BRect _LabelRect();

	border_style fBorder;
	std::string fLabel;
	bool fHasLabel;
	BView* fLabelView;
};

#endif
