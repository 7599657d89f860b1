// The display module's one thread: it starts SDL's video, then pumps SDL's
// events for its handler and runs the commands other threads queue for it.
// Every SDL video call runs here, since SDL deadlocks when windows are made
// in one thread while another pumps events.
#ifndef CINDRAL_SDL_DISPLAY_THREAD_H
#define CINDRAL_SDL_DISPLAY_THREAD_H

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace cindral {

class SdlDisplayThread {
public:
	// Called in the display thread.
	class Handler {
	public:
		virtual ~Handler() { }
		virtual void HandleEvent(const SDL_Event& event) = 0;
		// After every wait for events, whether one came or not.
		virtual void Tick() = 0;
		virtual bool HasWindows() const = 0;
	};

	// Starts the thread and SDL's video in it; on failure says why in
	// `error`. `loaded` (if not NULL) is called once SDL has loaded the
	// libraries it loads itself (cindral_display_open_function).
	bool Start(Handler* handler, std::string* error, void (*loaded)());
	float
	Scale() const
	{
		return fScale;
	}
	// True on Wayland, where the compositor decides where windows go and
	// SDL measures them in its logical units.
	bool
	Composited() const
	{
		return fComposited;
	}
	// What every window is made with besides its own flags.
	Uint32
	WindowFlags() const
	{
		return fWindowFlags;
	}

	// Runs `command` in the display thread; Call waits for it.
	void Post(std::function<void()> command);
	void Call(std::function<void()> command);

private:
	void _Loop(std::promise<std::string>* started);
	bool _PollOrWait(SDL_Event* event);
	void _RunCommands();

	Handler* fHandler = nullptr;
	void (*fLoaded)() = nullptr;
	std::thread fThread;
	// Set before Start() returns, never after.
	float fScale = 1;
	bool fComposited = false;
	Uint32 fWindowFlags = 0;
	Uint32 fWakeEvent = 0;
	std::mutex fLock;
	std::condition_variable fPosted;
	std::deque<std::function<void()>> fCommands;
};

} // namespace cindral

#endif
