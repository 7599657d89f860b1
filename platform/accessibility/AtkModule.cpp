// The module's entry: a thread of its own runs a GLib main loop for ATK's
// AT-SPI bridge, and the windows' descriptions reach it through a queue
// that the loop empties. ATK asks the toolkit for its root and its event
// hooks through AtkUtil, which this module fills in.
#include "AccessibleModule.h"
#include "AtkAccessible.h"
#include "AtkModel.h"

#include <atk-bridge.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace cindral {

static const cindral_a11y_kit* sKit = NULL;
static AtkModel* sModel = NULL;
// The loop's thread runs until the process ends, through its exit
// handlers: what it uses is made once and never destroyed.
static std::string& sName = *new std::string;

// Filled by the windows' threads, emptied by the loop: only the last
// description of each window matters, after its going if it went (a
// window that went and came back at the same address is another one).
struct Pending {
	bool gone = false;
	std::shared_ptr<std::vector<NodeCopy>> nodes;
};
static std::mutex sPendingLock;
static std::map<uint64_t, Pending>& sPending = *new std::map<uint64_t, Pending>;
static bool sScheduled = false;

void
kit_act(const AccessibleEntry* entry, int32_t action, const char* text, int32_t a, int32_t b)
{
	sKit->act(entry->window, entry->id, action, text, a, b);
}

static gboolean
apply_pending(gpointer)
{
	std::map<uint64_t, Pending> pending;
	{
		std::lock_guard<std::mutex> guard(sPendingLock);
		pending.swap(sPending);
		sScheduled = false;
	}
	for (auto& pair : pending) {
		if (pair.second.gone)
			sModel->Remove(pair.first);
		if (pair.second.nodes != nullptr)
			sModel->Apply(pair.first, *pair.second.nodes);
	}
	return G_SOURCE_REMOVE;
}

static void
queue(uint64_t window, std::shared_ptr<std::vector<NodeCopy>> nodes)
{
	std::lock_guard<std::mutex> guard(sPendingLock);
	Pending& pending = sPending[window];
	if (nodes == nullptr)
		pending.gone = true;
	pending.nodes = nodes;
	if (!sScheduled) {
		sScheduled = true;
		g_idle_add(apply_pending, NULL);
	}
}

// AtkUtil: the bridge hooks its listeners onto the objects' signals by
// names such as "Gtk:AtkObject:state-change" or "window:create".
struct Listener {
	guint signal;
	gulong hook;
};
static std::map<guint, Listener>& sListeners = *new std::map<guint, Listener>;
static guint sNextListener = 1;
static bool sAnnounceScheduled = false;

// The bridge hooks onto the windows' signals only once the registry has
// told it that someone listens, after the first windows were made and
// often activated: without this a screen reader already running never
// hears that the program's window opened and has the focus.
static gboolean
announce_windows(gpointer)
{
	sAnnounceScheduled = false;
	sModel->Announce();
	return G_SOURCE_REMOVE;
}

static guint
add_global_event_listener(GSignalEmissionHook function, const gchar* eventType)
{
	gchar** parts = g_strsplit(eventType, ":", 3);
	const char* typeName = NULL;
	const char* signalName = NULL;
	if (parts[0] != NULL && parts[1] != NULL && parts[2] != NULL) {
		typeName = parts[1];
		signalName = parts[2];
	} else if (parts[0] != NULL && parts[1] != NULL && strcmp(parts[0], "window") == 0) {
		typeName = "AtkWindow";
		signalName = parts[1];
	}
	guint id = 0;
	GType type = typeName != NULL ? g_type_from_name(typeName) : 0;
	if (type != 0) {
		if (G_TYPE_IS_INTERFACE(type))
			g_type_default_interface_ref(type);
		else
			g_type_class_ref(type);
		guint signal = g_signal_lookup(signalName, type);
		if (signal != 0) {
			gulong hook = g_signal_add_emission_hook(
				signal, 0, function, g_strdup(eventType), g_free);
			id = sNextListener++;
			sListeners[id] = {signal, hook};
			if (type == ATK_TYPE_WINDOW && !sAnnounceScheduled) {
				sAnnounceScheduled = true;
				g_idle_add(announce_windows, NULL);
			}
		}
	}
	g_strfreev(parts);
	return id;
}

static void
remove_global_event_listener(guint id)
{
	auto found = sListeners.find(id);
	if (found == sListeners.end())
		return;
	g_signal_remove_emission_hook(found->second.signal, found->second.hook);
	sListeners.erase(found);
}

// The bridge's key listener, and a screen reader's through it. Called in
// the loop only, so that the window that had the key never waits for the
// bus; what a listener answers (whether it took the key) cannot stop a
// key that is already handled, and is not asked for.
struct KeyListener {
	AtkKeySnoopFunc function;
	gpointer data;
};
static std::map<guint, KeyListener>& sKeyListeners = *new std::map<guint, KeyListener>;
static guint sNextKeyListener = 1;

static guint
add_key_event_listener(AtkKeySnoopFunc function, gpointer data)
{
	guint id = sNextKeyListener++;
	sKeyListeners[id] = {function, data};
	return id;
}

static void
remove_key_event_listener(guint id)
{
	sKeyListeners.erase(id);
}

struct KeyCopy {
	cindral_a11y_key key;
	std::string text;
};

static gboolean
deliver_key(gpointer data)
{
	std::unique_ptr<KeyCopy> copy(static_cast<KeyCopy*>(data));
	AtkKeyEventStruct event = {};
	event.type = copy->key.pressed ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
	event.state = copy->key.modifiers;
	event.keyval = copy->key.keysym;
	event.length = (gint)copy->text.size();
	event.string = &copy->text[0];
	event.keycode = copy->key.keycode;
	event.timestamp = copy->key.time;
	// A listener may go while it is called.
	std::map<guint, KeyListener> listeners = sKeyListeners;
	for (const auto& pair : listeners) {
		if (sKeyListeners.count(pair.first) != 0)
			pair.second.function(&event, pair.second.data);
	}
	return G_SOURCE_REMOVE;
}

static AtkObject*
get_root()
{
	return sModel->Root();
}

static const gchar*
toolkit_name()
{
	return "Cindral";
}

static const gchar*
toolkit_version()
{
	return "1";
}

// The bridge frees what its loop uses in an exit handler of its own, as if
// the loop ran in the thread that exits; here it runs in its own, so the
// loop is ended first, in an exit handler that runs before the bridge's.
// A loop stuck in a call is not waited for long: the process is ending.
static GMainLoop* sLoop = NULL;
static std::thread::id sLoopThread;
static std::promise<void>& sLoopEnded = *new std::promise<void>;

static gboolean
quit_loop(gpointer)
{
	g_main_loop_quit(sLoop);
	return G_SOURCE_REMOVE;
}

static void
end_loop()
{
	if (std::this_thread::get_id() == sLoopThread)
		return;
	g_idle_add(quit_loop, NULL);
	sLoopEnded.get_future().wait_for(std::chrono::seconds(2));
}

static void
run_loop(std::promise<bool>* started)
{
	// The kinds the bridge names must exist before it asks for them.
	g_type_ensure(ATK_TYPE_OBJECT);
	g_type_ensure(ATK_TYPE_COMPONENT);
	g_type_ensure(ATK_TYPE_ACTION);
	g_type_ensure(ATK_TYPE_TEXT);
	g_type_ensure(ATK_TYPE_EDITABLE_TEXT);
	g_type_ensure(ATK_TYPE_WINDOW);
	g_type_ensure(actionable_get_type());
	g_type_ensure(text_field_get_type());
	g_type_ensure(window_get_type());
	AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
	util->add_global_event_listener = add_global_event_listener;
	util->remove_global_event_listener = remove_global_event_listener;
	util->add_key_event_listener = add_key_event_listener;
	util->remove_key_event_listener = remove_key_event_listener;
	util->get_root = get_root;
	util->get_toolkit_name = toolkit_name;
	util->get_toolkit_version = toolkit_version;

	g_set_prgname(sName.c_str());
	sModel = new AtkModel();
	atk_object_set_name(sModel->Root(), sName.c_str());
	sLoop = g_main_loop_new(NULL, FALSE);
	sLoopThread = std::this_thread::get_id();
	bool ok = atk_bridge_adaptor_init(NULL, NULL) == 0;
	if (ok)
		atexit(end_loop);
	started->set_value(ok);
	if (!ok)
		return;
	g_main_loop_run(sLoop);
	sLoopEnded.set_value();
}

static int
start(const cindral_a11y_kit* kit, const char* applicationName)
{
	sKit = kit;
	sName = applicationName;
	std::promise<bool> started;
	std::future<bool> result = started.get_future();
	std::thread(run_loop, &started).detach();
	return result.get() ? 1 : 0;
}

static void
window_changed(const cindral_a11y_node* nodes, int32_t count)
{
	if (count <= 0)
		return;
	auto copies = std::make_shared<std::vector<NodeCopy>>(count);
	for (int32_t i = 0; i < count; i++) {
		NodeCopy& copy = (*copies)[i];
		copy.node = nodes[i];
		copy.name = nodes[i].name != NULL ? nodes[i].name : "";
		copy.text = nodes[i].text != NULL ? nodes[i].text : "";
		copy.node.name = NULL;
		copy.node.text = NULL;
		copy.node.layout = NULL;
		if (const cindral_a11y_text_layout* layout = nodes[i].layout) {
			copy.hasLayout = true;
			copy.layout = *layout;
			if (layout->edges != NULL && layout->edgeCount > 0)
				copy.edges.assign(layout->edges, layout->edges + layout->edgeCount);
			copy.fontFamily = layout->fontFamily != NULL ? layout->fontFamily : "";
			copy.layout.edges = NULL;
			copy.layout.fontFamily = NULL;
		}
	}
	queue(nodes[0].id, copies);
}

static void
window_gone(uint64_t window)
{
	queue(window, nullptr);
}

// Heard in the loop's order: before the window's description of what the
// key changed, which the window gives once it has handled the key.
static void
key_event(const cindral_a11y_key* key)
{
	KeyCopy* copy = new KeyCopy{*key, key->text != NULL ? key->text : ""};
	copy->key.text = NULL;
	g_idle_add(deliver_key, copy);
}

static const cindral_a11y_api sApi
	= {CINDRAL_A11Y_API_VERSION, start, window_changed, window_gone, key_event};

} // namespace cindral

extern "C" __attribute__((visibility("default"))) const cindral_a11y_api*
cindral_a11y_api()
{
	return &cindral::sApi;
}
