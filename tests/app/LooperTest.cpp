// Loopers on their own threads: order of delivery, targets, the handler
// chain, the lock held around each message, and quitting from either side.
#include <Looper.h>
#include <Message.h>

#include "Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Collects what reached it, and lets a test wait for a count.
class Recorder {
public:
	void
	Add(const std::string& entry)
	{
		// Entries come from looper threads as well as from the test's own thread, so the list is
		// touched only under fLock.
		std::lock_guard<std::mutex> guard(fLock);
		fEntries.push_back(entry);
		fChanged.notify_all();
	}

	std::vector<std::string>
	WaitForEntry(const std::string& entry)
	{
		std::unique_lock<std::mutex> guard(fLock);
		// The condition is tested before the first wait, so an entry that came earlier is found at
		// once. After 60 seconds the list is returned as it stands, and the caller's checks fail
		// instead of the test hanging.
		fChanged.wait_for(guard, std::chrono::seconds(60),
			[&] { return std::find(fEntries.begin(), fEntries.end(), entry) != fEntries.end(); });
		return fEntries;
	}

	// Returns once at least `count` entries are in, so the copy may hold more. Tests that compare
	// the whole list therefore also notice unexpected extra entries.
	std::vector<std::string>
	WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> guard(fLock);
		fChanged.wait_for(
			guard, std::chrono::seconds(60), [&] { return fEntries.size() >= count; });
		return fEntries;
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<std::string> fEntries;
};

// With `takes` false the handler records the message and passes it on, so one message can leave an
// entry for each handler along the chain.
class NamedHandler : public BHandler {
public:
	NamedHandler(const char* name, Recorder* recorder, bool takes)
		: BHandler(name),
		  fRecorder(recorder),
		  fTakes(takes)
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		fRecorder->Add(std::string(Name()) + ":" + std::to_string(message->what));
		if (!fTakes)
			BHandler::MessageReceived(message);
	}

private:
	// Not owned; the recorder must outlive the handler.
	Recorder* fRecorder;
	bool fTakes;
};

// Codes of the test's own messages.
static const uint32 kQuitNow = 0x71756974;
static const uint32 kSlow = 0x736C6F77;

// Holds a looper inside a message until the test lets it go, so that the
// test knows the message is in hand without guessing how long that takes.
class Gate {
public:
	void
	Enter()
	{
		std::unique_lock<std::mutex> guard(fLock);
		fEntered = true;
		fChanged.notify_all();
		// Waiting releases fLock, which lets WaitUntilEntered() and Open() get in from the test's
		// thread.
		fChanged.wait_for(guard, std::chrono::seconds(60), [&] { return fOpen; });
	}
	bool
	WaitUntilEntered()
	{
		std::unique_lock<std::mutex> guard(fLock);
		return fChanged.wait_for(guard, std::chrono::seconds(60), [&] { return fEntered; });
	}
	void
	Open()
	{
		std::lock_guard<std::mutex> guard(fLock);
		fOpen = true;
		fChanged.notify_all();
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	// Neither flag goes back to false, so the order of Enter() and WaitUntilEntered() does not
	// matter, and once the gate is open a later Enter() passes straight through.
	bool fEntered = false;
	bool fOpen = false;
};

class TestLooper : public BLooper {
public:
	TestLooper(
		Recorder* recorder, std::atomic<bool>* deleted, bool grantQuit = true, Gate* gate = NULL)
		: BLooper("test"),
		  fRecorder(recorder),
		  fDeleted(deleted),
		  fGrantQuit(grantQuit),
		  fGate(gate)
	{
	}
	// The flag belongs to the test and must outlive the looper, since this write is how the test
	// learns of the deletion.
	~TestLooper() override { *fDeleted = true; }

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kQuitNow) {
			// On the looper's own thread Quit() comes back here, and the object must still exist
			// for the next line to use fRecorder.
			Quit();
			fRecorder->Add("after quit");
			return;
		}
		if (message->what == kSlow && fGate != NULL)
			fGate->Enter();
		// Recorded only after the gate has let go, so a slow message shows up in the list when it
		// is nearly finished, not when it arrives.
		fRecorder->Add(
			"looper:" + std::to_string(message->what) + ":" + (IsLocked() ? "locked" : "unlocked"));
	}

	bool
	QuitRequested() override
	{
		fRecorder->Add("asked");
		return fGrantQuit;
	}

private:
	Recorder* fRecorder;
	std::atomic<bool>* fDeleted;
	bool fGrantQuit;
	Gate* fGate;
};

static bool
WaitUntil(std::atomic<bool>& flag)
{
	return Eventually([&] { return flag.load(); });
}

TEST(LooperTest, DeliversInOrderWithTheLockHeld)
{
	Recorder recorder;
	std::atomic<bool> deleted(false);
	TestLooper* looper = new TestLooper(&recorder, &deleted);
	// These three wait in the queue until Run() starts the thread; the fourth is posted to a
	// running looper and must still come last.
	for (uint32 i = 1; i <= 3; i++)
		looper->PostMessage(i);
	looper->Run();
	looper->PostMessage(4);
	auto seen = recorder.WaitFor(4);
	EXPECT_EQ(seen,
		(std::vector<std::string> {
			"looper:1:locked", "looper:2:locked", "looper:3:locked", "looper:4:locked"}));
	looper->Lock();
	// Quit() needs the lock and takes the looper with it, so no Unlock() follows. Called from
	// another thread it returns only after the deletion, which is why the flag can be checked
	// without waiting.
	looper->Quit();
	EXPECT_TRUE(deleted);
}

TEST(LooperTest, TargetsAndTheHandlerChain)
{
	Recorder recorder;
	std::atomic<bool> deleted(false);
	TestLooper* looper = new TestLooper(&recorder, &deleted);
	NamedHandler inner("inner", &recorder, false);
	NamedHandler outer("outer", &recorder, true);
	looper->AddHandler(&inner);
	looper->AddHandler(&outer);
	// Linking comes after both AddHandler() calls, because a handler can only be chained to one in
	// the same looper.
	inner.SetNextHandler(&outer);
	looper->Run();

	BMessage message(7);
	EXPECT_EQ(looper->PostMessage(&message, &inner), B_OK);
	EXPECT_EQ(looper->PostMessage(8, &outer), B_OK);
	// Message 7 leaves two entries, as inner passes it on to outer, and message 8 leaves one:
	// three in all.
	auto seen = recorder.WaitFor(3);
	EXPECT_EQ(seen, (std::vector<std::string> {"inner:7", "outer:7", "outer:8"}));

	NamedHandler stranger("stranger", &recorder, true);
	EXPECT_EQ(looper->PostMessage(9, &stranger), B_MISMATCHED_VALUES);

	looper->Lock();
	// The handlers live on the test's stack, so they are taken out under the lock while the looper
	// still exists.
	looper->RemoveHandler(&inner);
	looper->RemoveHandler(&outer);
	looper->Quit();
}

TEST(LooperTest, MessagesQueuedForARemovedHandlerNeverReachIt)
{
	Recorder recorder;
	std::atomic<bool> deleted(false);
	TestLooper* looper = new TestLooper(&recorder, &deleted);
	// On the heap, unlike `kept`, so that it can be deleted while messages addressed to it are
	// still queued.
	NamedHandler* removed = new NamedHandler("removed", &recorder, true);
	NamedHandler kept("kept", &recorder, true);
	looper->AddHandler(removed);
	looper->AddHandler(&kept);
	looper->Run();

	// With the lock held the loop cannot take any of them yet; the first
	// one wakes it, and it must then wait for the lock.
	looper->Lock();
	EXPECT_EQ(looper->PostMessage(1, removed), B_OK);
	EXPECT_EQ(looper->PostMessage(2, removed), B_OK);
	EXPECT_EQ(looper->PostMessage(3, &kept), B_OK);
	EXPECT_TRUE(looper->RemoveHandler(removed));
	// Once out, a handler may go at once.
	delete removed;
	EXPECT_EQ(looper->PostMessage(4, &kept), B_OK);
	looper->Unlock();

	// Delivery keeps the order of posting: once the last is in, all are.
	std::vector<std::string> seen = recorder.WaitForEntry("kept:4");
	for (const std::string& entry : seen)
		EXPECT_EQ(entry.rfind("removed:", 0), std::string::npos) << entry;
	EXPECT_EQ(std::count(seen.begin(), seen.end(), "kept:3"), 1);
	EXPECT_EQ(std::count(seen.begin(), seen.end(), "kept:4"), 1);
	looper->Lock();
	looper->RemoveHandler(&kept);
	looper->Quit();
	EXPECT_TRUE(deleted);
}

TEST(LooperTest, LockWaitsForTheMessageInHand)
{
	Recorder recorder;
	std::atomic<bool> deleted(false);
	Gate gate;
	TestLooper* looper = new TestLooper(&recorder, &deleted, true, &gate);
	looper->Run();
	looper->PostMessage(kSlow);
	ASSERT_TRUE(gate.WaitUntilEntered());
	// The timeout is in microseconds, so this tries for 10 ms while the loop holds the lock inside
	// Enter().
	EXPECT_EQ(looper->LockWithTimeout(10000), B_TIMED_OUT);
	gate.Open();
	looper->Lock();
	// Added with the lock held, so it can only follow the slow message's entry, which is written
	// before the loop gives the lock up.
	recorder.Add("locked by test");
	auto seen = recorder.WaitFor(2);
	EXPECT_EQ(seen[0], "looper:" + std::to_string(kSlow) + ":locked");
	EXPECT_EQ(seen[1], "locked by test");
	looper->Quit();
	EXPECT_TRUE(deleted);
}

TEST(LooperTest, QuitFromItsOwnThreadFinishesTheMessageThenDeletes)
{
	Recorder recorder;
	std::atomic<bool> deleted(false);
	TestLooper* looper = new TestLooper(&recorder, &deleted);
	// Both queued before it runs: afterwards the looper may be gone.
	looper->PostMessage(kQuitNow);
	// Never delivered: the quit ahead of it ends the loop, so the list must hold "after quit"
	// alone.
	looper->PostMessage(5);
	looper->Run();
	EXPECT_TRUE(WaitUntil(deleted));
	EXPECT_EQ(recorder.WaitFor(1), std::vector<std::string> {"after quit"});
}

TEST(LooperTest, QuitRequestedDecides)
{
	Recorder recorder;
	std::atomic<bool> refusedDeleted(false), grantedDeleted(false);
	TestLooper* refusing = new TestLooper(&recorder, &refusedDeleted, false);
	refusing->Run();
	refusing->PostMessage(B_QUIT_REQUESTED);
	refusing->PostMessage(1);
	// The two entries are "asked" and message 1, which shows that the loop went on after the
	// refusal.
	recorder.WaitFor(2);
	EXPECT_FALSE(refusedDeleted);
	refusing->Lock();
	refusing->Quit();
	EXPECT_TRUE(refusedDeleted);

	TestLooper* granting = new TestLooper(&recorder, &grantedDeleted, true);
	granting->Run();
	granting->PostMessage(B_QUIT_REQUESTED);
	// The looper deletes itself on its own thread here, so the test waits on the flag and no
	// longer uses the pointer.
	EXPECT_TRUE(WaitUntil(grantedDeleted));
}

TEST(LooperTest, ALooperThatNeverRanIsDeletedAtOnce)
{
	Recorder recorder;
	std::atomic<bool> deleted(false);
	TestLooper* looper = new TestLooper(&recorder, &deleted);
	// Without Run() there is no thread to take this message, and it must not hold up the deletion.
	looper->PostMessage(1);
	looper->Lock();
	looper->Quit();
	EXPECT_TRUE(deleted);
}

namespace {

// Notes what it sees of the message in hand, and answers it twice.
class Answering : public BLooper {
public:
	void
	MessageReceived(BMessage* message) override
	{
		fCurrent = CurrentMessage();
		fWaiting = message->IsSourceWaiting();
		fFirst = message->SendReply(B_REPLY);
		fSecond = message->SendReply(B_REPLY);
	}

	BMessage* fCurrent = nullptr;
	bool fWaiting = false;
	status_t fFirst = B_ERROR;
	status_t fSecond = B_OK;
};

}

// A message dispatched from inside the handling of another is the current
// one while it is handled; the sender that gave it a place for the answer
// hears one reply, and a message nobody waits on cannot be answered.
TEST(LooperTest, ANestedMessageIsCurrentAndItsSenderHearsOneReply)
{
	Answering* looper = new Answering();
	BMessage inner(0x696E6E72); // 'innr'
	BMessage reply;
	inner._SetReplySlot(&reply);
	looper->Lock();
	looper->_DispatchNested(&inner, looper);
	EXPECT_EQ(&inner, looper->fCurrent);
	EXPECT_TRUE(looper->fWaiting);
	EXPECT_EQ(B_OK, looper->fFirst);
	EXPECT_EQ(B_BAD_REPLY, looper->fSecond);
	EXPECT_EQ((uint32)B_REPLY, reply.what);
	EXPECT_EQ(nullptr, looper->CurrentMessage());
	EXPECT_FALSE(inner.IsSourceWaiting());

	// A copy is nobody's to answer.
	inner._SetReplySlot(&reply);
	BMessage copy(inner);
	EXPECT_FALSE(copy.IsSourceWaiting());
	reply.what = 0;
	looper->_DispatchNested(&copy, looper);
	EXPECT_FALSE(looper->fWaiting);
	EXPECT_EQ(B_BAD_REPLY, looper->fFirst);
	EXPECT_EQ(0u, reply.what);
	looper->Quit();
}
