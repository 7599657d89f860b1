#include "Display.h"

#include "HeadlessBackend.h"
#include "Module.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

namespace cindral {

static std::mutex sLock;
static DisplayBackend* sBackend = nullptr;
static bool sTried = false;
static std::string sError;

bool
Display::IsHeadlessRequested()
{
	const char* which = getenv("CINDRAL_DISPLAY");
	return which != nullptr && strcmp(which, "headless") == 0;
}

DisplayBackend*
Display::Backend(std::string* error)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (!sTried) {
		sTried = true;
		if (IsHeadlessRequested()) {
			sBackend = HeadlessBackend::Instance();
		} else {
			void* symbol = module_symbol("libcindral-display-sdl.so",
				CINDRAL_DISPLAY_OPEN_SYMBOL, &sError);
			if (symbol != nullptr) {
				auto open = reinterpret_cast<cindral_display_open_function>(symbol);
				sBackend = open(&sError);
			}
		}
	}
	if (sBackend == nullptr && error != nullptr)
		*error = sError;
	return sBackend;
}

DisplayBackend*
Display::Current()
{
	std::lock_guard<std::mutex> guard(sLock);
	return sBackend;
}

DisplayBackend*
Display::BackendOrExit()
{
	std::string error;
	DisplayBackend* backend = Backend(&error);
	if (backend == nullptr) {
		// The application's thread and the window's both come here at the
		// first Show(). exit() from two threads at once runs the exit
		// handlers twice, and with the window's thread still drawing they
		// would tear down what it uses: one thread says it and ends the
		// process at once.
		static std::once_flag once;
		std::call_once(once, [&error] {
			fprintf(stderr, "cindral: cannot open a window: no display could be opened"
				" (%s).\nSet DISPLAY or WAYLAND_DISPLAY to a running display, or start the"
				" program with files to run them without a window.\n", error.c_str());
			fflush(stdout);
			fflush(stderr);
			_exit(1);
		});
	}
	return backend;
}

} // namespace cindral
