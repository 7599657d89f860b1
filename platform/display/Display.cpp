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
// Set when the SDL module itself could not be loaded: the program was
// installed without it, or without a library it needs.
static bool sIncomplete = false;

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
			void* symbol =
				module_symbol("libcindral-display-sdl.so", CINDRAL_DISPLAY_OPEN_SYMBOL, &sError);
			sIncomplete = symbol == nullptr;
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
			fprintf(stderr, "cindral: cannot open a window: %s\n", Display::Advice(error).c_str());
			fflush(stdout);
			fflush(stderr);
			_exit(1);
		});
	}
	return backend;
}

std::string
Display::Advice(const std::string& error)
{
	if (sIncomplete) {
		return "the installation is incomplete: " + error
			+ ".\nReinstall Cindral, or start it with files to run them without a window.";
	}
	const char* x11 = getenv("DISPLAY");
	const char* wayland = getenv("WAYLAND_DISPLAY");
	bool named = (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
	std::string advice = "no display could be opened (" + error + ").\n";
	if (named) {
		advice += "The display named by";
		if (x11 != nullptr && x11[0] != '\0')
			advice += std::string(" DISPLAY=") + x11;
		if (wayland != nullptr && wayland[0] != '\0')
			advice += std::string(x11 != nullptr && x11[0] != '\0' ? " and" : "")
				+ " WAYLAND_DISPLAY=" + wayland;
		advice += " does not answer or refuses this user;";
	} else {
		advice += "Set DISPLAY or WAYLAND_DISPLAY to a running display, or";
	}
	return advice + " start the program with files to run them without a window.";
}

} // namespace cindral
