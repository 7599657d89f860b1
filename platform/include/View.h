// BView: a rectangle of a window, in a tree of views. Views draw into the
// window's pixel buffer, clipped to their frames, and take the input that
// lands on them. A message a view does not handle goes to its parent, and
// from the top view to the window.
#ifndef _VIEW_H
#define _VIEW_H

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>

#include <vector>

class BBitmap;
class BMessage;
class BWindow;

namespace cindral {
struct ViewInternals;
}

class BView : public BHandler {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	virtual ~BView();

	// Hooks
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();
	virtual void Draw(BRect updateRect);
	virtual void DrawAfterChildren(BRect updateRect);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focus = true);
	virtual void MessageReceived(BMessage* message);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual void SetFlags(uint32 flags);
	virtual void SetResizingMode(uint32 mode);
	virtual void WindowActivated(bool active);

	// Tree
	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* Parent() const;
	BWindow* Window() const;

	// Geometry: the frame is in the parent's coordinates, the bounds in
	// the view's own (left-top at the origin unless scrolled).
	BRect Frame() const;
	BRect Bounds() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void ResizeBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ConvertToParent(BPoint* point) const;
	BPoint ConvertToParent(BPoint point) const;
	void ConvertFromParent(BPoint* point) const;
	BPoint ConvertFromParent(BPoint point) const;
	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	BRect ConvertToScreen(BRect rect) const;
	uint32 Flags() const;
	uint32 ResizingMode() const;

	// State
	bool IsFocus() const;
	bool IsHidden() const;
	void GetMouse(BPoint* location, uint32* buttons, bool checkQueue = true);

	// Drawing
	void SetViewColor(rgb_color color);
	rgb_color ViewColor() const;
	void SetHighColor(rgb_color color);
	void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255);
	void SetLowColor(rgb_color color);
	void SetDrawingMode(drawing_mode mode);
	void MovePenTo(float x, float y);
	BPoint PenLocation() const;

	void SetFont(const BFont* font, uint32 mask = 0xFF);
	void GetFont(BFont* font) const;
	void GetFontHeight(font_height* height) const;
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;

	void StrokeLine(BPoint start, BPoint end, const pattern& p = B_SOLID_HIGH);
	void StrokeRect(BRect rect, const pattern& p = B_SOLID_HIGH);
	void FillRect(BRect rect, const pattern& p = B_SOLID_HIGH);
	// Draws at the pen: the point is the start of the text's baseline; the
	// pen moves to the end of the text.
	void DrawString(const char* string, BPoint location);
	void DrawString(const char* string);
	void DrawString(const char* string, int32 length, BPoint location);
	void DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect);
	void DrawBitmap(const BBitmap* bitmap, BRect dstRect);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);

	void Invalidate(BRect rect);
	void Invalidate();

private:
	friend class BWindow;
	friend struct cindral::ViewInternals;

public:
	// Kit-internal.
	struct Private;

private:
	Private* fPrivate;
};

#endif
