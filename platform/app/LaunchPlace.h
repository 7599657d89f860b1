// Where the instances of one application meet: a socket and a lock file,
// one pair per user, application and display, in a folder only the user
// can enter.
#ifndef LAUNCH_PLACE_H
#define LAUNCH_PLACE_H

#include <SupportDefs.h>

#include <string>

class LaunchPlace {
public:
	LaunchPlace();
	// For a given folder, identity and display (whatever names the
	// display the instance shows its windows and opens terminals on); the
	// kit itself uses ForThisProcess.
	LaunchPlace(
		const std::string& folder, const std::string& identity, const std::string& display = "");

	// The place of the running executable, when its launch flags ask for
	// one instance at a time. B_NAME_NOT_FOUND when they do not (or the
	// executable has no flags), another status when no place could be
	// found; then each start runs on its own.
	static status_t ForThisProcess(const char* signature, LaunchPlace* place);
	// Whether flags read from "BEOS:APP_FLAGS" ask for one instance, and
	// which identity the instances share.
	static bool WantsOneInstance(uint32 flags);

	status_t
	InitCheck() const
	{
		return fStatus;
	}
	const std::string&
	SocketPath() const
	{
		return fSocketPath;
	}
	const std::string&
	LockPath() const
	{
		return fLockPath;
	}
	// After ForThisProcess failed: the folder refused and why, for a user.
	const std::string&
	Problem() const
	{
		return fProblem;
	}

private:
	status_t _SetTo(
		const std::string& folder, const std::string& identity, const std::string& display);

	status_t _Refuse(const std::string& folder, status_t status);

	status_t fStatus;
	std::string fSocketPath;
	std::string fLockPath;
	std::string fProblem;
};

#endif
