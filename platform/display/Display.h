// Which backend shows the windows, chosen once at the first Show():
//   CINDRAL_DISPLAY=headless  the in-memory backend (tests);
//   anything else, or unset   the SDL module from the program's module
//                             folder (Module.h; CINDRAL_MODULE_DIR overrides).
// There is no silent fall-back: a program asked to show a window where no
// display can be opened says so and ends, rather than running unseen.
#ifndef CINDRAL_DISPLAY_H
#define CINDRAL_DISPLAY_H

#include "DisplayBackend.h"

#include <string>

namespace cindral {

class Display {
public:
	// The backend, started on the first call; NULL if none could be opened,
	// with the reason in `error`.
	static DisplayBackend* Backend(std::string* error = nullptr);
	// The backend if one is running already, else NULL; starts nothing.
	static DisplayBackend* Current();
	// The backend, or a clear message on stderr and exit(1).
	static DisplayBackend* BackendOrExit();
	static bool IsHeadlessRequested();
	// Returns once no display module is being loaded, nor loading what it
	// needs itself. The dynamic loader does one load at a time, and the
	// display's start is the longest wait of a first window: another
	// module is loaded after that part of it, while the display connects.
	static void WaitForDisplayLoads();
	// What to tell the user after Backend() failed with `error`: an
	// installation without the module, or a display that is not there.
	static std::string Advice(const std::string& error);
};

} // namespace cindral

#endif
