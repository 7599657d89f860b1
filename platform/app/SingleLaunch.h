// Single launch, as BApplication::Run() uses it: a start either becomes
// the instance (it holds the lock file for its whole life and listens on
// the socket) or hands its command line to the instance that runs.
#ifndef SINGLE_LAUNCH_H
#define SINGLE_LAUNCH_H

#include "LaunchPlace.h"

#include <SupportDefs.h>

#include <string>
#include <vector>

class BLooper;
class LaunchListener;

class SingleLaunch {
public:
	enum Outcome {
		kRunHere,    // this start runs its files (Arguments() says which)
		kHandedOver, // the running instance dealt with this start's files
	};

	SingleLaunch();
	~SingleLaunch();

	// From the running executable's launch flags. Without single or
	// exclusive launch, every start runs on its own.
	void SetTo(const char* signature);
	void SetTo(const LaunchPlace& place, int answerTimeoutMs = kAnswerTimeoutMs,
		int confirmTimeoutMs = kConfirmTimeoutMs);

	Outcome HandOver(int argc, char** argv);
	// The instance binds the socket and starts taking later starts'
	// requests into `looper`. Until then later starts wait for the lock.
	void Listen(BLooper* looper);
	// Stops taking requests (refusing the ones not taken), then gives up
	// the socket and the lock.
	void Stop();

	// Holds the lock: this start is the instance.
	bool
	IsInstance() const
	{
		return fLockFd >= 0;
	}
	// After kRunHere: the command line to run here, when it is not the
	// start's own (the instance ran some of the files, or gave some back
	// unrun). Empty otherwise.
	const std::vector<std::string>&
	Arguments() const
	{
		return fArguments;
	}
	// A file handed over failed in the instance, or may or may not have
	// run there: the start ends with a non-zero status.
	bool
	Failed() const
	{
		return fFailed;
	}
	// What was said on stderr of each such file, one line each.
	const std::vector<std::string>&
	Report() const
	{
		return fReport;
	}
	LaunchListener*
	Listener() const
	{
		return fListener;
	}

	// How long a start waits for the instance to ask for its next file
	// before it withdraws the rest and runs them itself.
	static const int kAnswerTimeoutMs = 5000;
	// How long it waits, once it said go, to hear that the file ran.
	static const int kConfirmTimeoutMs = 15000;

private:
	enum Offer {
		kTaken,        // every file was dealt with by the instance
		kRefused,      // none was taken; the instance may be quitting
		kBusy,         // none was asked for in time; withdrawn
		kPartly,       // some were; the rest are withdrawn
		kOtherVersion, // the instance speaks another protocol
		kNoRoom,       // the instance has no descriptor left for it
	};

	Offer _Offer(int fd, const std::vector<char>& request, const std::vector<std::string>& files,
		size_t* next);
	void _Unknown(const std::string& file, const char* why);
	// One line on stderr, kept for Report(); the start fails.
	void _Failed(const std::string& line);

	LaunchPlace fPlace;
	status_t fPlaceStatus;
	// What was refused when no place could be found.
	std::string fPlaceProblem;
	int fAnswerTimeoutMs;
	int fConfirmTimeoutMs;
	int fLockFd;
	int fListenFd;
	LaunchListener* fListener;
	std::string fName;
	std::vector<std::string> fArguments;
	// The indexes of the files the instance answered it did not run.
	std::vector<size_t> fGivenBack;
	std::vector<std::string> fReport;
	bool fFailed;
};

#endif
