// Single launch inside one process: an instance with a real looper and a
// real socket in a private folder, later starts in other threads. The
// looper can be held on a gate, so that what a busy or quitting instance
// does is seen deterministically.
#include "LaunchPlace.h"
#include "LaunchListener.h"
#include "LaunchRequest.h"
#include "LaunchSocket.h"
#include "SingleLaunch.h"

#include "TempFolder.h"

#include <Looper.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const uint32 kMsgGate = 0x67617465;   // 'gate'
const uint32 kMsgDrain = 0x6472616E;  // 'dran'

// Records every B_ARGV_RECEIVED it gets; a kMsgGate message holds its
// thread until the gate opens.
class RecordingLooper : public BLooper {
public:
	RecordingLooper() : BLooper("recorder"), fOpen(false) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgGate) {
			std::unique_lock<std::mutex> guard(fMutex);
			fChanged.wait(guard, [this] { return fOpen; });
			return;
		}
		if (message->what == B_ARGV_RECEIVED) {
			std::lock_guard<std::mutex> guard(fMutex);
			fReceived.push_back(*message);
			fChanged.notify_all();
			return;
		}
		BLooper::MessageReceived(message);
	}

	void OpenGate()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fOpen = true;
		fChanged.notify_all();
	}

	// Waits until the looper has worked off what is queued now.
	bool Drain()
	{
		std::promise<void> done;
		auto future = done.get_future();
		fDrained = &done;
		PostMessage(kMsgDrain);
		return future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
	}

	std::vector<BMessage> Received()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fReceived;
	}

	void DispatchMessage(BMessage* message, BHandler* handler) override
	{
		if (message->what == kMsgDrain) {
			fDrained->set_value();
			return;
		}
		BLooper::DispatchMessage(message, handler);
	}

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	bool fOpen;
	std::vector<BMessage> fReceived;
	std::promise<void>* fDrained = nullptr;
};

template<typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 10000)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (!condition()) {
		if (std::chrono::steady_clock::now() > end)
			return false;
		usleep(2000);
	}
	return true;
}

class SingleLaunchTest : public testing::Test {
protected:
	void SetUp() override
	{
		fFolder = fTemp.Sub("launch");
		ASSERT_EQ(mkdir(fFolder.c_str(), 0700), 0);
		fPlace = LaunchPlace(fFolder, "executable:/opt/probe/bin/probe");
		ASSERT_EQ(fPlace.InitCheck(), B_OK);
		fLooper = new RecordingLooper();
	}

	void TearDown() override
	{
		fLooper->OpenGate();
		fInstance.Stop();
		fLooper->Lock();
		fLooper->Quit();
	}

	// Makes fInstance the instance and starts its looper; `gateFirst`
	// holds the looper before the launch can settle.
	void StartInstance(bool gateFirst)
	{
		fInstance.SetTo(fPlace);
		char name[] = "probe";
		char* argv[] = {name, nullptr};
		ASSERT_EQ(fInstance.HandOver(1, argv), SingleLaunch::kRunHere);
		ASSERT_TRUE(fInstance.IsInstance());
		if (gateFirst)
			fLooper->PostMessage(kMsgGate);
		fInstance.Listen(fLooper);
		fLooper->Run();
	}

	// A later start in a thread of its own.
	std::future<SingleLaunch::Outcome> Start(SingleLaunch* start,
		std::vector<std::string> args, int answerTimeoutMs = 10000)
	{
		start->SetTo(fPlace, answerTimeoutMs);
		return std::async(std::launch::async, [start, args]() {
			std::vector<std::string> words = args;
			words.insert(words.begin(), "probe");
			std::vector<char*> argv;
			for (std::string& word : words)
				argv.push_back(&word[0]);
			argv.push_back(nullptr);
			return start->HandOver((int)words.size(), argv.data());
		});
	}

	TempFolder fTemp;
	std::string fFolder;
	LaunchPlace fPlace;
	RecordingLooper* fLooper;
	SingleLaunch fInstance;
};

// Lets other users reach `folder`: search rights on the folders above it
// that lack them, until the test ends.
class OpenPath {
public:
	~OpenPath()
	{
		for (auto& entry : fChanged)
			chmod(entry.first.c_str(), entry.second);
	}

	void Open(std::string folder)
	{
		chmod(folder.c_str(), 0755);
		while (folder.size() > 1) {
			folder = folder.substr(0, folder.rfind('/'));
			if (folder.empty())
				break;
			struct stat st;
			if (stat(folder.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) == 0) {
				fChanged.push_back({folder, st.st_mode & 07777});
				chmod(folder.c_str(), (st.st_mode & 07777) | S_IXOTH);
			}
		}
	}

private:
	std::vector<std::pair<std::string, mode_t>> fChanged;
};

bool Ready(std::future<SingleLaunch::Outcome>& future, int timeoutMs = 15000)
{
	return future.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

}

TEST_F(SingleLaunchTest, FilesAreTakenWithPathsMadeAbsolute)
{
	StartInstance(false);
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	SingleLaunch later;
	auto outcome = Start(&later, {"sub/a.sh", "/x/b.sh", "c d.sh"});
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kHandedOver);
	EXPECT_FALSE(later.IsInstance());

	ASSERT_TRUE(fLooper->Drain());
	std::vector<BMessage> received = fLooper->Received();
	ASSERT_EQ(received.size(), 1u);
	const BMessage& argv = received[0];
	int32 argc = 0;
	EXPECT_EQ(argv.FindInt32("argc", &argc), B_OK);
	EXPECT_EQ(argc, 4);
	std::string base = std::string(cwd) + (std::string(cwd) == "/" ? "" : "/");
	const char* expected[] = {"probe", nullptr, "/x/b.sh", nullptr};
	std::string first = base + "sub/a.sh", third = base + "c d.sh";
	expected[1] = first.c_str();
	expected[3] = third.c_str();
	for (int32 i = 0; i < 4; i++) {
		const char* arg = nullptr;
		ASSERT_EQ(argv.FindString("argv", i, &arg), B_OK);
		EXPECT_STREQ(arg, expected[i]);
	}
	const char* sentCwd = nullptr;
	EXPECT_EQ(argv.FindString("cwd", &sentCwd), B_OK);
	EXPECT_STREQ(sentCwd, cwd);
}

// An instance that has not settled (a start with files that will quit)
// takes nothing; when it stops, the waiting start is refused, becomes the
// instance itself and runs its own files.
TEST_F(SingleLaunchTest, QuittingInstanceRefusesAndLaterStartTakesOver)
{
	StartInstance(true);
	SingleLaunch later;
	auto outcome = Start(&later, {"/x/late.sh"});
	ASSERT_TRUE(WaitFor([this] { return fInstance.Listener()->CountWaiting() == 1; }));
	EXPECT_FALSE(Ready(outcome, 200)) << "answered before the instance settled";

	fInstance.Stop();
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kRunHere);
	EXPECT_TRUE(later.IsInstance());

	fLooper->OpenGate();
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_TRUE(fLooper->Received().empty()) << "a refused file reached the old instance";

	// And it is a working instance: a third start reaches it.
	RecordingLooper* looper = new RecordingLooper();
	later.Listen(looper);
	looper->Run();
	SingleLaunch third;
	third.SetTo(fPlace);
	char name[] = "probe", file[] = "/x/third.sh";
	char* argv[] = {name, file, nullptr};
	EXPECT_EQ(third.HandOver(2, argv), SingleLaunch::kHandedOver);
	ASSERT_TRUE(looper->Drain());
	EXPECT_EQ(looper->Received().size(), 1u);
	later.Stop();
	looper->Lock();
	looper->Quit();
}

// Files already in the queue of an instance that stops before it reaches
// them (its window was closed meanwhile) are refused, not dropped.
TEST_F(SingleLaunchTest, QueuedFilesOfStoppingInstanceAreRefused)
{
	StartInstance(false);
	SingleLaunch warmUp;
	auto first = Start(&warmUp, {});
	ASSERT_TRUE(Ready(first));
	ASSERT_EQ(first.get(), SingleLaunch::kHandedOver);

	fLooper->PostMessage(kMsgGate);
	SingleLaunch later;
	auto outcome = Start(&later, {"/x/queued.sh"});
	ASSERT_TRUE(WaitFor([this] { return fInstance.Listener()->CountWaiting() == 1; }));
	fInstance.Stop();
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kRunHere);
	EXPECT_TRUE(later.IsInstance());

	fLooper->OpenGate();
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_TRUE(fLooper->Received().empty()) << "the refused file ran in the old instance too";
}

TEST(LaunchRequestTest, CommandLineBecomesRequest)
{
	struct {
		std::vector<std::string> args;
		std::string cwd;
		std::vector<std::string> expected;  // argv after the program name
		uint32 what;
	} cases[] = {
		{{}, "/w", {}, LaunchRequest::kActivate},
		{{"a.sh", "/x/b.sh", "sub/c.sh"}, "/w", {"/w/a.sh", "/x/b.sh", "/w/sub/c.sh"},
			B_ARGV_RECEIVED},
		{{"a.sh"}, "/", {"/a.sh"}, B_ARGV_RECEIVED},
		{{"a.sh"}, "/w/", {"/w/a.sh"}, B_ARGV_RECEIVED},
		// The folder could not be read: relative names are left out.
		{{"a.sh", "/x/b.sh"}, "", {"/x/b.sh"}, B_ARGV_RECEIVED},
		{{"a.sh"}, "", {}, B_ARGV_RECEIVED},
	};
	for (const auto& c : cases) {
		std::vector<std::string> words = c.args;
		words.insert(words.begin(), "probe");
		std::vector<char*> argv;
		for (std::string& word : words)
			argv.push_back(&word[0]);
		BMessage request = LaunchRequest::ForCommandLine((int)argv.size(), argv.data(), c.cwd);
		SCOPED_TRACE("cwd " + c.cwd + ", " + std::to_string(c.args.size()) + " arguments");
		EXPECT_EQ(request.what, c.what);
		if (c.what != B_ARGV_RECEIVED)
			continue;
		int32 argc = 0;
		EXPECT_EQ(request.FindInt32("argc", &argc), B_OK);
		EXPECT_EQ(argc, (int32)c.expected.size() + 1);
		for (size_t i = 0; i < c.expected.size(); i++) {
			const char* arg = nullptr;
			ASSERT_EQ(request.FindString("argv", (int32)i + 1, &arg), B_OK);
			EXPECT_EQ(std::string(arg), c.expected[i]);
		}
		std::vector<char> bytes;
		ASSERT_EQ(LaunchRequest::Encode(request, &bytes), B_OK);
		uint32 size;
		ASSERT_EQ(LaunchRequest::DecodeHeader(bytes.data(), &size), B_OK);
		BMessage decoded;
		EXPECT_EQ(LaunchRequest::Decode(bytes.data() + LaunchRequest::kHeaderSize, size, &decoded),
			B_OK);
		EXPECT_EQ(decoded.what, B_ARGV_RECEIVED);
	}
}

// A settled instance whose thread is busy: the start withdraws after its
// time-out and runs the files itself; the instance never runs them.
TEST_F(SingleLaunchTest, BusyInstanceLetsStartWithdraw)
{
	StartInstance(false);
	SingleLaunch warmUp;
	auto first = Start(&warmUp, {});
	ASSERT_TRUE(Ready(first));
	ASSERT_EQ(first.get(), SingleLaunch::kHandedOver);

	fLooper->PostMessage(kMsgGate);
	SingleLaunch later;
	auto outcome = Start(&later, {"/x/slow.sh"}, 300);
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kRunHere);
	EXPECT_FALSE(later.IsInstance()) << "the lock is still the running instance's";

	// A start without files is answered even while the thread is busy.
	SingleLaunch noFiles;
	auto activation = Start(&noFiles, {}, 300);
	ASSERT_TRUE(Ready(activation));
	EXPECT_EQ(activation.get(), SingleLaunch::kHandedOver);

	fLooper->OpenGate();
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_TRUE(fLooper->Received().empty()) << "a withdrawn file ran in the instance";
}

// The socket of a killed instance is still there, but nobody holds the
// lock: the next start replaces it at once.
TEST_F(SingleLaunchTest, StaleSocketIsReplaced)
{
	int stale;
	ASSERT_EQ(LaunchSocket::Listen(fPlace.SocketPath(), &stale), B_OK);
	LaunchSocket::Close(stale);
	struct stat st;
	ASSERT_EQ(stat(fPlace.SocketPath().c_str(), &st), 0);

	auto start = std::chrono::steady_clock::now();
	StartInstance(false);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
	SingleLaunch later;
	auto outcome = Start(&later, {"/x/after.sh"});
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kHandedOver);
}

// Requests that are not ours, or cut short, run nothing; the instance goes
// on taking well-formed ones.
TEST_F(SingleLaunchTest, MalformedRequestsAreDropped)
{
	StartInstance(false);
	std::vector<char> good;
	BMessage wrongCount(B_ARGV_RECEIVED);
	wrongCount.AddInt32("argc", 3);
	wrongCount.AddString("argv", "probe");
	std::vector<char> badCount;
	ASSERT_EQ(LaunchRequest::Encode(wrongCount, &badCount), B_OK);
	std::vector<char> truncated = badCount;
	truncated.resize(truncated.size() - 3);
	std::vector<char> hugeHeader = {'C', 'S', 'L', '1', 0, 0, 0, 0x7f};
	std::vector<char> otherMagic = {'X', 'X', 'X', 'X', 4, 0, 0, 0, 1, 2, 3, 4};
	const std::vector<char>* requests[] = {&badCount, &hugeHeader, &otherMagic, &truncated};
	for (const std::vector<char>* bytes : requests) {
		int fd;
		ASSERT_EQ(LaunchSocket::Connect(fPlace.SocketPath(), &fd), B_OK);
		ASSERT_EQ(LaunchSocket::Send(fd, bytes->data(), bytes->size(), 1000), B_OK);
		if (bytes == &truncated) {
			LaunchSocket::Close(fd);
			continue;
		}
		ASSERT_EQ(LaunchSocket::WaitReadable(fd, 5000), B_OK);
		// Closed without an answer (a reset, when the rest went unread).
		char answer;
		ssize_t got = LaunchSocket::Receive(fd, &answer, 1);
		EXPECT_TRUE(got == 0 || got == B_BAD_PORT_ID) << "answered a bad request: " << got;
		LaunchSocket::Close(fd);
	}
	SingleLaunch later;
	auto outcome = Start(&later, {"/x/fine.sh"});
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kHandedOver);
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_EQ(fLooper->Received().size(), 1u);
}

// Both sides check the user id of the process at the other end. The
// folder is opened up for the test so that another user can reach it.
TEST_F(SingleLaunchTest, PeerOfAnotherUserIsRefused)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to act as another user";
	const uid_t nobody = 65534;

	// Another user connects to our instance.
	StartInstance(false);
	OpenPath openPath;
	openPath.Open(fFolder);
	ASSERT_EQ(chmod(fPlace.SocketPath().c_str(), 0777), 0);
	BMessage request(B_ARGV_RECEIVED);
	request.AddInt32("argc", 2);
	request.AddString("argv", "probe");
	request.AddString("argv", "/x/intruder.sh");
	std::vector<char> bytes;
	ASSERT_EQ(LaunchRequest::Encode(request, &bytes), B_OK);
	std::string socketPath = fPlace.SocketPath();
	pid_t child = fork();
	if (child == 0) {
		if (setgid(nobody) != 0 || setuid(nobody) != 0)
			_exit(10);
		int fd;
		if (LaunchSocket::Connect(socketPath, &fd) != B_OK)
			_exit(11);
		LaunchSocket::Send(fd, bytes.data(), bytes.size(), 1000);
		if (LaunchSocket::WaitReadable(fd, 5000) != B_OK)
			_exit(12);
		char answer;
		ssize_t got = LaunchSocket::Receive(fd, &answer, 1);
		_exit(got == 0 || got == B_BAD_PORT_ID ? 0 : 13);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
		<< "child status " << WEXITSTATUS(status);
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_TRUE(fLooper->Received().empty());
	fInstance.Stop();

	// Our start finds an "instance" of another user: it holds the lock and
	// listens, but gets nothing.
	std::string lockPath = fPlace.LockPath();
	int ready[2];
	ASSERT_EQ(pipe(ready), 0);
	int lockFd;
	ASSERT_EQ(LaunchSocket::OpenLockFile(lockPath, &lockFd), B_OK);
	ASSERT_EQ(fchmod(lockFd, 0666), 0);
	ASSERT_EQ(chmod(fFolder.c_str(), 0777), 0);
	LaunchSocket::Close(lockFd);
	pid_t impostor = fork();
	if (impostor == 0) {
		close(ready[0]);
		if (setgid(nobody) != 0 || setuid(nobody) != 0)
			_exit(10);
		int lock, listener;
		if (LaunchSocket::OpenLockFile(lockPath, &lock) != B_OK || LaunchSocket::TryLock(lock) != B_OK
			|| LaunchSocket::Listen(socketPath, &listener) != B_OK)
			_exit(11);
		if (write(ready[1], "x", 1) != 1)
			_exit(12);
		// Whatever connects must send nothing.
		if (LaunchSocket::WaitReadable(listener, 5000) != B_OK)
			_exit(13);
		int fd;
		if (LaunchSocket::Accept(listener, &fd) != B_OK)
			_exit(14);
		LaunchSocket::WaitReadable(fd, 2000);
		char byte;
		_exit(LaunchSocket::Receive(fd, &byte, 1) <= 0 ? 0 : 15);
	}
	close(ready[1]);
	char byte;
	ASSERT_EQ(read(ready[0], &byte, 1), 1);
	close(ready[0]);
	SingleLaunch later;
	auto outcome = Start(&later, {"/x/mine.sh"});
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kRunHere);
	EXPECT_FALSE(later.IsInstance());
	ASSERT_EQ(waitpid(impostor, &status, 0), impostor);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
		<< "impostor status " << WEXITSTATUS(status);
}

TEST(LaunchPlaceTest, FlagsAndNames)
{
	struct {
		uint32 flags;
		bool one;
	} cases[] = {
		{0x0, true}, {0x1, false}, {0x2, true}, {0x3, false},
		{0x4, true}, {0x8, false}, {0xA, false}, {0x5, false},
	};
	for (const auto& c : cases)
		EXPECT_EQ(LaunchPlace::WantsOneInstance(c.flags), c.one) << "flags " << c.flags;

	LaunchPlace a("/run/user/1", "executable:/usr/bin/cindral");
	LaunchPlace b("/run/user/1", "executable:/opt/cindral/bin/cindral");
	EXPECT_EQ(a.InitCheck(), B_OK);
	EXPECT_NE(a.SocketPath(), b.SocketPath()) << "two installations would share one instance";
	EXPECT_EQ(a.SocketPath(), LaunchPlace("/run/user/1", "executable:/usr/bin/cindral").SocketPath());
	EXPECT_EQ(a.SocketPath().rfind("/run/user/1/cindral-", 0), 0u) << a.SocketPath();
	EXPECT_EQ(LaunchPlace(std::string(120, 'x'), "executable:/a").InitCheck(), B_NAME_TOO_LONG);
}
