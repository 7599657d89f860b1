// Finding the accessibility bus and loading the module, and the windows'
// way to it. The bus is looked for once, in a thread of its own, after the
// first window shows, so that no start waits for it and a start that
// shows no window never looks.
#include "Accessibility.h"

#include <Message.h>
#include <View.h>
#include <Window.h>

#include "AccessibleBus.h"
#include "AccessibleKeys.h"
#include "AccessibleModule.h"
#include "AccessibleTree.h"
#include "Module.h"
#include "ViewPrivate.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace cindral {

static std::atomic<const cindral_a11y_api*> sModule(nullptr);
static std::once_flag sStarted;
// The windows the module knows; a screen reader's request reaches only
// these, and a window leaves the set before it goes. Made once and never
// destroyed: a window's thread may still use them while another thread
// runs the exit handlers (a start that ends with exit()).
struct KnownWindows {
	std::mutex lock;
	std::set<BWindow*> windows;
};

static KnownWindows&
known_windows()
{
	static KnownWindows* sKnown = new KnownWindows;
	return *sKnown;
}

static void
act(uint64_t window, uint64_t node, int32_t action, const char* text, int32_t a, int32_t b)
{
	BMessage message(kMsgAccessible);
	message.AddInt64("node", (int64)node);
	message.AddInt32("action", action);
	message.AddString("text", text != nullptr ? text : "");
	message.AddInt32("a", a);
	message.AddInt32("b", b);
	KnownWindows& known = known_windows();
	std::lock_guard<std::mutex> guard(known.lock);
	BWindow* target = reinterpret_cast<BWindow*>(static_cast<uintptr_t>(window));
	if (known.windows.count(target) != 0)
		target->PostMessage(&message, target);
}

static const cindral_a11y_kit sKit = {CINDRAL_A11Y_API_VERSION, act};

static void
load_module()
{
	// Named, so that one can tell whether the looking is over.
	pthread_setname_np(pthread_self(), "a11y-lookup");
	if (!accessibility_bus_present())
		return;
	std::string error;
	void* symbol = module_symbol("libcindral-a11y.so", CINDRAL_A11Y_API_SYMBOL, &error);
	if (symbol == nullptr)
		return;
	const cindral_a11y_api* api = reinterpret_cast<cindral_a11y_api_function>(symbol)();
	if (api == nullptr || api->version != CINDRAL_A11Y_API_VERSION || !api->start(&sKit, "Cindral"))
		return;
	sModule.store(api);
	// The windows already open tell the module about themselves at their
	// next message.
	KnownWindows& known = known_windows();
	std::lock_guard<std::mutex> guard(known.lock);
	for (BWindow* window : known.windows)
		window->PostMessage(kMsgAccessible, window);
}

void
accessibility_start()
{
	std::call_once(sStarted, [] { std::thread(load_module).detach(); });
}

void
accessibility_window_changed(BWindow* window)
{
	{
		// Known also before the module is loaded, so that it can be told
		// of the window then.
		KnownWindows& known = known_windows();
		std::lock_guard<std::mutex> guard(known.lock);
		known.windows.insert(window);
	}
	const cindral_a11y_api* api = sModule.load();
	if (api == nullptr)
		return;
	AccessibleTree tree(window);
	api->window_changed(tree.Nodes().data(), (int32_t)tree.Nodes().size());
}

void
accessibility_key(const BMessage* message)
{
	const cindral_a11y_api* api = sModule.load();
	if (api == nullptr)
		return;
	cindral_a11y_key key;
	std::string text;
	if (accessible_key(message, &key, &text))
		api->key_event(&key);
}

bool
accessibility_listens()
{
	return sModule.load() != nullptr;
}

void
accessibility_text_drawn(BView* view, const std::string& text, BPoint where, float width)
{
	font_height height;
	view->GetFontHeight(&height);
	BRect frame(where.x, where.y - height.ascent, where.x + width - 1, where.y + height.descent);
	auto& drawn = ViewInternals::P(view)->drawnText;
	for (const auto& known : drawn) {
		if (known.first == text && known.second == frame)
			return;
	}
	drawn.push_back({text, frame});
}

void
accessibility_window_gone(BWindow* window)
{
	{
		KnownWindows& known = known_windows();
		std::lock_guard<std::mutex> guard(known.lock);
		if (known.windows.erase(window) == 0)
			return;
	}
	const cindral_a11y_api* api = sModule.load();
	if (api != nullptr)
		api->window_gone(reinterpret_cast<uintptr_t>(window));
}

} // namespace cindral
