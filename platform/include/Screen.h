// BScreen: the screen the windows show on. Here only whether there is one:
// a display opened (the first BScreen opens it, as the first window's
// Show() would), without which no window can be shown.
#ifndef _SCREEN_H
#define _SCREEN_H

#include <SupportDefs.h>

class BScreen {
public:
	BScreen();

	bool IsValid() const;
	status_t
	InitCheck() const
	{
		return IsValid() ? B_OK : B_ERROR;
	}

private:
	bool fValid;
};

#endif
