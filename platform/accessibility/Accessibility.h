// The kit's side of accessibility: the hooks the windows call. Everything
// is a no-op until an accessibility bus has been found and the module
// (AccessibleModule.h) loaded, which is looked for once, off the window's
// thread, after the first window is shown.
#ifndef CINDRAL_ACCESSIBILITY_H
#define CINDRAL_ACCESSIBILITY_H

#include <Point.h>
#include <SupportDefs.h>

#include <string>

class BMessage;
class BView;
class BWindow;

namespace cindral {

// '_ACC': what a screen reader asked of a view, done in the window's thread.
enum { kMsgAccessible = 0x5F414343 };

// A window is shown: the first call looks for the bus in a thread of its own.
void accessibility_start();
// After each message a window handled, in its thread: tells the module
// what the window shows now.
void accessibility_window_changed(BWindow* window);
// The window is going; nothing is asked of it after this returns.
void accessibility_window_gone(BWindow* window);
// A window is handling a B_KEY_DOWN or B_KEY_UP: a screen reader hears it.
void accessibility_key(const BMessage* message);
// Whether the module is loaded: a screen reader may be listening.
bool accessibility_listens();
// The view drew `text` with its baseline starting at `where`.
void accessibility_text_drawn(BView* view, const std::string& text, BPoint where, float width);
// A kMsgAccessible message reached the window.
void accessibility_perform(BWindow* window, BMessage* message);

} // namespace cindral

#endif
