// The running instance's side of single launch: a thread that takes later
// starts' requests from the socket, and a handler in the application's
// looper that runs them through the application's normal dispatch.
#ifndef LAUNCH_LISTENER_H
#define LAUNCH_LISTENER_H

#include <Handler.h>
#include <Message.h>

#include <map>
#include <string>
#include <mutex>
#include <thread>

class BLooper;
class BWindow;

class LaunchListener : public BHandler {
public:
	// Takes over a listening socket.
	LaunchListener(int listenFd);
	virtual ~LaunchListener();

	// Joins `looper`'s handlers and starts taking requests. Call it after
	// the launch's own messages are queued.
	status_t Start(BLooper* looper);
	// Stops taking requests and refuses every one not taken yet, so that
	// its start runs it itself. Call it once the looper has stopped
	// dispatching; it leaves the looper.
	void Stop();

	virtual void MessageReceived(BMessage* message);

	// Requests taken off the socket that have no answer yet.
	int32 CountWaiting() const;

private:
	struct Connection;

	void _Work();
	void _AcceptAll();
	void _TurnAway();
	// The bytes held for requests still coming in.
	size_t _Buffered() const;
	Connection* _Largest();
	void _Read(Connection& connection);
	void _Received(Connection& connection);
	void _Post(Connection& connection);
	void _Answer(Connection& connection, char answer);
	void _Settle(BMessage* message);
	void _Deliver(BMessage* message);
	// Asks the start whether the instance may run its next file.
	bool _MayRun(int fd);
	bool _Say(int fd, char byte);
	void _ActivateWindows(const std::string& token, const std::string& startupId);
	static bool _LockSoon(BWindow* window);

	mutable std::mutex fLock;
	std::map<int32, Connection> fConnections;
	int32 fNextId;
	bool fSettled;
	bool fStopped;
	int fListenFd;
	// Kept open for the moment no other descriptor is left (_TurnAway).
	int fSpareFd;
	int64 fAcceptPausedUntil;
	int fWake[2];
	BLooper* fTarget;
	std::thread fThread;
};

#endif
