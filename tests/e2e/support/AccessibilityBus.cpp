#include "AccessibilityBus.h"

#include "Eventually.h"

#include <sys/stat.h>

static const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";

static std::string
probe_path()
{
	return std::string(CINDRAL_E2E_TOOLS_DIR) + "/atspi_probe.py";
}

AccessibilityBus::AccessibilityBus(const std::string& folder)
	: fFolder(folder),
	  fSession(folder),
	  fReady(false)
{
	if (!fSession.InitCheck())
		return;
	Environment env;
	env.set["DBUS_SESSION_BUS_ADDRESS"] = fSession.Address();
	env.unset = {"DISPLAY", "AT_SPI_BUS_ADDRESS"};
	if (!fLauncher.Start({kLauncher, "--launch-immediately"}, env, "", folder + "/launcher-stderr"))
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

std::string
AccessibilityBus::Probe(const std::vector<std::string>& args, int* status) const
{
	std::vector<std::string> argv = {"/usr/bin/python3", probe_path(), "Cindral"};
	argv.insert(argv.end(), args.begin(), args.end());
	Environment env;
	env.set["DBUS_SESSION_BUS_ADDRESS"] = fSession.Address();
	env.unset = {"DISPLAY", "AT_SPI_BUS_ADDRESS"};
	return ChildProcess::Output(argv, env, kHangMs, status);
}

bool
AccessibilityBus::Listen(const std::string& path)
{
	Environment env;
	env.set["DBUS_SESSION_BUS_ADDRESS"] = fSession.Address();
	env.unset = {"DISPLAY", "AT_SPI_BUS_ADDRESS"};
	struct stat st;
	return fListener.Start({"/usr/bin/python3", probe_path(), "Cindral", "listen", path}, env, "",
			   fFolder + "/listener-stderr")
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
	ChildProcess::Output({"/usr/bin/python3", "-c", "import pyatspi"}, {}, kHangMs, &status);
	if (status != 0)
		missing += " python3-pyatspi";
	return missing;
}
