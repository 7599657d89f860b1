// Loopers on their own threads: order of delivery, targets, the handler
// chain, the lock held around each message, and quitting from either side.
#include <Looper.h>
#include <Message.h>

#include <gtest/gtest.h>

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
	void Add(const std::string& entry)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fEntries.push_back(entry);
		fChanged.notify_all();
	}

	std::vector<std::string> WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> guard(fLock);
		fChanged.wait_for(guard, std::chrono::seconds(10),
			[&] { return fEntries.size() >= count; });
		return fEntries;
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<std::string> fEntries;
};

class NamedHandler : public BHandler {
public:
	NamedHandler(const char* name, Recorder* recorder, bool takes)
		: BHandler(name), fRecorder(recorder), fTakes(takes) {}

	void MessageReceived(BMessage* message) override
	{
		fRecorder->Add(std::string(Name()) + ":" + std::to_string(message->what));
		if (!fTakes)
			BHandler::MessageReceived(message);
	}

private:
	Recorder* fRecorder;
	bool fTakes;
};

// Codes of the test's own messages.
static const uint32 kQuitNow = 0x71756974;
static const uint32 kSlow = 0x736C6F77;

class TestLooper : public BLooper {
public:
	TestLooper(Recorder* recorder, std::atomic<bool>* deleted, bool grantQuit = true)
		: BLooper("test"), fRecorder(recorder), fDeleted(deleted), fGrantQuit(grantQuit) {}
	~TestLooper() override { *fDeleted = true; }

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kQuitNow) {
			Quit();
			fRecorder->Add("after quit");
			return;
		}
		if (message->what == kSlow)
			std::this_thread::sleep_for(std::chrono::milliseconds(200));
		fRecorder->Add("looper:" + std::to_string(message->what) + ":"
			+ (IsLocked() ? "locked" : "unlocked"));
	}

	bool QuitRequested() override
	{
		fRecorder->Add("asked");
		return fGrantQuit;
	}

private:
	Recorder* fRecorder;
	std::atomic<bool>* fDeleted;
	bool fGrantQuit;
};

static bool WaitUntil(std::atomic<bool>& flag)
{
	for (int i = 0; i < 1000 && !flag; i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	return flag;
}

TEST(LooperTest, DeliversInOrderWithTheLockHeld)
{
	Recorder recorder;
	std::atomic<bool> deleted(false);
	TestLooper* looper = new TestLooper(&recorder, &deleted);
	for (uint32 i = 1; i <= 3; i++)
		looper->PostMessage(i);
	looper->Run();
	looper->PostMessage(4);
	auto seen = recorder.WaitFor(4);
	EXPECT_EQ(seen, (std::vector<std::string>{"looper:1:locked", "looper:2:locked",
		"looper:3:locked", "looper:4:locked"}));
	looper->Lock();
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
	inner.SetNextHandler(&outer);
	looper->Run();

	BMessage message(7);
	EXPECT_EQ(looper->PostMessage(&message, &inner), B_OK);
	EXPECT_EQ(looper->PostMessage(8, &outer), B_OK);
	auto seen = recorder.WaitFor(3);
	EXPECT_EQ(seen, (std::vector<std::string>{"inner:7", "outer:7", "outer:8"}));

	NamedHandler stranger("stranger", &recorder, true);
	EXPECT_EQ(looper->PostMessage(9, &stranger), B_MISMATCHED_VALUES);

	looper->Lock();
	looper->RemoveHandler(&inner);
	looper->RemoveHandler(&outer);
	looper->Quit();
}

TEST(LooperTest, LockWaitsForTheMessageInHand)
{
	Recorder recorder;
	std::atomic<bool> deleted(false);
	TestLooper* looper = new TestLooper(&recorder, &deleted);
	looper->Run();
	looper->PostMessage(kSlow);
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(looper->LockWithTimeout(10000), B_TIMED_OUT);
	looper->Lock();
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
	looper->Run();
	looper->PostMessage(kQuitNow);
	looper->PostMessage(5);
	EXPECT_TRUE(WaitUntil(deleted));
	EXPECT_EQ(recorder.WaitFor(1), std::vector<std::string>{"after quit"});
}

TEST(LooperTest, QuitRequestedDecides)
{
	Recorder recorder;
	std::atomic<bool> refusedDeleted(false), grantedDeleted(false);
	TestLooper* refusing = new TestLooper(&recorder, &refusedDeleted, false);
	refusing->Run();
	refusing->PostMessage(B_QUIT_REQUESTED);
	refusing->PostMessage(1);
	recorder.WaitFor(2);
	EXPECT_FALSE(refusedDeleted);
	refusing->Lock();
	refusing->Quit();
	EXPECT_TRUE(refusedDeleted);

	TestLooper* granting = new TestLooper(&recorder, &grantedDeleted, true);
	granting->Run();
	granting->PostMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(WaitUntil(grantedDeleted));
}

TEST(LooperTest, ALooperThatNeverRanIsDeletedAtOnce)
{
	Recorder recorder;
	std::atomic<bool> deleted(false);
	TestLooper* looper = new TestLooper(&recorder, &deleted);
	looper->PostMessage(1);
	looper->Lock();
	looper->Quit();
	EXPECT_TRUE(deleted);
}
