/*
 * Runs an accessibility bus on a session bus of its own and questions it through a Python probe.
 * The constructor starts the launcher and has the probe wait for the bus before it sets fReady.
 * Launcher, probe and listener run through the WaylandSession when one is given, and otherwise as
 * direct children. Probe, ProbeEach and Listen share one command line, which ties them to the same
 * bus.
 */
#include "AccessibilityBus.h"

#include "Eventually.h"
#include "WaylandSession.h"

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

static const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";

static std::string
probe_path()
{
	return std::string(CINDRAL_E2E_TOOLS_DIR) + "/atspi_probe.py";
}

AccessibilityBus::AccessibilityBus(const std::string& folder, const WaylandSession* session)
	: fAs(session),
	  fProbe(session != nullptr ? session->Install(probe_path()) : probe_path()),
	  fFolder(folder),
	  fSession(folder, session),
	  fReady(false)
{
	if (!fSession.InitCheck() || fProbe.empty())
		return;
	Environment env;
	env.set["DBUS_SESSION_BUS_ADDRESS"] = fSession.Address();
	// Inherited values could lead to the accessibility bus of the desktop the tests run on.
	env.unset = {"DISPLAY", "AT_SPI_BUS_ADDRESS"};
	std::vector<std::string> argv = {kLauncher, "--launch-immediately"};
	std::string errors = folder + "/launcher-stderr";
	if (!(fAs != nullptr ? fAs->Start(&fLauncher, argv, env, "", errors)
						 : fLauncher.Start(argv, env, "", errors)))
		return;
	int status = -1;
	Probe({"wait-bus"}, &status);
	fReady = status == 0 && fLauncher.Running();
}

AccessibilityBus::~AccessibilityBus()
{
	fListener.Stop();
	fLauncher.Stop();
}

// The probe on this bus; as the session's account, its environment is
// the session's with the bus's address.
std::vector<std::string>
AccessibilityBus::_ProbeCommand(const std::vector<std::string>& args) const
{
	// The environment travels in the command itself, through env, because fAs->Run is given none.
	std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "AT_SPI_BUS_ADDRESS",
		"DBUS_SESSION_BUS_ADDRESS=" + fSession.Address(), "/usr/bin/python3", fProbe, "Cindral"};
	argv.insert(argv.end(), args.begin(), args.end());
	return argv;
}

std::string
AccessibilityBus::Probe(const std::vector<std::string>& args, int* status) const
{
	if (fAs != nullptr)
		return fAs->Run(_ProbeCommand(args), status, kHangMs);
	return ChildProcess::Output(_ProbeCommand(args), {}, kHangMs, status);
}

std::vector<std::string>
AccessibilityBus::ProbeEach(
	const std::vector<std::vector<std::string>>& commands, std::vector<int>* statuses) const
{
	std::vector<std::string> args;
	for (const std::vector<std::string>& command : commands) {
		// The commands {a} and {b, c} become a --then b c, run by one probe process.
		if (!args.empty())
			args.push_back("--then");
		args.insert(args.end(), command.begin(), command.end());
	}
	std::istringstream lines(Probe(args));
	std::vector<std::string> outputs;
	std::string output;
	for (std::string line; std::getline(lines, line);) {
		// A line starting with --end closes one command's output, and its number, after six
		// characters, is the exit status: the lines x and --end 0 give the output x and status 0.
		if (line.rfind("--end ", 0) != 0) {
			output += line + "\n";
			continue;
		}
		outputs.push_back(output);
		output.clear();
		if (statuses != nullptr)
			statuses->push_back(atoi(line.c_str() + 6));
	}
	// Text after the last --end is dropped, so a probe that stops early yields fewer outputs than
	// commands.
	return outputs;
}

bool
AccessibilityBus::Listen(const std::string& path)
{
	struct stat st;
	std::vector<std::string> argv = _ProbeCommand({"listen", path});
	std::string errors = fFolder + "/listener-stderr";
	// The wait also ends when the listener dies, so the last check tells a ready listener from a
	// dead one.
	return (fAs != nullptr ? fAs->Start(&fListener, argv, {}, "", errors)
						   : fListener.Start(argv, {}, "", errors))
		&& Eventually([&] { return stat((path + ".ready").c_str(), &st) == 0 || !fListener.Running(); })
		&& fListener.Running();
}

std::string
AccessibilityBus::MissingTools()
{
	std::string missing = SessionBus::MissingTools();
	struct stat st;
	if (stat(kLauncher, &st) != 0)
		missing += " at-spi2-core";
	int status = -1;
	// This is the interpreter the probe runs under; another Python having the module would not
	// help.
	ChildProcess::Output({"/usr/bin/python3", "-c", "import pyatspi"}, {}, kHangMs, &status);
	if (status != 0)
		missing += " python3-pyatspi";
	return missing;
}
