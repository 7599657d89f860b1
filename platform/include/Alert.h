// BAlert: a small modal window with a text, an icon for its kind and up to
// three buttons, shown left to right in index order; the last one is the
// default button and answers Enter. Go() shows it, waits in the calling
// thread until a button is pressed and returns that button's index; the
// alert then deletes itself. It is a dialog of the application's first
// visible window: centred on it, kept above it and gone with it (Go() then
// returns the index of the button that Escape presses, else -1). The close
// box presses that button too.
#ifndef _ALERT_H
#define _ALERT_H

#include <Window.h>

#include <memory>
#include <string>

class BButton;
class AlertView;
class BInvoker;

class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button0, const char* button1 = NULL,
		const char* button2 = NULL, button_width width = B_WIDTH_AS_USUAL,
		alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	// Blocks the calling thread; returns the pressed button's index, or -1
	// when the alert could not be shown (no display could be opened).
	int32 Go();
	// Returns at once; the invoker's message, with "which" set to the
	// pressed index, is sent when a button is pressed.
	status_t Go(BInvoker* invoker);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	BButton* ButtonAt(int32 index) const;
	int32
	CountButtons() const
	{
		return fButtonCount;
	}
	const char*
	Text() const
	{
		return fText.c_str();
	}
	alert_type
	Type() const
	{
		return fType;
	}

	// A key that presses the button, besides a click. Escape presses the
	// only button of a one-button alert unless set otherwise.
	void SetShortcut(int32 index, char key);

private:
	struct Waiter;

	void _Layout(const char* labels[3], button_width width);
	void _Pressed(int32 index);
	bool _HandleKey(char key);
	void _Finish(int32 index, bool noButton = false);
	int32 _EscapeButton() const;
	void _Prepare();

	std::string fText;
	alert_type fType;
	BButton* fButtons[3];
	char fShortcuts[3];
	int32 fButtonCount;
	AlertView* fBackground;
	std::shared_ptr<Waiter> fWaiter;
	BInvoker* fInvoker;
	bool fDone;
};

#endif
