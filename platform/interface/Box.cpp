#include <Box.h>

#include "ControlLook.h"

#include <Font.h>

#include <algorithm>
#include <cmath>

namespace {

// Where a label starts in the top border, and the room kept on each side
// of a text label so that the border line does not touch it.
const float kLabelLeft = 10;
const float kLabelPadding = 2;

}

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border)
	: BView(frame, name, resizingMode, flags | B_WILL_DRAW | B_FRAME_EVENTS),
	  fBorder(border),
	  fHasLabel(false),
	  fLabelView(NULL)
{
	SetFont(be_bold_font);
	SetViewColor(ControlLook::PanelColor());
	SetLowColor(ControlLook::PanelColor());
}

BBox::~BBox()
{
	// The label view is a child and goes with the other children.
}

void
BBox::AttachedToWindow()
{
	ControlLook::UseParentBackground(this);
	BView::AttachedToWindow();
}

void
BBox::Draw(BRect)
{
	BRect border = Bounds();
	border.top = _TopBorderOffset();
	ControlLook::DrawBorder(this, border, fBorder, ViewColor());

	if (!fHasLabel)
		return;
	BRect labelRect = _LabelRect();
	SetHighColor(ViewColor());
	FillRect(labelRect);
	font_height fh;
	GetFontHeight(&fh);
	SetHighColor(ControlLook::TextColor());
	SetDrawingMode(B_OP_OVER);
	DrawString(fLabel.c_str(), BPoint(labelRect.left + kLabelPadding, std::ceil(fh.ascent)));
	SetDrawingMode(B_OP_COPY);
}

void
BBox::FrameResized(float, float)
{
	// The border runs along the edges, so any change of size moves it.
	Invalidate();
}

void
BBox::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void
BBox::GetPreferredSize(float* width, float* height)
{
	float w = 0;
	float h = 0;
	if (fLabelView != NULL) {
		w = kLabelLeft + fLabelView->Bounds().Width() + kLabelLeft;
		h = fLabelView->Bounds().Height() + 4;
	} else if (fHasLabel) {
		BRect r = _LabelRect();
		w = r.right + kLabelLeft;
		h = r.bottom + 4;
	} else {
		w = h = 4;
	}
	if (width != NULL)
		*width = w;
	if (height != NULL)
		*height = h;
}

void
BBox::SetBorder(border_style border)
{
	if (border == fBorder)
		return;
	fBorder = border;
	Invalidate();
}

void
BBox::SetLabel(const char* label)
{
	if (fLabelView != NULL) {
		RemoveChild(fLabelView);
		delete fLabelView;
		fLabelView = NULL;
	}
	fHasLabel = label != NULL;
	fLabel = label != NULL ? label : "";
	Invalidate();
}

status_t
BBox::SetLabel(BView* viewLabel)
{
	if (viewLabel == fLabelView)
		return B_OK;
	SetLabel((const char*)NULL);
	if (viewLabel == NULL)
		return B_OK;
	if (viewLabel->Parent() != NULL)
		viewLabel->RemoveSelf();

	fLabelView = viewLabel;
	AddChild(fLabelView);
	fLabelView->MoveTo(kLabelLeft, 0);
	// A label view that is narrower than what it shows would be cut off
	// in the border; let it have the width it asks for.
	float width = 0;
	float height = 0;
	fLabelView->GetPreferredSize(&width, &height);
	if (width > fLabelView->Bounds().Width())
		fLabelView->ResizeTo(width, fLabelView->Bounds().Height());
	Invalidate();
	return B_OK;
}

const char*
BBox::Label() const
{
	return fHasLabel ? fLabel.c_str() : NULL;
}

float
BBox::_TopBorderOffset()
{
	if (fLabelView != NULL)
		return std::floor(fLabelView->Bounds().Height() / 2);
	if (fHasLabel) {
		font_height fh;
		GetFontHeight(&fh);
		return std::floor(std::ceil(fh.ascent + fh.descent) / 2);
	}
	return 0;
}

BRect
BBox::_LabelRect()
{
	font_height fh;
	GetFontHeight(&fh);
	float width = std::ceil(StringWidth(fLabel.c_str()));
	return BRect(kLabelLeft, 0, kLabelLeft + width + 2 * kLabelPadding - 1,
		std::ceil(fh.ascent + fh.descent) - 1);
}
