// Answering an alert that another thread runs, as a user does: find it
// among the application's windows once it is on the display, and press a
// button through the headless display. The final input is sent without
// waiting for a frame: the alert is gone before it could draw one.
#ifndef ALERT_DRIVER_H
#define ALERT_DRIVER_H

#include <Alert.h>
#include <Application.h>
#include <Button.h>

#include "HeadlessBackend.h"
#include "WindowHarness.h"

#include <chrono>
#include <string>
#include <thread>

// The alert on the display; with `expected`, only that one counts (one
// answered a moment ago may still be on its way out).
inline BAlert*
WaitForAlert(BAlert* expected = NULL)
{
	for (int i = 0; i < 6000; i++) {
		for (int32 w = 0; w < be_app->CountWindows(); w++) {
			BAlert* alert = dynamic_cast<BAlert*>(be_app->WindowAt(w));
			if (alert != NULL && (expected == NULL || alert == expected) && !alert->IsHidden()) {
				WindowHarness harness(alert);
				if (harness.Display() != NULL && harness.Sync())
					return alert;
			}
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return NULL;
}

inline BPoint
ButtonMiddle(BAlert* alert, int32 index)
{
	alert->Lock();
	BButton* button = alert->ButtonAt(index);
	BRect frame = button->Bounds();
	BPoint where = button->ConvertToScreen(BPoint(frame.Width() / 2, frame.Height() / 2))
		- alert->Frame().LeftTop();
	alert->Unlock();
	return where;
}

inline void
FinalKey(WindowHarness& harness, char key)
{
	cindral::DisplayEvent event;
	event.kind = cindral::DisplayEvent::kKeyDown;
	event.bytes = std::string(1, key);
	harness.Display()->Inject(event);
}

inline void
FinalClick(WindowHarness& harness, BPoint where)
{
	harness.MouseDown(where);
	cindral::DisplayEvent event;
	event.kind = cindral::DisplayEvent::kMouseUp;
	event.x = where.x;
	event.y = where.y;
	harness.Display()->Inject(event);
}

// Presses button `index` of the alert with the mouse.
inline void
PressAlertButton(BAlert* alert, int32 index)
{
	BPoint where = ButtonMiddle(alert, index);
	WindowHarness harness(alert);
	FinalClick(harness, where);
}

#endif
