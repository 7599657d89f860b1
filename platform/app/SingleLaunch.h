// Single launch, as BApplication::Run() uses it: a start either becomes
// the instance (it holds the lock file for its whole life and listens on
// the socket) or hands its command line to the instance that runs.
#ifndef SINGLE_LAUNCH_H
#define SINGLE_LAUNCH_H

#include "LaunchPlace.h"

#include <SupportDefs.h>

#include <vector>

class BLooper;
class LaunchListener;

class SingleLaunch {
public:
	enum Outcome {
		kRunHere,    // this start is the instance, or runs on its own
		kHandedOver, // the running instance took this start's command line
		kFailed,     // the instance neither took nor refused it
	};

	SingleLaunch();
	~SingleLaunch();

	// From the running executable's launch flags. Without single or
	// exclusive launch, every start runs on its own.
	void SetTo(const char* signature);
	void SetTo(const LaunchPlace& place, int answerTimeoutMs = kAnswerTimeoutMs);

	Outcome HandOver(int argc, char** argv);
	// The instance starts taking later starts' requests into `looper`.
	void Listen(BLooper* looper);
	// Stops taking requests (refusing the ones not taken), then gives up
	// the socket and the lock.
	void Stop();

	// Holds the lock: this start is the instance.
	bool IsInstance() const { return fLockFd >= 0; }
	LaunchListener* Listener() const { return fListener; }

	// How long a start waits for the instance to take its files before it
	// withdraws them and runs them itself.
	static const int kAnswerTimeoutMs = 5000;

private:
	enum Offer { kTaken, kRefused, kBusy, kNoAnswer };

	Offer _Offer(int fd, const std::vector<char>& request);

	LaunchPlace fPlace;
	status_t fPlaceStatus;
	int fAnswerTimeoutMs;
	int fLockFd;
	int fListenFd;
	LaunchListener* fListener;
};

#endif
