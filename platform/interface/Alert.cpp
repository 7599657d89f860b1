#include <Alert.h>

#include "AlertView.h"
#include "Display.h"
#include "WindowPrivate.h"

#include <Application.h>
#include <Button.h>
#include <Invoker.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

const uint32 kButtonPressed = 0x5F414C42; // '_ALB'
const float kWidth = 310;
const float kButtonGap = 9;
const float kMinButtonWidth = 75;

}

// What Go() waits on. It outlives the alert, which deletes itself as soon
// as a button is pressed, perhaps before the waiting thread wakes up.
struct BAlert::Waiter {
	std::mutex lock;
	std::condition_variable changed;
	bool done = false;
	// The alert's thread is past its last use of the application object:
	// Go() returns only then, so that a caller may delete the application
	// at once.
	bool gone = false;
	int32 result = -1;
};

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
	const char* button2, button_width width, alert_type type)
	: BWindow(BRect(0, 0, kWidth - 1, 99), title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
		B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE
			| B_ASYNCHRONOUS_CONTROLS),
	  fText(text != NULL ? text : ""),
	  fType(type),
	  fButtons {NULL, NULL, NULL},
	  fShortcuts {0, 0, 0},
	  fButtonCount(0),
	  fBackground(NULL),
	  fWaiter(std::make_shared<Waiter>()),
	  fInvoker(NULL),
	  fDone(false)
{
	const char* labels[3] = {button0, button1, button2};
	_Layout(labels, width);
}

BAlert::~BAlert()
{
	delete fInvoker;
	{
		std::lock_guard<std::mutex> lock(fWaiter->lock);
		fWaiter->gone = true;
	}
	fWaiter->changed.notify_all();
}

int32
BAlert::Go()
{
	std::shared_ptr<Waiter> waiter = fWaiter;
	// Nothing could ever close it, or nobody could ever see it: where no
	// display opens, the caller learns so instead of the process ending.
	if (fButtonCount == 0 || cindral::Display::Backend() == nullptr) {
		Quit();
		return -1;
	}
	_Prepare();
	Show();
	// No thread could be made for it: nothing would ever close it.
	if (cindral::WindowInternals::LastShowFailed()) {
		Quit();
		return -1;
	}
	std::unique_lock<std::mutex> lock(waiter->lock);
	waiter->changed.wait(lock, [&] { return waiter->done && waiter->gone; });
	return waiter->result;
}

status_t
BAlert::Go(BInvoker* invoker)
{
	if (fButtonCount == 0) {
		delete invoker;
		Quit();
		return B_BAD_VALUE;
	}
	fInvoker = invoker;
	_Prepare();
	Show();
	if (cindral::WindowInternals::LastShowFailed()) {
		fInvoker = NULL;
		delete invoker;
		Quit();
		return B_NO_MORE_THREADS;
	}
	return B_OK;
}

void
BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	// The alert's keys come before the focused button's, so that Escape
	// and the shortcuts work wherever Tab has moved the focus.
	if (message->what == cindral::kMsgParentGone) {
		// Gone with its window, as if dismissed; the caller of Go() learns
		// that no button was pressed.
		_Finish(_EscapeButton(), true);
		Quit();
		return;
	}
	if (message->what == B_KEY_DOWN) {
		const char* bytes = NULL;
		int32 mods = 0;
		message->FindInt32("modifiers", &mods);
		if (message->FindString("bytes", &bytes) == B_OK && bytes[0] != '\0' && bytes[1] == '\0'
			&& (mods & B_COMMAND_KEY) == 0 && _HandleKey(bytes[0])) {
			return;
		}
	}
	BWindow::DispatchMessage(message, handler);
}

void
BAlert::MessageReceived(BMessage* message)
{
	int32 which = -1;
	if (message->what == kButtonPressed && message->FindInt32("which", &which) == B_OK) {
		_Pressed(which);
		return;
	}
	BWindow::MessageReceived(message);
}

bool
BAlert::QuitRequested()
{
	// The close box, or the application quitting: the same as the button
	// that Escape presses. An alert without one waits for a button.
	if (!fDone) {
		int32 escape = _EscapeButton();
		if (escape < 0)
			return false;
		_Finish(escape);
	}
	return true;
}

int32
BAlert::_EscapeButton() const
{
	for (int32 i = 0; i < fButtonCount; i++) {
		if (fShortcuts[i] == B_ESCAPE)
			return i;
	}
	return -1;
}

BButton*
BAlert::ButtonAt(int32 index) const
{
	if (index < 0 || index >= fButtonCount)
		return NULL;
	return fButtons[index];
}

void
BAlert::SetShortcut(int32 index, char key)
{
	// A key of zero takes the shortcut away, as _HandleKey() skips it. B_ESCAPE also decides which
	// button the close box stands for.
	if (index >= 0 && index < fButtonCount)
		fShortcuts[index] = key;
}

bool
BAlert::_HandleKey(char key)
{
	if (fDone)
		return true;
	for (int32 i = 0; i < fButtonCount; i++) {
		if (fShortcuts[i] != 0 && fShortcuts[i] == key) {
			// Sends the button's own message, so a key ends the alert by way of _Pressed(), just
			// as a click does.
			fButtons[i]->Invoke();
			return true;
		}
	}
	return false;
}

void
BAlert::_Layout(const char* labels[3], button_width widthMode)
{
	fBackground = new AlertView(Bounds(), fText, fType);
	AddChild(fBackground);

	float widths[3] = {0, 0, 0};
	float widest = 0;
	for (int32 i = 0; i < 3 && labels[i] != NULL; i++) {
		widths[i] = std::ceil(fBackground->StringWidth(labels[i])) + 20;
		widest = std::max(widest, widths[i]);
		fButtonCount++;
	}
	float total = 0;
	for (int32 i = 0; i < fButtonCount; i++) {
		switch (widthMode) {
			case B_WIDTH_AS_USUAL:
				widths[i] = std::max(widths[i], kMinButtonWidth);
				break;
			case B_WIDTH_FROM_WIDEST:
				widths[i] = std::max(widest, kMinButtonWidth);
				break;
			case B_WIDTH_FROM_LABEL:
				break;
		}
		total += widths[i] + (i > 0 ? kButtonGap : 0);
	}

	float textLeft = fType != B_EMPTY_ALERT ? AlertView::kTextLeft : AlertView::kMargin;
	// The default button's ring sticks out on both sides.
	float ring = 3;
	float width = std::max(kWidth, textLeft + total + 2 * ring + AlertView::kMargin);
	float textHeight = fBackground->LayOutText(width - textLeft - AlertView::kMargin);

	font_height fh;
	fBackground->GetFontHeight(&fh);
	float buttonHeight = std::ceil(fh.ascent + fh.descent) + 10;
	float iconBottom = fType != B_EMPTY_ALERT ? 6 + 32 : 0;
	float top = std::max(AlertView::kMargin + textHeight, iconBottom) + 12 + ring;
	float height = top + buttonHeight + ring + AlertView::kMargin;
	ResizeTo(width - 1, height - 1);
	fBackground->ResizeTo(width - 1, height - 1);

	float right = width - 1 - AlertView::kMargin - ring;
	for (int32 i = fButtonCount - 1; i >= 0; i--) {
		BRect frame(right - widths[i] + 1, top, right, top + buttonHeight - 1);
		bool isDefault = i == fButtonCount - 1;
		if (isDefault)
			frame.InsetBy(-ring, -ring);
		BMessage* message = new BMessage(kButtonPressed);
		message->AddInt32("which", i);
		char name[] = "_button0_";
		name[7] = (char)('0' + i);
		fButtons[i] =
			new BButton(frame, name, labels[i], message, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		right -= widths[i] + kButtonGap;
	}
	// Added left to right, so that Tab goes through them in the order they
	// are read.
	for (int32 i = 0; i < fButtonCount; i++) {
		fBackground->AddChild(fButtons[i]);
		if (i == fButtonCount - 1)
			fButtons[i]->MakeDefault(true);
	}
	if (fButtonCount == 1)
		fShortcuts[0] = B_ESCAPE;
}

void
BAlert::_Pressed(int32 index)
{
	if (fDone || index < 0 || index >= fButtonCount)
		return;
	_Finish(index);
	Quit();
}

void
BAlert::_Finish(int32 index, bool noButton)
{
	// The first result stands and later calls do nothing. An index of -1 gets through only with
	// noButton set.
	if (fDone || (!noButton && (index < 0 || index >= fButtonCount)))
		return;
	fDone = true;
	if (fInvoker != NULL) {
		BMessage copy(fInvoker->Message() != NULL ? *fInvoker->Message() : BMessage());
		copy.AddInt32("which", index);
		fInvoker->Invoke(&copy);
	}
	{
		// Result and flag change under one lock, so a woken thread never sees done without its
		// result. The lock is released before the notification.
		std::lock_guard<std::mutex> lock(fWaiter->lock);
		fWaiter->result = index;
		fWaiter->done = true;
	}
	fWaiter->changed.notify_all();
}

void
BAlert::_Prepare()
{
	// A dialog of the application's first visible window, centred on it:
	// kept above it, and gone with it. Without one, centred on the screen.
	BRect frame = Frame();
	BRect over(100, 100, 100 + frame.Width(), 100 + frame.Height());
	bool hasParent = false;
	if (be_app != NULL) {
		for (int32 i = 0; i < be_app->CountWindows(); i++) {
			BWindow* window = be_app->WindowAt(i);
			if (window == this || window == NULL || window->IsHidden()
				|| dynamic_cast<BAlert*>(window) != NULL)
				continue;
			BRect parent = window->Frame();
			float left = std::floor(parent.left + (parent.Width() - frame.Width()) / 2);
			float top = std::floor(parent.top + (parent.Height() - frame.Height()) / 2);
			over.OffsetTo(std::max(0.0f, left), std::max(0.0f, top));
			cindral::WindowInternals::SetDialogParent(this, window);
			hasParent = true;
			break;
		}
	}
	MoveTo(over.LeftTop());
	if (!hasParent)
		cindral::WindowInternals::CentreOnScreen(this);
	// The close box stands for the button that Escape presses.
	uint32 flags = Flags();
	if (_EscapeButton() >= 0)
		flags &= ~(uint32)B_NOT_CLOSABLE;
	cindral::WindowInternals::SetFlags(this, flags);
}
