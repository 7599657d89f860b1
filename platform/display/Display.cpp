#include "Display.h"

#include "HeadlessBackend.h"
#include "Module.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace cindral {

static std::mutex sLock;
static DisplayBackend* sBackend = nullptr;
static bool sTried = false;
static std::string sError;
// Set when the SDL module itself could not be loaded: the program was
// installed without it, or without a library it needs.
static bool sIncomplete = false;

// Set while the display module, and SDL within it, load libraries.
static std::mutex sLoadingLock;
static std::condition_variable sLoadingDone;
static bool sLoading = false;

static void
set_loading(bool loading)
{
	{
		std::lock_guard<std::mutex> guard(sLoadingLock);
		sLoading = loading;
	}
	if (!loading)
		sLoadingDone.notify_all();
}

static void
loading_done()
{
	set_loading(false);
}

void
Display::WaitForDisplayLoads()
{
	std::unique_lock<std::mutex> guard(sLoadingLock);
	sLoadingDone.wait(guard, [] { return !sLoading; });
}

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
			set_loading(true);
			void* symbol =
				module_symbol("libcindral-display-sdl.so", CINDRAL_DISPLAY_OPEN_SYMBOL, &sError);
			sIncomplete = symbol == nullptr;
			if (symbol != nullptr) {
				auto open = reinterpret_cast<cindral_display_open_function>(symbol);
				sBackend = open(&sError, loading_done);
			}
			set_loading(false);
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
	bool hasX11 = x11 != nullptr && x11[0] != '\0';
	bool hasWayland = wayland != nullptr && wayland[0] != '\0';
	std::string advice = "no display could be opened (" + error + ").\n";
	// A driver asked for by name is the one that failed, whatever else is set.
	const char* asked = getenv("SDL_VIDEODRIVER");
	std::string driver = asked != nullptr ? asked : "";
	for (char& c : driver)
		c = (char)tolower((unsigned char)c);
	if (driver == "wayland" || driver == "x11") {
		bool isWayland = driver == "wayland";
		const char* variable = isWayland ? "WAYLAND_DISPLAY" : "DISPLAY";
		const char* value = isWayland ? wayland : x11;
		advice += "SDL_VIDEODRIVER=" + driver + " asks for " + (isWayland ? "Wayland" : "X11");
		if (isWayland ? hasWayland : hasX11)
			advice += std::string(", and the display named by ") + variable + "=" + value
				+ " does not answer or refuses this user;";
		else
			advice += std::string(", but ") + variable + " is not set;";
		advice += " unset SDL_VIDEODRIVER to use any display there is, or";
	} else if (hasX11 || hasWayland) {
		advice += "The display named by";
		if (hasX11)
			advice += std::string(" DISPLAY=") + x11;
		if (hasWayland)
			advice += std::string(hasX11 ? " and" : "") + " WAYLAND_DISPLAY=" + wayland;
		advice += " does not answer or refuses this user;";
	} else {
		advice += "Set DISPLAY or WAYLAND_DISPLAY to a running display, or";
	}
	return advice + " start the program with files to run them without a window.";
}

} // namespace cindral
