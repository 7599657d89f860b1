// A D-Bus session bus of one test's own (dbus-daemon on a socket in a
// folder the test gives), with a stand-in of the desktop portal's file
// chooser on it when a test asks: tools/portal_standin.py.
#ifndef SESSION_BUS_H
#define SESSION_BUS_H

#include "ChildProcess.h"

#include <string>
#include <vector>

class WaylandSession;

class SessionBus {
public:
	// Starts the bus; InitCheck() tells whether it runs. With `session`,
	// the bus is its account's (`folder` one the account may write in).
	explicit SessionBus(const std::string& folder, const WaylandSession* session = nullptr);

	bool
	InitCheck() const
	{
		return fReady;
	}
	// For DBUS_SESSION_BUS_ADDRESS.
	const std::string&
	Address() const
	{
		return fAddress;
	}

	// The portal stand-in, answering every OpenFile with `answer`
	// ("--choose" and paths, or "--cancel"); true once it owns its name.
	// Each call it takes is a line of PortalLog().
	bool StartPortal(const std::vector<std::string>& answer);
	std::string PortalLog() const;

	// What the tests need: "" when all is installed.
	static std::string MissingTools();

private:
	std::string fFolder;
	std::string fAddress;
	ChildProcess fDaemon;
	ChildProcess fPortal;
	bool fReady;
};

#endif
