// The accessibility kit's one question to D-Bus, through the system's
// libdbus-1 taken with dlopen; the build uses its headers only.
#include "AccessibleBus.h"

#include <dbus/dbus.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace cindral {

template <typename Function>
static bool
take(void* library, const char* name, Function* function)
{
	*function = reinterpret_cast<Function>(dlsym(library, name));
	return *function != nullptr;
}

// NameHasOwner rather than the bus launcher's GetAddress: asking for the
// address would start the launcher where the session could activate it,
// and a session without a screen reader's bus should stay without one.
static bool
session_bus_has_a11y_bus()
{
	void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
	if (library == nullptr)
		return false;
	void (*errorInit)(DBusError*);
	void (*errorFree)(DBusError*);
	DBusConnection* (*busGetPrivate)(DBusBusType, DBusError*);
	dbus_bool_t (*nameHasOwner)(DBusConnection*, const char*, DBusError*);
	void (*closeConnection)(DBusConnection*);
	void (*unrefConnection)(DBusConnection*);
	void (*setExitOnDisconnect)(DBusConnection*, dbus_bool_t);
	bool complete = take(library, "dbus_error_init", &errorInit)
		&& take(library, "dbus_error_free", &errorFree)
		&& take(library, "dbus_bus_get_private", &busGetPrivate)
		&& take(library, "dbus_bus_name_has_owner", &nameHasOwner)
		&& take(library, "dbus_connection_close", &closeConnection)
		&& take(library, "dbus_connection_unref", &unrefConnection)
		&& take(library, "dbus_connection_set_exit_on_disconnect", &setExitOnDisconnect);
	if (!complete)
		return false;
	DBusError error;
	errorInit(&error);
	DBusConnection* connection = busGetPrivate(DBUS_BUS_SESSION, &error);
	bool owned = false;
	if (connection != nullptr) {
		setExitOnDisconnect(connection, FALSE);
		owned = nameHasOwner(connection, "org.a11y.Bus", &error);
		closeConnection(connection);
		unrefConnection(connection);
	}
	errorFree(&error);
	// libdbus stays: unloading a library that made threads' keys is unsafe,
	// and the bridge loads it again at once.
	return owned;
}

bool
accessibility_bus_present()
{
	// The switch GTK and Qt programs honour too.
	const char* off = getenv("NO_AT_BRIDGE");
	if (off != nullptr && strcmp(off, "1") == 0)
		return false;
	const char* address = getenv("AT_SPI_BUS_ADDRESS");
	if (address != nullptr && address[0] != '\0')
		return true;
	const char* session = getenv("DBUS_SESSION_BUS_ADDRESS");
	if (session == nullptr || session[0] == '\0') {
		// libdbus's own fall-back, the user's bus socket; never an
		// autolaunched bus.
		const char* runtime = getenv("XDG_RUNTIME_DIR");
		if (runtime == nullptr || runtime[0] == '\0')
			return false;
		std::string socket = std::string(runtime) + "/bus";
		if (access(socket.c_str(), F_OK) != 0)
			return false;
	}
	return session_bus_has_a11y_bus();
}

} // namespace cindral
