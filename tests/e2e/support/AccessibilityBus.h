// A desktop's accessibility bus for one test: a session bus of its own
// with at-spi-bus-launcher on it, and tools/atspi_probe.py to read and
// drive a program through it as a screen reader does.
#ifndef ACCESSIBILITY_BUS_H
#define ACCESSIBILITY_BUS_H

#include "ChildProcess.h"
#include "SessionBus.h"

#include <string>
#include <vector>

class AccessibilityBus {
public:
	// Starts both buses in `folder`; InitCheck() tells whether they run.
	// With `session`, they and the probe run as its account, in a folder
	// the account may write in.
	explicit AccessibilityBus(const std::string& folder, const WaylandSession* session = nullptr);
	~AccessibilityBus();

	bool
	InitCheck() const
	{
		return fReady;
	}
	// For DBUS_SESSION_BUS_ADDRESS of the program and the probe.
	const std::string&
	Address() const
	{
		return fSession.Address();
	}

	// The probe's output for `args` (after the application's name, "Cindral");
	// `status` gets its exit status (3: not on the bus).
	std::string Probe(const std::vector<std::string>& args, int* status = nullptr) const;
	// Several commands asked by one probe: each one's output, and its exit
	// status in `statuses`; fewer outputs than commands when the probe failed.
	std::vector<std::string> ProbeEach(const std::vector<std::vector<std::string>>& commands,
		std::vector<int>* statuses = nullptr) const;
	// Starts the probe's listener writing events to `path`; true once it listens.
	bool Listen(const std::string& path);

	// What the tests need: "" when all is installed.
	static std::string MissingTools();

private:
	std::vector<std::string> _ProbeCommand(const std::vector<std::string>& args) const;

	const WaylandSession* fAs;
	std::string fProbe;
	std::string fFolder;
	SessionBus fSession;
	ChildProcess fLauncher;
	ChildProcess fListener;
	bool fReady;
};

#endif
