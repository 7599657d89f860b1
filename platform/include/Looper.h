// BLooper: a message queue worked off by a thread of its own, started by
// Run(). The looper's lock is held around every message it dispatches.
#ifndef _LOOPER_H
#define _LOOPER_H

#include <Handler.h>
#include <Message.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class BLooper : public BHandler {
public:
	BLooper(const char* name = NULL);
	virtual ~BLooper();

	// Posting copies the message; the looper owns the copy.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = NULL);
	status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = NULL);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	BMessage*
	CurrentMessage() const
	{
		return fCurrentMessage;
	}
	// Whether messages are queued behind the one in hand.
	bool IsMessageWaiting() const;

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32
	CountHandlers() const
	{
		return (int32)fHandlers.size();
	}
	BHandler*
	PreferredHandler() const
	{
		return fPreferred;
	}
	void
	SetPreferredHandler(BHandler* handler)
	{
		fPreferred = handler;
	}

	// Starts the looper's thread; returns its id.
	virtual thread_id Run();
	// Ends the loop and deletes the looper. Called with the looper locked,
	// from its own thread or from another one (which then waits for the
	// looper's thread to finish); a looper that never ran is deleted at once.
	virtual void Quit();
	virtual bool QuitRequested();

	bool Lock();
	void Unlock();
	status_t LockWithTimeout(bigtime_t timeout);
	bool IsLocked() const;
	thread_id
	Thread() const
	{
		return fThreadId;
	}
	bool
	IsRunning() const
	{
		return fRunning;
	}
	// Kit-internal: the loop has been told to end.
	bool
	_IsQuitting() const
	{
		return _Quitting();
	}
	// Kit-internal, for BMessenger: a number no other looper of the process
	// has had, and a lock taken only while the looper with that number is
	// still there (false once it has gone).
	uint64
	_Serial() const
	{
		return fSerial;
	}
	static bool _LockIfAlive(BLooper* looper, uint64 serial);
	// Kit-internal: dispatches `message`, which the caller owns, as the
	// current message from inside the handling of another one.
	void _DispatchNested(BMessage* message, BHandler* handler);

protected:
	// The loop itself: takes messages until Quit. BApplication runs it in
	// the thread that calls its Run().
	void _Loop();
	// Asks the loop to end after the message in hand.
	void _StopLoop();
	bool _Quitting() const;
	// Releases every lock the calling thread holds; returns how many.
	int32 _UnlockFully();

private:
	static void _ThreadEntry(BLooper* looper);
	// Waits until a message is queued; false once the loop is to end.
	bool _WaitForMessage();
	// The next message, or NULL when there is none or the loop is to end.
	BMessage* _TakeMessage();
	// Takes the looper off the list of live ones, with its lock held, so
	// that nobody can lock it through a messenger any more.
	void _Forget();

	std::deque<BMessage*> fQueue;
	mutable std::mutex fQueueLock;
	std::condition_variable fQueueChanged;
	bool fQuitting;

	std::recursive_timed_mutex fLock;
	mutable std::mutex fOwnerLock;
	std::thread::id fOwner;
	int32 fLockCount;

	uint64 fSerial;
	std::thread fThread;
	std::thread::id fLoopThread;
	thread_id fThreadId;
	bool fRunning;
	bool fDeletedByQuitter;

	std::vector<BHandler*> fHandlers;
	BHandler* fPreferred;
	BMessage* fCurrentMessage;
	bool fCurrentDetached;
};

#endif
