// A looper's thread waits on its queue, takes the looper's lock and
// dispatches one message at a time. Quitting from the looper's own thread
// ends the loop after the message in hand, and the thread deletes the
// looper; quitting from another thread wakes the loop, waits for its
// thread to end and deletes the looper there.
#include <Looper.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <unordered_map>

static std::atomic<int32> sNextThreadId(1);

namespace {

// The loopers alive, each with its serial, so that a new looper at the
// address of one that has gone is not taken for it.
struct LiveLoopers {
	std::mutex lock;
	std::unordered_map<const BLooper*, uint64> serials;
	uint64 nextSerial = 1;
};

LiveLoopers&
live_loopers()
{
	static LiveLoopers* loopers = new LiveLoopers; // outlives every looper
	return *loopers;
}

}

BLooper::BLooper(const char* name)
	: BHandler(name),
	  fQuitting(false),
	  fLockCount(0),
	  fThreadId(-1),
	  fRunning(false),
	  fDeletedByQuitter(false),
	  fPreferred(NULL),
	  fCurrentMessage(NULL),
	  fCurrentDetached(false)
{
	_SetLooper(this);
	fHandlers.push_back(this);
	LiveLoopers& live = live_loopers();
	std::lock_guard<std::mutex> guard(live.lock);
	fSerial = live.nextSerial++;
	live.serials[this] = fSerial;
}

BLooper::~BLooper()
{
	// A looper that deletes itself holds its lock to the end (see
	// _ThreadEntry); nobody can be waiting for it by now.
	_Forget();
	_UnlockFully();
	if (fThread.joinable()) {
		if (fThread.get_id() == std::this_thread::get_id())
			fThread.detach();
		else
			fThread.join();
	}
	std::lock_guard<std::mutex> guard(fQueueLock);
	for (BMessage* message : fQueue)
		delete message;
	fQueue.clear();
	for (BHandler* handler : fHandlers) {
		if (handler != this)
			handler->_SetLooper(NULL);
	}
}

status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message, this);
}

status_t
BLooper::PostMessage(BMessage* message)
{
	return PostMessage(message, this);
}

status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return PostMessage(&message, handler, replyTo);
}

status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler*)
{
	if (message == NULL)
		return B_BAD_VALUE;
	if (handler != NULL && handler->Looper() != this)
		return B_MISMATCHED_VALUES;
	BMessage* copy = new BMessage(*message);
	copy->_SetTarget(handler, handler == NULL);
	// Woken under the lock: the message may make the looper quit and its
	// thread delete it, which must not happen before we are done with it.
	std::lock_guard<std::mutex> guard(fQueueLock);
	if (fQuitting) {
		delete copy;
		return B_BAD_PORT_ID;
	}
	fQueue.push_back(copy);
	fQueueChanged.notify_one();
	return B_OK;
}

void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		if (QuitRequested())
			Quit();
		return;
	}
	handler->MessageReceived(message);
}

void
BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

bool
BLooper::IsMessageWaiting() const
{
	std::lock_guard<std::mutex> guard(fQueueLock);
	return !fQueue.empty();
}

void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL || handler->Looper() == this)
		return;
	if (handler->Looper() != NULL)
		handler->Looper()->RemoveHandler(handler);
	handler->_SetLooper(this);
	fHandlers.push_back(handler);
}

bool
BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == NULL || handler == this || handler->Looper() != this)
		return false;
	for (size_t i = 0; i < fHandlers.size(); i++) {
		if (fHandlers[i] == handler) {
			fHandlers.erase(fHandlers.begin() + (long)i);
			break;
		}
	}
	handler->_SetLooper(NULL);
	if (fPreferred == handler)
		fPreferred = NULL;
	// Messages already queued for the handler must not reach it any more.
	std::lock_guard<std::mutex> guard(fQueueLock);
	for (BMessage* message : fQueue) {
		if (message->_Target() == handler)
			message->_SetTarget(NULL, false);
	}
	return true;
}

thread_id
BLooper::Run()
{
	if (fRunning)
		return B_ALREADY_RUNNING;
	// The new thread starts by taking this lock, so a looper that quits on
	// its first message cannot be gone before fThread is set.
	std::lock_guard<std::mutex> guard(fQueueLock);
	try {
		fThread = std::thread(_ThreadEntry, this);
	} catch (const std::system_error&) {
		// The process may start no more threads (RLIMIT_NPROC, memory).
		return B_NO_MORE_THREADS;
	}
	fRunning = true;
	thread_id id = fThreadId = sNextThreadId++;
	return id;
}

void
BLooper::_ThreadEntry(BLooper* looper)
{
	looper->_Loop();
	// Taking the lock first means that whoever holds it (the application
	// asking its windows to quit) is done with us before we go.
	if (!looper->fDeletedByQuitter) {
		looper->Lock();
		delete looper;
	}
}

bool
BLooper::_WaitForMessage()
{
	std::unique_lock<std::mutex> guard(fQueueLock);
	fQueueChanged.wait(guard, [this] { return fQuitting || !fQueue.empty(); });
	return !fQuitting;
}

BMessage*
BLooper::_TakeMessage()
{
	std::lock_guard<std::mutex> guard(fQueueLock);
	if (fQuitting || fQueue.empty())
		return NULL;
	BMessage* message = fQueue.front();
	fQueue.pop_front();
	return message;
}

void
BLooper::_Loop()
{
	{
		std::lock_guard<std::mutex> guard(fQueueLock);
		fLoopThread = std::this_thread::get_id();
	}
	while (_WaitForMessage()) {
		// The message is taken only with the lock held: whoever held it
		// before (removing a handler, say) has had their say about what
		// is queued.
		Lock();
		BMessage* message = _TakeMessage();
		if (message == NULL) {
			Unlock();
			continue;
		}
		BHandler* handler = message->_Target();
		if (handler == NULL)
			handler = message->_UsePreferredTarget() && fPreferred != NULL ? fPreferred : this;
		fCurrentMessage = message;
		fCurrentDetached = false;
		DispatchMessage(message, handler);
		if (!fCurrentDetached)
			delete message;
		fCurrentMessage = NULL;
		fCurrentDetached = false;
		Unlock();
	}
}

void
BLooper::_DispatchNested(BMessage* message, BHandler* handler)
{
	BMessage* outer = fCurrentMessage;
	bool outerDetached = fCurrentDetached;
	fCurrentMessage = message;
	fCurrentDetached = false;
	DispatchMessage(message, handler);
	fCurrentMessage = outer;
	fCurrentDetached = outerDetached;
}

void
BLooper::_StopLoop()
{
	{
		std::lock_guard<std::mutex> guard(fQueueLock);
		fQuitting = true;
	}
	fQueueChanged.notify_all();
}

bool
BLooper::_Quitting() const
{
	std::lock_guard<std::mutex> guard(fQueueLock);
	return fQuitting;
}

void
BLooper::_Forget()
{
	LiveLoopers& live = live_loopers();
	std::lock_guard<std::mutex> guard(live.lock);
	live.serials.erase(this);
}

// A plain try while the list says the looper is there, again and again:
// blocking on the lock of a looper that may go meanwhile would wait on
// memory that is no longer its own.
bool
BLooper::_LockIfAlive(BLooper* looper, uint64 serial)
{
	LiveLoopers& live = live_loopers();
	while (true) {
		{
			std::lock_guard<std::mutex> guard(live.lock);
			auto found = live.serials.find(looper);
			if (found == live.serials.end() || found->second != serial)
				return false;
			if (looper->LockWithTimeout(0) == B_OK)
				return true;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

void
BLooper::Quit()
{
	if (!fRunning) {
		_Forget();
		_UnlockFully();
		delete this;
		return;
	}
	bool fromLoop;
	{
		std::lock_guard<std::mutex> guard(fQueueLock);
		fromLoop = std::this_thread::get_id() == fLoopThread;
	}
	if (fromLoop) {
		// The loop ends after the message in hand; the thread deletes us.
		_StopLoop();
		return;
	}
	fDeletedByQuitter = true;
	_Forget();
	_StopLoop();
	_UnlockFully();
	if (fThread.joinable())
		fThread.join();
	delete this;
}

bool
BLooper::QuitRequested()
{
	return true;
}

bool
BLooper::Lock()
{
	fLock.lock();
	std::lock_guard<std::mutex> guard(fOwnerLock);
	fOwner = std::this_thread::get_id();
	fLockCount++;
	return true;
}

void
BLooper::Unlock()
{
	{
		std::lock_guard<std::mutex> guard(fOwnerLock);
		if (fOwner != std::this_thread::get_id() || fLockCount == 0)
			return;
		if (--fLockCount == 0)
			fOwner = std::thread::id();
	}
	fLock.unlock();
}

status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	// A plain try for no time at all: cheaper, and the form every thread
	// checker follows.
	bool locked =
		timeout <= 0 ? fLock.try_lock() : fLock.try_lock_for(std::chrono::microseconds(timeout));
	if (!locked)
		return B_TIMED_OUT;
	std::lock_guard<std::mutex> guard(fOwnerLock);
	fOwner = std::this_thread::get_id();
	fLockCount++;
	return B_OK;
}

int32
BLooper::_UnlockFully()
{
	int32 count = 0;
	while (IsLocked()) {
		Unlock();
		count++;
	}
	return count;
}

bool
BLooper::IsLocked() const
{
	std::lock_guard<std::mutex> guard(fOwnerLock);
	return fOwner == std::this_thread::get_id() && fLockCount > 0;
}
