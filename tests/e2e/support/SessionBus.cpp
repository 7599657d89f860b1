#include "SessionBus.h"

#include "Eventually.h"
#include "TempFolder.h"
#include "WaylandSession.h"

#include <sys/stat.h>

namespace {

bool
exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

} // namespace

SessionBus::SessionBus(const std::string& folder, const WaylandSession* session)
	: fFolder(folder),
	  fAddress("unix:path=" + folder + "/bus"),
	  fReady(false)
{
	std::vector<std::string> argv = {"dbus-daemon", "--session", "--nofork", "--address=" + fAddress};
	// The wait also ends when the daemon dies, so a failed start shows at once instead of after
	// the whole time-out; the last Running() tells the two endings apart.
	fReady = (session != nullptr ? session->Start(&fDaemon, argv) : fDaemon.Start(argv))
		&& Eventually([&] { return exists(fFolder + "/bus") || !fDaemon.Running(); })
		&& fDaemon.Running();
}

bool
SessionBus::StartPortal(const std::vector<std::string>& answer)
{
	std::vector<std::string> argv = {"/usr/bin/python3",
		std::string(CINDRAL_E2E_TOOLS_DIR) + "/portal_standin.py", fFolder + "/portal-ready",
		fFolder + "/portal-log"};
	argv.insert(argv.end(), answer.begin(), answer.end());
	Environment env;
	env.set["DBUS_SESSION_BUS_ADDRESS"] = fAddress;
	return fPortal.Start(argv, env, "", fFolder + "/portal-stderr")
		&& Eventually([&] { return exists(fFolder + "/portal-ready") || !fPortal.Running(); })
		&& fPortal.Running();
}

std::string
SessionBus::PortalLog() const
{
	return ReadWholeFile(fFolder + "/portal-log");
}

std::string
SessionBus::MissingTools()
{
	std::string missing = MissingPrograms({"dbus-daemon"});
	int status = -1;
	ChildProcess::Output({"/usr/bin/python3", "-c", "import dbus, gi"}, {}, kHangMs, &status);
	if (status != 0)
		missing += " python3-dbus python3-gi";
	return missing;
}
