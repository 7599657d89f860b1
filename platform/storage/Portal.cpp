// The one place the kit speaks D-Bus. The functions come from the
// system's libdbus-1 through dlopen; the build uses its headers only.
#include "Portal.h"

#include <Errors.h>

#include <dbus/dbus.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

namespace cindral {

namespace {

// The libdbus functions used here. Each pointer's type must match the declaration in dbus.h, since
// dlsym() knows nothing of types. `complete` is true only when all were found, and
// portal_open_files() tests it before the first call.
struct DBusFunctions {
	void (*errorInit)(DBusError*) = nullptr;
	void (*errorFree)(DBusError*) = nullptr;
	DBusConnection* (*busGetPrivate)(DBusBusType, DBusError*) = nullptr;
	DBusConnection* (*openPrivate)(const char*, DBusError*) = nullptr;
	dbus_bool_t (*busRegister)(DBusConnection*, DBusError*) = nullptr;
	void (*setExitOnDisconnect)(DBusConnection*, dbus_bool_t) = nullptr;
	const char* (*uniqueName)(DBusConnection*) = nullptr;
	void (*addMatch)(DBusConnection*, const char*, DBusError*) = nullptr;
	DBusMessage* (*newMethodCall)(const char*, const char*, const char*, const char*) = nullptr;
	void (*iterInitAppend)(DBusMessage*, DBusMessageIter*) = nullptr;
	dbus_bool_t (*appendBasic)(DBusMessageIter*, int, const void*) = nullptr;
	dbus_bool_t (*openContainer)(DBusMessageIter*, int, const char*, DBusMessageIter*) = nullptr;
	dbus_bool_t (*closeContainer)(DBusMessageIter*, DBusMessageIter*) = nullptr;
	DBusMessage* (*sendWithReplyAndBlock)(DBusConnection*, DBusMessage*, int, DBusError*) =
		nullptr;
	dbus_bool_t (*iterInit)(DBusMessage*, DBusMessageIter*) = nullptr;
	int (*argType)(DBusMessageIter*) = nullptr;
	void (*getBasic)(DBusMessageIter*, void*) = nullptr;
	void (*recurse)(DBusMessageIter*, DBusMessageIter*) = nullptr;
	dbus_bool_t (*next)(DBusMessageIter*) = nullptr;
	void (*messageUnref)(DBusMessage*) = nullptr;
	dbus_bool_t (*readWrite)(DBusConnection*, int) = nullptr;
	DBusMessage* (*popMessage)(DBusConnection*) = nullptr;
	dbus_bool_t (*isSignal)(DBusMessage*, const char*, const char*) = nullptr;
	const char* (*messagePath)(DBusMessage*) = nullptr;
	void (*close)(DBusConnection*) = nullptr;
	void (*connectionUnref)(DBusConnection*) = nullptr;
	bool complete = false;
};

template<typename Function>
bool
take(void* library, const char* name, Function* function)
{
	*function = reinterpret_cast<Function>(dlsym(library, name));
	return *function != nullptr;
}

const DBusFunctions&
dbus()
{
	// Looked up once, at the first call; C++ makes other threads wait for that. A failed lookup is
	// kept as well and not tried again. The library stays open because the pointers lead into it.
	static DBusFunctions found = [] {
		DBusFunctions f;
		void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
		if (library == nullptr)
			return f;
		// The chain stops at the first name not found, which leaves the later pointers null and
		// `complete` false.
		f.complete = take(library, "dbus_error_init", &f.errorInit)
			&& take(library, "dbus_error_free", &f.errorFree)
			&& take(library, "dbus_bus_get_private", &f.busGetPrivate)
			&& take(library, "dbus_connection_open_private", &f.openPrivate)
			&& take(library, "dbus_bus_register", &f.busRegister)
			&& take(library, "dbus_connection_set_exit_on_disconnect", &f.setExitOnDisconnect)
			&& take(library, "dbus_bus_get_unique_name", &f.uniqueName)
			&& take(library, "dbus_bus_add_match", &f.addMatch)
			&& take(library, "dbus_message_new_method_call", &f.newMethodCall)
			&& take(library, "dbus_message_iter_init_append", &f.iterInitAppend)
			&& take(library, "dbus_message_iter_append_basic", &f.appendBasic)
			&& take(library, "dbus_message_iter_open_container", &f.openContainer)
			&& take(library, "dbus_message_iter_close_container", &f.closeContainer)
			&& take(library, "dbus_connection_send_with_reply_and_block", &f.sendWithReplyAndBlock)
			&& take(library, "dbus_message_iter_init", &f.iterInit)
			&& take(library, "dbus_message_iter_get_arg_type", &f.argType)
			&& take(library, "dbus_message_iter_get_basic", &f.getBasic)
			&& take(library, "dbus_message_iter_recurse", &f.recurse)
			&& take(library, "dbus_message_iter_next", &f.next)
			&& take(library, "dbus_message_unref", &f.messageUnref)
			&& take(library, "dbus_connection_read_write", &f.readWrite)
			&& take(library, "dbus_connection_pop_message", &f.popMessage)
			&& take(library, "dbus_message_is_signal", &f.isSignal)
			&& take(library, "dbus_message_get_path", &f.messagePath)
			&& take(library, "dbus_connection_close", &f.close)
			&& take(library, "dbus_connection_unref", &f.connectionUnref);
		return f;
	}();
	return found;
}

const char* kPortal = "org.freedesktop.portal.Desktop";
const char* kPortalPath = "/org/freedesktop/portal/desktop";
const char* kRequest = "org.freedesktop.portal.Request";

// One entry of an a{sv} dictionary.
void
append_entry(DBusMessageIter* dictionary, const char* key, int type, const char* signature,
	const void* value)
{
	// `value` is the address of the value, as libdbus wants it: for a string, the address of the
	// char pointer. `signature` must describe the same type as `type`. The containers are closed
	// from the inside out.
	const DBusFunctions& d = dbus();
	DBusMessageIter entry, variant;
	d.openContainer(dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
	d.appendBasic(&entry, DBUS_TYPE_STRING, &key);
	d.openContainer(&entry, DBUS_TYPE_VARIANT, signature, &variant);
	d.appendBasic(&variant, type, value);
	d.closeContainer(&entry, &variant);
	d.closeContainer(dictionary, &entry);
}

// Builds the OpenFile call with its arguments: parent window, title and options. The caller owns
// the message and must unref it; null means that none could be made.
DBusMessage*
open_file_call(const std::string& title, bool multiple, const std::string& token)
{
	const DBusFunctions& d = dbus();
	DBusMessage* call =
		d.newMethodCall(kPortal, kPortalPath, "org.freedesktop.portal.FileChooser", "OpenFile");
	if (call == nullptr)
		return nullptr;
	DBusMessageIter args, options;
	d.iterInitAppend(call, &args);
	// No parent window: the chooser opens as a window of its own.
	const char* parent = "";
	const char* text = title.c_str();
	d.appendBasic(&args, DBUS_TYPE_STRING, &parent);
	d.appendBasic(&args, DBUS_TYPE_STRING, &text);
	d.openContainer(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
	const char* handle = token.c_str();
	append_entry(&options, "handle_token", DBUS_TYPE_STRING, "s", &handle);
	// libdbus reads a boolean through a pointer to its own 32-bit type, so the address of a C++
	// bool would not do.
	dbus_bool_t many = multiple ? TRUE : FALSE;
	append_entry(&options, "multiple", DBUS_TYPE_BOOLEAN, "b", &many);
	d.closeContainer(&args, &options);
	return call;
}

// The Response signal's (u response, a{sv} results): the "uris" of the
// results when the response is 0 (the user chose).
void
read_response(DBusMessage* signal, std::vector<std::string>* uris)
{
	const DBusFunctions& d = dbus();
	DBusMessageIter args;
	if (!d.iterInit(signal, &args) || d.argType(&args) != DBUS_TYPE_UINT32)
		return;
	dbus_uint32_t response = 1;
	d.getBasic(&args, &response);
	// A response other than 0 leaves `uris` empty, and portal_open_files() still returns B_OK; the
	// file panel then sends its cancel message.
	if (response != 0 || !d.next(&args) || d.argType(&args) != DBUS_TYPE_ARRAY)
		return;
	DBusMessageIter results;
	d.recurse(&args, &results);
	// At the end of a container the type is DBUS_TYPE_INVALID, which ends this loop and the one
	// over the list.
	for (; d.argType(&results) == DBUS_TYPE_DICT_ENTRY; d.next(&results)) {
		DBusMessageIter entry, variant, list;
		d.recurse(&results, &entry);
		const char* key = "";
		d.getBasic(&entry, &key);
		// The entry's iterator starts at the key, and next() moves it on to the value. The type is
		// checked before recursing, because the answer comes from another process.
		if (strcmp(key, "uris") != 0 || !d.next(&entry) || d.argType(&entry) != DBUS_TYPE_VARIANT)
			continue;
		d.recurse(&entry, &variant);
		if (d.argType(&variant) != DBUS_TYPE_ARRAY)
			continue;
		d.recurse(&variant, &list);
		for (; d.argType(&list) == DBUS_TYPE_STRING; d.next(&list)) {
			const char* uri = "";
			d.getBasic(&list, &uri);
			// Copied, because the characters belong to the message, which the caller unrefs.
			uris->push_back(uri);
		}
	}
}

// The request's object path as the portal makes it from the caller's
// unique name (":1.42" becomes "1_42") and the token.
std::string
request_path(const char* uniqueName, const std::string& token)
{
	std::string sender = uniqueName != nullptr && uniqueName[0] == ':' ? uniqueName + 1 : "";
	for (char& c : sender) {
		if (c == '.')
			c = '_';
	}
	// For ":1.42" and "cindral3" this gives
	// "/org/freedesktop/portal/desktop/request/1_42/cindral3".
	return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// The session bus the environment names now: libdbus reads the variable
// once per process, which would keep a bus that has gone.
DBusConnection*
session_bus()
{
	const DBusFunctions& d = dbus();
	DBusError error;
	d.errorInit(&error);
	const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
	DBusConnection* bus = nullptr;
	if (address == nullptr || address[0] == '\0') {
		// With no address set, libdbus finds the bus itself and registers the connection.
		bus = d.busGetPrivate(DBUS_BUS_SESSION, &error);
	} else if ((bus = d.openPrivate(address, &error)) != nullptr && !d.busRegister(bus, &error)) {
		// A private connection has to be closed by its owner before the last reference is dropped.
		d.close(bus);
		d.connectionUnref(bus);
		bus = nullptr;
	}
	d.errorFree(&error);
	return bus;
}

} // namespace

// Blocks until the user has answered, so it belongs in a thread of its own. B_OK with no uris
// means that nothing was chosen; B_UNSUPPORTED that libdbus or the session bus is not to be had;
// B_NAME_NOT_FOUND that the portal gave no usable reply or the bus went away. Each call has its
// own connection, so requests running side by side do not take each other's messages.
status_t
portal_open_files(const std::string& title, bool multiple, std::vector<std::string>* uris)
{
	uris->clear();
	const DBusFunctions& d = dbus();
	if (!d.complete)
		return B_UNSUPPORTED;
	DBusConnection* bus = session_bus();
	if (bus == nullptr)
		return B_UNSUPPORTED;
	// By default libdbus ends the whole process when a bus connection is lost.
	d.setExitOnDisconnect(bus, FALSE);

	// Atomic, because several choosers may be open at once, each in its own thread, and each needs
	// a token of its own.
	static std::atomic<int> sRequests {0};
	std::string token = "cindral" + std::to_string(++sRequests);
	std::string expected = request_path(d.uniqueName(bus), token);
	// Subscribed before asking, so that no answer can come first. Older
	// portals pick a path of their own, which the reply names.
	std::string match = std::string("type='signal',interface='") + kRequest + "',member='Response'";
	DBusError error;
	d.errorInit(&error);
	// Given an error to fill in, libdbus waits for the bus to confirm the match, so the
	// subscription stands before the call goes out.
	d.addMatch(bus, match.c_str(), &error);
	d.errorFree(&error);

	// Stays a failure until a reply with an object path has come.
	status_t status = B_NAME_NOT_FOUND;
	DBusMessage* call = open_file_call(title, multiple, token);
	DBusMessage* reply = nullptr;
	if (call != nullptr) {
		d.errorInit(&error);
		// Long enough for a portal that the bus starts on demand.
		reply = d.sendWithReplyAndBlock(bus, call, 30000, &error);
		d.errorFree(&error);
		d.messageUnref(call);
	}
	std::string returned;
	if (reply != nullptr) {
		DBusMessageIter args;
		if (d.iterInit(reply, &args) && d.argType(&args) == DBUS_TYPE_OBJECT_PATH) {
			const char* path = "";
			d.getBasic(&args, &path);
			// Copied before the reply that holds the characters is released.
			returned = path;
			status = B_OK;
		}
		d.messageUnref(reply);
	}
	// The user may take any time to choose: only a bus that goes ends the wait.
	bool answered = false;
	while (status == B_OK && !answered) {
		// Waits up to a second for traffic. Running out of time still returns true and goes round
		// again; false means that the connection is gone.
		if (!d.readWrite(bus, 1000)) {
			status = B_NAME_NOT_FOUND;
			break;
		}
		// Empties the queue, which may already hold a Response that came in during the blocking
		// call. Each popped message is ours to unref, including those after the answer.
		while (DBusMessage* message = d.popMessage(bus)) {
			const char* path = d.messagePath(message);
			// The match rule names no path, so the signal's path is what ties it to this request:
			// either the one worked out beforehand or the one the portal returned.
			if (!answered && d.isSignal(message, kRequest, "Response") && path != nullptr
				&& (expected == path || returned == path)) {
				read_response(message, uris);
				answered = true;
			}
			d.messageUnref(message);
		}
	}
	d.close(bus);
	d.connectionUnref(bus);
	return status;
}

} // namespace cindral
