// BWindow: a looper with a view tree and a place on the display. Created
// hidden; its thread starts at the first Show().
#ifndef _WINDOW_H
#define _WINDOW_H

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>

class BButton;
class BMenuBar;
class BView;

namespace cindral {
struct WindowInternals;
}

enum window_type {
	B_UNTYPED_WINDOW = 0,
	B_TITLED_WINDOW = 1,
	B_MODAL_WINDOW = 3,
	B_DOCUMENT_WINDOW = 11,
	B_BORDERED_WINDOW = 20,
	B_FLOATING_WINDOW = 21,
};

// Titled, modal, document and bordered have the same numbers here as in window_type, but floating
// is 7 here and 21 there, so a type cannot simply be cast to a look.
enum window_look {
	B_BORDERED_WINDOW_LOOK = 20,
	B_NO_BORDER_WINDOW_LOOK = 19,
	B_TITLED_WINDOW_LOOK = 1,
	B_DOCUMENT_WINDOW_LOOK = 11,
	B_MODAL_WINDOW_LOOK = 3,
	B_FLOATING_WINDOW_LOOK = 7,
};

enum window_feel {
	B_NORMAL_WINDOW_FEEL = 0,
	B_MODAL_SUBSET_WINDOW_FEEL = 2,
	B_MODAL_APP_WINDOW_FEEL = 1,
	B_MODAL_ALL_WINDOW_FEEL = 3,
	B_FLOATING_APP_WINDOW_FEEL = 5,
};

// Each flag is a bit of its own, to be OR-ed together. BAlert starts with 0x2 | 0x20 | 0x40 |
// 0x4000 | 0x80000 = 0x84062 and clears 0x20, giving 0x84042, if a button answers Escape.
enum {
	B_NOT_MOVABLE = 0x00000001,
	B_NOT_CLOSABLE = 0x00000020,
	B_NOT_ZOOMABLE = 0x00000040,
	B_NOT_MINIMIZABLE = 0x00004000,
	B_NOT_RESIZABLE = 0x00000002,
	B_NOT_H_RESIZABLE = 0x00000004,
	B_NOT_V_RESIZABLE = 0x00000008,
	B_AVOID_FRONT = 0x00000080,
	B_AVOID_FOCUS = 0x00002000,
	B_WILL_ACCEPT_FIRST_CLICK = 0x00000010,
	B_OUTLINE_RESIZE = 0x00001000,
	B_NO_WORKSPACE_ACTIVATION = 0x00000100,
	B_NOT_ANCHORED_ON_ACTIVATE = 0x00020000,
	B_ASYNCHRONOUS_CONTROLS = 0x00080000,
	B_QUIT_ON_WINDOW_CLOSE = 0x00100000,
};

#define B_CURRENT_WORKSPACE 0
#define B_ALL_WORKSPACES 0xffffffff

class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~BWindow();

	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	// The window may be gone afterwards: BAlert touches none of its members after this call, and
	// its Go() first takes its own reference to the state it waits on.
	virtual void Quit();
	// Returning false refuses to close; BAlert does so while it is unanswered and no button
	// answers Escape.
	virtual bool QuitRequested();
	// Sees a message before its handler does: BAlert overrides it to take shortcut keys ahead of
	// the focused button, and hands what it does not use to this version.
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WindowActivated(bool active);
	virtual thread_id Run();

	void AddChild(BView* child, BView* before = NULL);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* FindView(BPoint point) const;
	BView* CurrentFocus() const;

	// The frame is the content area in screen coordinates.
	BRect Frame() const;
	BRect Bounds() const;
	void MoveBy(float dx, float dy);
	void MoveTo(BPoint point);
	void MoveTo(float x, float y);
	void ResizeBy(float dx, float dy);
	// Sizes are right minus left, one less than the pixel count: BAlert passes width - 1, so 310
	// pixels are given as 309.
	void ResizeTo(float width, float height);
	void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
	void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;

	const char* Title() const;
	window_type Type() const;
	uint32 Flags() const;
	void Activate(bool active = true);
	bool IsActive() const;

	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const;
	BMenuBar* KeyMenuBar() const;
	void SetKeyMenuBar(BMenuBar* bar);
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target);
	void RemoveShortcut(uint32 key, uint32 modifiers);

	void UpdateIfNeeded();

public:
	// Kit-internal.
	struct Private;

private:
	// An incomplete type here, so its layout can change without changing the size of BWindow.
	Private* fPrivate;
	friend class BView;
	friend struct cindral::WindowInternals;
};

#endif
