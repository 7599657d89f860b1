#include "SdlDisplayThread.h"

#include "DesktopScale.h"
#include "SdlWayland.h"
#include "SdlX11.h"

#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <system_error>

namespace cindral {

// The X server's resources (what xrdb loaded), through the Xlib that SDL's
// X11 driver has loaded already, on a connection of its own: SDL shows no
// display of its before a window exists, and the scale is wanted first.
static std::string
x_resources()
{
	void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
	if (xlib == nullptr)
		xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
	if (xlib == nullptr)
		return "";
	typedef void* (*OpenFunction)(const char*);
	typedef char* (*ResourcesFunction)(void*);
	typedef int (*CloseFunction)(void*);
	auto open = reinterpret_cast<OpenFunction>(dlsym(xlib, "XOpenDisplay"));
	auto resources = reinterpret_cast<ResourcesFunction>(dlsym(xlib, "XResourceManagerString"));
	auto close = reinterpret_cast<CloseFunction>(dlsym(xlib, "XCloseDisplay"));
	std::string text;
	void* display =
		open != nullptr && resources != nullptr && close != nullptr ? open(nullptr) : nullptr;
	if (display != nullptr) {
		const char* string = resources(display);
		if (string != nullptr)
			text = string;
		close(display);
	}
	dlclose(xlib);
	return text;
}

// The compositor tells each output's scale, and SDL gives a window of the
// largest as many more pixels: a window never shown costs only a surface.
static float
wayland_scale(Uint32 flags)
{
	const int kSize = 100;
	SDL_Window* probe = SDL_CreateWindow(
		"", 0, 0, kSize, kSize, flags | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
	if (probe == nullptr)
		return 1;
	int width = 0, height = 0;
	SDL_GetWindowSizeInPixels(probe, &width, &height);
	SDL_DestroyWindow(probe);
	return rounded_scale((float)width / kSize);
}

bool
SdlDisplayThread::Start(Handler* handler, std::string* error, void (*loaded)())
{
	fHandler = handler;
	fLoaded = loaded;
	std::promise<std::string> started;
	std::future<std::string> result = started.get_future();
	try {
		fThread = std::thread(&SdlDisplayThread::_Loop, this, &started);
	} catch (const std::system_error&) {
		*error = "no more threads can be started";
		return false;
	}
	*error = result.get();
	if (!error->empty()) {
		fThread.join();
		return false;
	}
	// The display lives as long as the process.
	fThread.detach();
	return true;
}

namespace {

volatile sig_atomic_t sHangUp = 0;

void
NoteHangUp(int)
{
	sHangUp = 1;
}

// The end of the session (SIGHUP) closes the windows as SIGTERM does, which
// SDL turns into SDL_QUIT, so that the window saves its place; left alone
// it would end the process on the spot. Not where the signal is ignored
// (nohup), nor where SDL was told to leave the signals alone.
void
CatchHangUp()
{
	if (SDL_GetHintBoolean(SDL_HINT_NO_SIGNAL_HANDLERS, SDL_FALSE))
		return;
	struct sigaction old;
	if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
		return;
	struct sigaction action = {};
	action.sa_handler = NoteHangUp;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	sigaction(SIGHUP, &action, nullptr);
}

}

void
SdlDisplayThread::_Loop(std::promise<std::string>* started)
{
	// A window surface in memory: without this SDL starts OpenGL for it,
	// three times slower to the first frame and many times the memory.
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
	// A desktop utility has no business keeping the screen awake, and
	// asking for that costs a start of dbus-launch where no session bus runs.
	SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
	// SDL falls back on drivers that show nothing (a framebuffer console, or
	// nothing at all) where there is no display server; a window nobody
	// can see would leave the program running unnoticed. A driver asked for
	// by name in SDL_VIDEODRIVER is the user's choice.
	const char* asked = getenv("SDL_VIDEODRIVER");
	bool chosen = asked != nullptr && asked[0] != '\0';
	const char* x11 = getenv("DISPLAY");
	const char* wayland = getenv("WAYLAND_DISPLAY");
	if (!chosen && (x11 == nullptr || x11[0] == '\0')
		&& (wayland == nullptr || wayland[0] == '\0')) {
		started->set_value("neither DISPLAY nor WAYLAND_DISPLAY is set");
		return;
	}
	// Starting SDL's events loads its message bus library, the one library
	// SDL loads itself; from then on the program may load other modules
	// while SDL connects to the display, most of its start.
	bool events = SDL_Init(SDL_INIT_EVENTS) == 0;
	if (fLoaded != nullptr)
		fLoaded();
	if (!events || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
		started->set_value(SDL_GetError());
		return;
	}
	const char* driver = SDL_GetCurrentVideoDriver();
	if (!chosen
		&& (driver == nullptr || (strcmp(driver, "x11") != 0 && strcmp(driver, "wayland") != 0))) {
		started->set_value(std::string("neither an X server nor a Wayland compositor answered; ")
			+ "SDL would have shown the window through " + (driver != nullptr ? driver : "nothing"));
		SDL_Quit();
		return;
	}
	fComposited = driver != nullptr && strcmp(driver, "wayland") == 0;
	DesktopSettings settings;
	settings.gdkScale = getenv("GDK_SCALE");
	settings.qtScaleFactor = getenv("QT_SCALE_FACTOR");
	if (driver != nullptr && strcmp(driver, "x11") == 0) {
		settings.resources = x_resources();
		survive_x11_errors();
	}
	if (fComposited && plain_wayland_surfaces())
		fWindowFlags = SDL_WINDOW_VULKAN;
	fScale = fComposited ? wayland_scale(fWindowFlags) : desktop_scale(settings);
	// SDL leaves text input off on Wayland when no keyboard is attached at
	// the start (it takes the session for one with a screen keyboard), and
	// a keyboard plugged in later would type nothing.
	SDL_StartTextInput();
	fWakeEvent = SDL_RegisterEvents(1);
	SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
	// X's own events, for what SDL does not report: a window that another
	// client destroyed.
	SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
	SDL_EventState(SDL_DROPTEXT, SDL_ENABLE);
	CatchHangUp();
	started->set_value("");

	// SDL turns SIGTERM into SDL_QUIT when it pumps events, but the signal
	// lands in any thread and does not wake this one from its wait for the
	// X server: look again every tenth of a second.
	SDL_Event event;
	while (true) {
		bool got =
			fHandler->HasWindows() ? SDL_WaitEventTimeout(&event, 100) != 0 : _PollOrWait(&event);
		if (got && event.type == fWakeEvent)
			_RunCommands();
		else if (got)
			fHandler->HandleEvent(event);
		if (sHangUp != 0) {
			sHangUp = 0;
			SDL_Event quit = {};
			quit.type = SDL_QUIT;
			fHandler->HandleEvent(quit);
		}
		fHandler->Tick();
	}
}

// SDL's wait, without a window to wake it through, looks for events once a
// millisecond, and a command posted meanwhile (the first window's creation)
// waits for that look: until there is a window, the loop waits for
// commands itself, as often.
bool
SdlDisplayThread::_PollOrWait(SDL_Event* event)
{
	if (SDL_PollEvent(event) != 0)
		return true;
	{
		std::unique_lock<std::mutex> guard(fLock);
		fPosted.wait_for(
			guard, std::chrono::milliseconds(1), [this] { return !fCommands.empty(); });
	}
	_RunCommands();
	return false;
}

void
SdlDisplayThread::Post(std::function<void()> command)
{
	bool wake;
	{
		std::lock_guard<std::mutex> guard(fLock);
		wake = fCommands.empty();
		fCommands.push_back(std::move(command));
	}
	fPosted.notify_one();
	if (wake) {
		SDL_Event event;
		SDL_zero(event);
		event.type = fWakeEvent;
		SDL_PushEvent(&event);
	}
}

void
SdlDisplayThread::Call(std::function<void()> command)
{
	std::promise<void> done;
	std::future<void> finished = done.get_future();
	Post([&] {
		command();
		done.set_value();
	});
	finished.wait();
}

void
SdlDisplayThread::_RunCommands()
{
	while (true) {
		std::function<void()> command;
		{
			std::lock_guard<std::mutex> guard(fLock);
			if (fCommands.empty())
				return;
			command = std::move(fCommands.front());
			fCommands.pop_front();
		}
		command();
	}
}

} // namespace cindral
