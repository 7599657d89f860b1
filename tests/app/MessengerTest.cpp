// Messengers locking their target: a live looper is locked once the message
// in hand is done, one that has gone is not touched, nor is a new looper that
// took a gone one's place.
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include "Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const uint32 kHold = 0x686F6C64; // 'hold'

// Holds its lock in a message until the test lets go; says when it is gone.
class GateLooper : public BLooper {
public:
	GateLooper(std::atomic<bool>* deleted, std::shared_future<void> gate = {})
		: fDeleted(deleted),
		  fGate(gate)
	{
	}
	~GateLooper() override { *fDeleted = true; }

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what != kHold) {
			BLooper::MessageReceived(message);
			return;
		}
		fHolding.set_value();
		fGate.wait();
		Note("message done");
	}

	void
	Note(const std::string& entry)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fNotes.push_back(entry);
	}
	std::vector<std::string>
	Notes()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fNotes;
	}
	std::future<void>
	Holding()
	{
		return fHolding.get_future();
	}

private:
	std::atomic<bool>* fDeleted;
	std::shared_future<void> fGate;
	std::promise<void> fHolding;
	std::mutex fLock;
	std::vector<std::string> fNotes;
};

bool
WaitUntil(const std::atomic<bool>& flag)
{
	return Eventually([&] { return flag.load(); });
}

} // namespace

TEST(MessengerTest, LockTargetWaitsForTheMessageInHandThenHoldsTheLock)
{
	std::atomic<bool> deleted(false);
	std::promise<void> open;
	GateLooper* looper = new GateLooper(&deleted, open.get_future().share());
	std::future<void> holding = looper->Holding();
	looper->Run();
	looper->PostMessage(kHold);
	holding.wait();

	BMessenger messenger(looper);
	std::future<bool> locked = std::async(std::launch::async, [&] {
		bool got = messenger.LockTarget();
		bool mine = looper->IsLocked();
		looper->Note("locked by messenger");
		if (got)
			looper->Unlock();
		return got && mine;
	});
	open.set_value();
	EXPECT_TRUE(locked.get());
	EXPECT_EQ(looper->Notes(), (std::vector<std::string> {"message done", "locked by messenger"}));

	looper->Lock();
	looper->Quit();
	EXPECT_TRUE(deleted);
}

TEST(MessengerTest, LockTargetIsFalseOnceTheLooperHasGone)
{
	struct Case {
		const char* how;
		bool run; // quits from its own thread, else never ran
	};
	const Case kCases[] = {
		{"quit from its own thread", true},
		{"never ran", false},
	};
	for (const Case& c : kCases) {
		SCOPED_TRACE(c.how);
		std::atomic<bool> deleted(false);
		GateLooper* looper = new GateLooper(&deleted);
		BMessenger messenger(looper);
		BMessenger copy;
		copy = messenger;
		if (c.run) {
			looper->Run();
			looper->PostMessage(B_QUIT_REQUESTED);
		} else {
			looper->Lock();
			looper->Quit();
		}
		ASSERT_TRUE(WaitUntil(deleted));
		EXPECT_FALSE(messenger.LockTarget());
		EXPECT_FALSE(BMessenger(copy).LockTarget());

		// The allocator is apt to hand the gone looper's memory to the
		// next one; the old messenger still does not reach it.
		std::atomic<bool> nextDeleted(false);
		GateLooper* next = new GateLooper(&nextDeleted);
		EXPECT_FALSE(messenger.LockTarget());
		BMessenger nextMessenger(next);
		ASSERT_TRUE(nextMessenger.LockTarget());
		EXPECT_TRUE(next->IsLocked());
		next->Quit();
		EXPECT_TRUE(nextDeleted);
	}
}

TEST(MessengerTest, LockTargetIsFalseWithoutALooper)
{
	BHandler loose("loose");
	status_t status = B_OK;
	BMessenger toLoose(&loose, NULL, &status);
	EXPECT_NE(status, B_OK);
	EXPECT_FALSE(toLoose.LockTarget());
	EXPECT_FALSE(BMessenger().LockTarget());
}
