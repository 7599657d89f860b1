// Single launch inside one process: an instance with a real looper and a
// real socket in a private folder, later starts in other threads. The
// looper can be held on a gate, so that what a busy or quitting instance
// does is seen deterministically.
#include "LaunchPlace.h"
#include "LaunchListener.h"
#include "LaunchRequest.h"
#include "LaunchSocket.h"
#include "LaunchToken.h"
#include "SingleLaunch.h"

#include "Eventually.h"
#include "TempFolder.h"

#include <Looper.h>
#include <Terminal.h>

#include <gtest/gtest.h>

#include <string.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const uint32 kMsgGate = 0x67617465;  // 'gate'
const uint32 kMsgDrain = 0x6472616E; // 'dran'

// Records every B_ARGV_RECEIVED it gets; a kMsgGate message holds its
// thread until the gate opens.
class RecordingLooper : public BLooper {
public:
	RecordingLooper()
		: BLooper("recorder"),
		  fOpen(false)
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgGate) {
			std::unique_lock<std::mutex> guard(fMutex);
			fChanged.wait(guard, [this] { return fOpen; });
			return;
		}
		if (message->what == B_ARGV_RECEIVED) {
			std::lock_guard<std::mutex> guard(fMutex);
			fReceived.push_back(*message);
			// A file it cannot run it answers so, as the application does,
			// through the message in hand.
			const char* file = "";
			message->FindString("argv", 1, &file);
			if (strstr(file, "unrunnable") != nullptr && CurrentMessage() == message) {
				BMessage reply(B_REPLY);
				reply.AddInt32("error", B_ENTRY_NOT_FOUND);
				CurrentMessage()->SendReply(&reply);
			}
			// What a command started while the file ran was given, and
			// the process's own environment meanwhile.
			std::string seen = fFolder.Sub("seen");
			std::string command =
				"printf '%s|%s|%s' \"${TERMINAL-(unset)}\" "
				"\"${CINDRAL_TERMINAL-(unset)}\" \"${TMUX-(unset)}\" > '"
				+ seen + "'";
			int status = system(command.c_str());
			fReceived.back().AddString(
				"command", status == 0 ? ReadWholeFile(seen).c_str() : "failed");
			fReceived.back().AddString("terminal", terminal_path().String());
			for (const char* name : {"TERMINAL", "CINDRAL_TERMINAL", "TMUX"}) {
				const char* value = getenv(name);
				fReceived.back().AddString(name, value != nullptr ? value : "(unset)");
			}
			fChanged.notify_all();
			return;
		}
		BLooper::MessageReceived(message);
	}

	void
	OpenGate()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fOpen = true;
		fChanged.notify_all();
	}

	// Waits until the looper has worked off what is queued now.
	bool
	Drain()
	{
		std::promise<void> done;
		auto future = done.get_future();
		fDrained = &done;
		PostMessage(kMsgDrain);
		return future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
	}

	std::vector<BMessage>
	Received()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fReceived;
	}

	void
	DispatchMessage(BMessage* message, BHandler* handler) override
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
	TempFolder fFolder;
};

class SingleLaunchTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		fFolder = fTemp.Sub("launch");
		ASSERT_EQ(mkdir(fFolder.c_str(), 0700), 0);
		fPlace = LaunchPlace(fFolder, "executable:/opt/probe/bin/probe");
		ASSERT_EQ(fPlace.InitCheck(), B_OK);
		fLooper = new RecordingLooper();
	}

	void
	TearDown() override
	{
		fLooper->OpenGate();
		fInstance.Stop();
		fLooper->Lock();
		fLooper->Quit();
	}

	// Makes fInstance the instance and starts its looper; `gateFirst`
	// holds the looper before the launch can settle.
	void
	StartInstance(bool gateFirst)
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
	std::future<SingleLaunch::Outcome>
	Start(SingleLaunch* start, std::vector<std::string> args, int answerTimeoutMs = 10000)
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

	void
	Open(std::string folder)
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

bool
Ready(std::future<SingleLaunch::Outcome>& future, int timeoutMs = 15000)
{
	return future.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

// What a start tells its user on stderr, taken while the object lives, so
// that a test checks the message instead of showing it among its output.
class StartMessages {
public:
	StartMessages() { testing::internal::CaptureStderr(); }
	~StartMessages()
	{
		if (!fTaken)
			Take();
	}
	std::string
	Take()
	{
		fTaken = true;
		return testing::internal::GetCapturedStderr();
	}

private:
	bool fTaken = false;
};

}

// Each file reaches the instance as a launch of its own, in order, its
// path made absolute against the start's folder.
TEST_F(SingleLaunchTest, FilesAreTakenOneByOneWithPathsMadeAbsolute)
{
	StartInstance(false);
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	SingleLaunch later;
	auto outcome = Start(&later, {"a.sh", "/b.sh", "c d.sh"});
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kHandedOver);
	EXPECT_FALSE(later.IsInstance());
	EXPECT_FALSE(later.Failed());

	ASSERT_TRUE(fLooper->Drain());
	std::vector<BMessage> received = fLooper->Received();
	std::string base = std::string(cwd) + (std::string(cwd) == "/" ? "" : "/");
	std::vector<std::string> expected = {base + "a.sh", "/b.sh", base + "c d.sh"};
	ASSERT_EQ(received.size(), expected.size());
	for (size_t i = 0; i < expected.size(); i++) {
		const BMessage& argv = received[i];
		int32 argc = 0;
		EXPECT_EQ(argv.FindInt32("argc", &argc), B_OK);
		EXPECT_EQ(argc, 2);
		const char* arg = nullptr;
		ASSERT_EQ(argv.FindString("argv", 0, &arg), B_OK);
		EXPECT_STREQ(arg, "probe");
		ASSERT_EQ(argv.FindString("argv", 1, &arg), B_OK);
		EXPECT_EQ(std::string(arg), expected[i]);
		const char* sentCwd = nullptr;
		EXPECT_EQ(argv.FindString("cwd", &sentCwd), B_OK);
		EXPECT_STREQ(sentCwd, cwd);
	}
}

// A folder whose path leaves no room in a socket's address for the
// socket's name (a long TMPDIR) still holds the instance's socket, and a
// later start's files reach it; the socket is removed when it stops.
TEST_F(SingleLaunchTest, ASocketInAFolderOfAnyLengthIsReached)
{
	std::string deep = fTemp.Sub("launch");
	while (deep.size() < 300) {
		deep += "/" + std::string(60, 'd');
		ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
	}
	fPlace = LaunchPlace(deep, "executable:/opt/probe/bin/probe");
	ASSERT_EQ(fPlace.InitCheck(), B_OK);
	StartInstance(false);
	struct stat st;
	ASSERT_EQ(stat(fPlace.SocketPath().c_str(), &st), 0);
	EXPECT_TRUE(S_ISSOCK(st.st_mode));

	SingleLaunch later;
	auto outcome = Start(&later, {"/a.sh"});
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kHandedOver);
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_EQ(fLooper->Received().size(), 1u);
	fInstance.Stop();
	EXPECT_NE(stat(fPlace.SocketPath().c_str(), &st), 0);
}

// The files run with the start's TERMINAL, CINDRAL_TERMINAL and TMUX (set
// where the instance has none, unset where it has one): the commands the
// instance starts for them get those, and its own environment never
// changes. Both live in this one process, so the start captures its
// environment first and the instance's is put in place before the looper
// gets to the files.
TEST_F(SingleLaunchTest, FilesRunWithTheStartsEnvironment)
{
	StartInstance(false);
	SingleLaunch warmUp;
	auto first = Start(&warmUp, {});
	ASSERT_TRUE(Ready(first));
	fLooper->PostMessage(kMsgGate);

	setenv("TERMINAL", "start-terminal", 1);
	unsetenv("CINDRAL_TERMINAL");
	setenv("TMUX", "start-tmux", 1);
	SingleLaunch later;
	auto outcome = Start(&later, {"/a.sh", "/b.sh"});
	ASSERT_TRUE(Eventually([this] { return fInstance.Listener()->CountWaiting() == 1; }));
	setenv("TERMINAL", "instance-terminal", 1);
	setenv("CINDRAL_TERMINAL", "instance-adapter", 1);
	unsetenv("TMUX");
	fLooper->OpenGate();
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kHandedOver);

	ASSERT_TRUE(fLooper->Drain());
	std::vector<BMessage> received = fLooper->Received();
	ASSERT_EQ(received.size(), 2u);
	for (const BMessage& message : received) {
		const char* value = nullptr;
		EXPECT_EQ(message.FindString("command", &value), B_OK);
		EXPECT_STREQ(value, "start-terminal|(unset)|start-tmux");
		// Not the instance's adapter: the start has none of its own.
		EXPECT_EQ(message.FindString("terminal", &value), B_OK);
		EXPECT_STRNE(value, "instance-adapter");
		EXPECT_EQ(message.FindString("TERMINAL", &value), B_OK);
		EXPECT_STREQ(value, "instance-terminal");
		EXPECT_EQ(message.FindString("CINDRAL_TERMINAL", &value), B_OK);
		EXPECT_STREQ(value, "instance-adapter");
		EXPECT_EQ(message.FindString("TMUX", &value), B_OK);
		EXPECT_STREQ(value, "(unset)");
	}
	EXPECT_STREQ(getenv("TERMINAL"), "instance-terminal");
	EXPECT_STREQ(getenv("CINDRAL_TERMINAL"), "instance-adapter");
	EXPECT_EQ(getenv("TMUX"), nullptr);
	unsetenv("TERMINAL");
	unsetenv("CINDRAL_TERMINAL");
}

// An instance that has not settled (a start with files that will quit)
// takes nothing; when it stops, the waiting start is refused, becomes the
// instance itself and runs its own files.
TEST_F(SingleLaunchTest, QuittingInstanceRefusesAndLaterStartTakesOver)
{
	StartInstance(true);
	SingleLaunch later;
	auto outcome = Start(&later, {"/late.sh"});
	ASSERT_TRUE(Eventually([this] { return fInstance.Listener()->CountWaiting() == 1; }));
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
	char name[] = "probe", file[] = "/third.sh";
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
	auto outcome = Start(&later, {"/queued.sh"});
	ASSERT_TRUE(Eventually([this] { return fInstance.Listener()->CountWaiting() == 1; }));
	fInstance.Stop();
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kRunHere);
	EXPECT_TRUE(later.IsInstance());

	fLooper->OpenGate();
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_TRUE(fLooper->Received().empty()) << "the refused file ran in the old instance too";
}

namespace {

// The request of a start named "probe" with these arguments.
BMessage
RequestFor(std::vector<std::string> words, const std::string& cwd)
{
	words.insert(words.begin(), "probe");
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back(&word[0]);
	return LaunchRequest::ForCommandLine((int)argv.size(), argv.data(), cwd);
}

} // namespace

// A first argument of the form "--NAME" that names no entry in the start's
// folder is the application's option: it travels verbatim, before each
// file the instance is handed, and never as a file of its own. Named like
// an entry there, it is that file.
TEST(LaunchRequestTest, AnOptionGoesAlongWithEveryFile)
{
	TempFolder folder;
	folder.WriteFile("--kept", "", 0644);
	const std::string cwd = folder.Sub("");
	struct {
		std::vector<std::string> args;
		std::string option; // "" when none
		std::vector<std::string> files;
		uint32 what;
	} cases[] = {
		{{"--settings", "a.sh", "/b.sh"}, "--settings", {cwd + "a.sh", "/b.sh"}, B_ARGV_RECEIVED},
		{{"--settings"}, "", {}, LaunchRequest::kActivate},
		{{"--kept", "a.sh"}, "", {cwd + "--kept", cwd + "a.sh"}, B_ARGV_RECEIVED},
		{{"a.sh", "--settings"}, "", {cwd + "a.sh", cwd + "--settings"}, B_ARGV_RECEIVED},
		{{"-settings", "a.sh"}, "", {cwd + "-settings", cwd + "a.sh"}, B_ARGV_RECEIVED},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.args[0]);
		BMessage request = RequestFor(c.args, cwd);
		EXPECT_EQ(request.what, c.what);
		if (c.what != B_ARGV_RECEIVED)
			continue;
		const char* option = NULL;
		EXPECT_EQ(request.FindString("option", &option) == B_OK, !c.option.empty());
		EXPECT_EQ(LaunchRequest::Files(request), c.files);
		for (size_t i = 0; i < c.files.size(); i++) {
			BMessage file = LaunchRequest::ForFile(request, i);
			std::vector<std::string> expected = {"probe"};
			if (!c.option.empty())
				expected.push_back(c.option);
			expected.push_back(c.files[i]);
			std::vector<std::string> got;
			const char* arg;
			for (int32 k = 0; file.FindString("argv", k, &arg) == B_OK; k++)
				got.push_back(arg);
			EXPECT_EQ(got, expected);
			int32 argc = 0;
			EXPECT_EQ(file.FindInt32("argc", &argc), B_OK);
			EXPECT_EQ(argc, (int32)expected.size());
		}
	}
}

TEST(LaunchRequestTest, CommandLineBecomesRequest)
{
	struct {
		std::vector<std::string> args;
		std::string cwd;
		std::vector<std::string> expected; // argv after the program name
		uint32 what;
	} cases[] = {
		{{}, "/w", {}, LaunchRequest::kActivate},
		{{"a.sh", "/b.sh", "sub/c.sh"}, "/w", {"/w/a.sh", "/b.sh", "/w/sub/c.sh"}, B_ARGV_RECEIVED},
		{{"a.sh"}, "/", {"/a.sh"}, B_ARGV_RECEIVED},
		{{"a.sh"}, "/w/", {"/w/a.sh"}, B_ARGV_RECEIVED},
		// The folder could not be read: relative names are left out.
		{{"a.sh", "/b.sh"}, "", {"/b.sh"}, B_ARGV_RECEIVED},
		{{"a.sh"}, "", {}, B_ARGV_RECEIVED},
	};
	for (const auto& c : cases) {
		BMessage request = RequestFor(c.args, c.cwd);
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
		EXPECT_EQ(
			LaunchRequest::Decode(bytes.data() + LaunchRequest::kHeaderSize, size, &decoded), B_OK);
		EXPECT_EQ(decoded.what, B_ARGV_RECEIVED);
	}
}

// The environment travels with the files: what is set, as it is set (an
// empty value too), and nothing for what is not.
TEST(LaunchRequestTest, EnvironmentTravelsWithTheFiles)
{
	setenv("TERMINAL", "", 1);
	setenv("CINDRAL_TERMINAL", "/opt/a b/term=x", 1);
	unsetenv("WAYLAND_DISPLAY");
	char name[] = "probe", file[] = "/a.sh";
	char* argv[] = {name, file, nullptr};
	BMessage request = LaunchRequest::ForCommandLine(2, argv, "/w");
	std::vector<std::string> items;
	const char* item;
	for (int32 i = 0; request.FindString("env", i, &item) == B_OK; i++)
		items.push_back(item);
	auto has = [&](const std::string& wanted) {
		for (const std::string& one : items) {
			if (one == wanted)
				return true;
		}
		return false;
	};
	EXPECT_TRUE(has("TERMINAL="));
	EXPECT_TRUE(has("CINDRAL_TERMINAL=/opt/a b/term=x"));
	EXPECT_TRUE(has(std::string("PATH=") + getenv("PATH")));
	for (const std::string& one : items)
		EXPECT_NE(one.rfind("WAYLAND_DISPLAY=", 0), 0u) << one;
	unsetenv("TERMINAL");
	unsetenv("CINDRAL_TERMINAL");
	EXPECT_EQ(LaunchRequest::Files(request), std::vector<std::string> {"/a.sh"});
}

// A start without files carries the desktop's activation token, which the
// instance's window activates itself with, and the id of its launch; none
// when the desktop gave none. The start takes them from its environment as
// it begins.
TEST(LaunchRequestTest, AnActivationCarriesTheStartsToken)
{
	char name[] = "probe", option[] = "--settings";
	char* argv[] = {name, option, nullptr};
	setenv("XDG_ACTIVATION_TOKEN", "desk-123", 1);
	setenv("DESKTOP_STARTUP_ID", "menu_TIME5", 1);
	LaunchToken::Take();
	EXPECT_EQ(getenv("XDG_ACTIVATION_TOKEN"), nullptr) << "left for what the start runs";
	EXPECT_EQ(getenv("DESKTOP_STARTUP_ID"), nullptr) << "left for what the start runs";
	BMessage plain = LaunchRequest::ForCommandLine(1, argv, "/w");
	BMessage withOption = LaunchRequest::ForCommandLine(2, argv, "/w");
	LaunchToken::Take();
	BMessage without = LaunchRequest::ForCommandLine(1, argv, "/w");
	const char* token = nullptr;
	EXPECT_EQ(plain.what, LaunchRequest::kActivate);
	ASSERT_EQ(plain.FindString("token", &token), B_OK);
	EXPECT_STREQ(token, "desk-123");
	ASSERT_EQ(withOption.FindString("token", &token), B_OK);
	EXPECT_STREQ(token, "desk-123");
	ASSERT_EQ(plain.FindString("startup", &token), B_OK);
	EXPECT_STREQ(token, "menu_TIME5");
	EXPECT_EQ(without.what, LaunchRequest::kActivate);
	EXPECT_NE(without.FindString("token", &token), B_OK);
	EXPECT_NE(without.FindString("startup", &token), B_OK);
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
	StartMessages messages;
	auto outcome = Start(&later, {"/slow.sh"}, 300);
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kRunHere);
	EXPECT_EQ(messages.Take(), "probe: the running instance does not answer; running the files here\n");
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

	// At once: well before the 10 s a start gives a live instance to
	// answer, which would show it waited on the stale socket.
	auto start = std::chrono::steady_clock::now();
	StartInstance(false);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
	SingleLaunch later;
	auto outcome = Start(&later, {"/after.sh"});
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kHandedOver);
}

// Requests that are not ours, or cut short, run nothing; the instance goes
// on taking well-formed ones.
TEST_F(SingleLaunchTest, MalformedRequestsAreDropped)
{
	StartInstance(false);
	std::vector<char> good;
	// A count that disagrees with the words, with a file among them that
	// would run were the request taken.
	BMessage wrongCount(B_ARGV_RECEIVED);
	wrongCount.AddInt32("argc", 3);
	wrongCount.AddString("argv", "probe");
	wrongCount.AddString("argv", "/a.sh");
	std::vector<char> badCount;
	ASSERT_EQ(LaunchRequest::Encode(wrongCount, &badCount), B_OK);
	std::vector<char> truncated = badCount;
	truncated.resize(truncated.size() - 3);
	std::vector<char> hugeHeader = {
		'C', 'S', 'L', (char)('0' + LaunchRequest::kVersion), 0, 0, 0, 0x7f};
	std::vector<char> otherMagic = {'X', 'X', 'X', 'X', 4, 0, 0, 0, 1, 2, 3, 4};
	BMessage badEnvironment(B_ARGV_RECEIVED);
	badEnvironment.AddInt32("argc", 2);
	badEnvironment.AddString("argv", "probe");
	badEnvironment.AddString("argv", "/a.sh");
	badEnvironment.AddString("env", "no equals sign");
	std::vector<char> badEnv;
	ASSERT_EQ(LaunchRequest::Encode(badEnvironment, &badEnv), B_OK);
	const std::vector<char>* requests[] = {
		&badCount, &hugeHeader, &otherMagic, &badEnv, &truncated};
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
	auto outcome = Start(&later, {"/fine.sh"});
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kHandedOver);
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_EQ(fLooper->Received().size(), 1u);
}

// A request is capped at what a start's command line can need: a header
// that announces more than 2 MiB is dropped at once, before a byte of it is
// held, while a real start's request of more than a MiB (300 files with
// paths of 4,000 bytes) is still taken.
TEST_F(SingleLaunchTest, ARequestIsCappedAtWhatACommandLineCanNeed)
{
	StartInstance(false);
	uint32 announced = 2 * 1024 * 1024 + 1;
	std::vector<char> header = {'C', 'S', 'L', (char)('0' + LaunchRequest::kVersion),
		(char)(announced & 0xff), (char)((announced >> 8) & 0xff),
		(char)((announced >> 16) & 0xff), (char)(announced >> 24)};
	int fd;
	ASSERT_EQ(LaunchSocket::Connect(fPlace.SocketPath(), &fd), B_OK);
	ASSERT_EQ(LaunchSocket::Send(fd, header.data(), header.size(), 1000), B_OK);
	ASSERT_EQ(LaunchSocket::WaitReadable(fd, 10000), B_OK) << "the instance waits for the body";
	char answer;
	EXPECT_EQ(LaunchSocket::Receive(fd, &answer, 1), 0);
	LaunchSocket::Close(fd);

	// The files' folder must exist for the start to hand them over.
	std::string deep = fTemp.Sub("deep");
	ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
	while (deep.size() < 3800) {
		deep += "/" + std::string(200, 'd');
		ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
	}
	std::vector<std::string> files;
	for (int i = 0; i < 300; i++)
		files.push_back(deep + "/" + std::to_string(i) + ".sh");
	SingleLaunch later;
	auto outcome = Start(&later, files);
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kHandedOver);
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_EQ(fLooper->Received().size(), files.size());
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
	request.AddString("argv", "/intruder.sh");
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
		if (LaunchSocket::OpenLockFile(lockPath, &lock) != B_OK
			|| LaunchSocket::TryLock(lock) != B_OK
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
	StartMessages messages;
	auto outcome = Start(&later, {"/mine.sh"});
	ASSERT_TRUE(Ready(outcome));
	EXPECT_EQ(outcome.get(), SingleLaunch::kRunHere);
	EXPECT_EQ(messages.Take(),
		"probe: " + socketPath + " belongs to another user; starting a separate instance\n");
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
		{0x0, true},
		{0x1, false},
		{0x2, true},
		{0x3, false},
		{0x4, true},
		{0x8, false},
		{0xA, false},
		{0x5, false},
	};
	for (const auto& c : cases)
		EXPECT_EQ(LaunchPlace::WantsOneInstance(c.flags), c.one) << "flags " << c.flags;

	LaunchPlace a("/run/user/1", "executable:/usr/bin/cindral");
	LaunchPlace b("/run/user/1", "executable:/opt/cindral/bin/cindral");
	EXPECT_EQ(a.InitCheck(), B_OK);
	EXPECT_NE(a.SocketPath(), b.SocketPath()) << "two installations would share one instance";
	EXPECT_EQ(
		a.SocketPath(), LaunchPlace("/run/user/1", "executable:/usr/bin/cindral").SocketPath());
	EXPECT_EQ(a.SocketPath().rfind("/run/user/1/cindral-", 0), 0u) << a.SocketPath();
	// A socket's address holds 107 bytes; a longer folder is reached
	// through a descriptor of it, up to the longest path there is.
	EXPECT_EQ(LaunchPlace("/" + std::string(120, 'x'), "executable:/a").InitCheck(), B_OK);
	EXPECT_EQ(LaunchPlace("/" + std::string(4096, 'x'), "executable:/a").InitCheck(),
		B_NAME_TOO_LONG);

	// Starts on another display never meet this instance.
	LaunchPlace x75("/run/user/1", "executable:/usr/bin/cindral", "x11::75\nwayland:");
	LaunchPlace x76("/run/user/1", "executable:/usr/bin/cindral", "x11::76\nwayland:");
	EXPECT_NE(x75.SocketPath(), x76.SocketPath());
	EXPECT_NE(x75.LockPath(), x76.LockPath());
	EXPECT_EQ(x75.SocketPath().rfind("/run/user/1/cindral-", 0), 0u) << x75.SocketPath();
}

namespace {

// A request as a start sends it, for tests that speak for the start.
std::vector<char>
RequestFor(const std::vector<std::string>& files, uint32 magic = 0)
{
	BMessage request(B_ARGV_RECEIVED);
	request.AddInt32("argc", (int32)files.size() + 1);
	request.AddString("argv", "probe");
	for (const std::string& file : files)
		request.AddString("argv", file.c_str());
	std::vector<char> bytes;
	EXPECT_EQ(LaunchRequest::Encode(request, &bytes), B_OK);
	for (int i = 0; magic != 0 && i < 4; i++)
		bytes[(size_t)i] = (char)((magic >> (8 * i)) & 0xff);
	return bytes;
}

// The next byte within `timeoutMs`: -1 at the end of the stream, -2 when
// none came.
int
NextByte(int fd, int timeoutMs)
{
	if (LaunchSocket::WaitReadable(fd, timeoutMs) != B_OK)
		return -2;
	char byte;
	return LaunchSocket::Receive(fd, &byte, 1) == 1 ? (unsigned char)byte : -1;
}

}

// The instance runs a file only when its start said go in answer to its
// question; a withdrawal, a start that went away, one that says something
// else, or one too slow to answer gets nothing run, and is told so when it
// could still be listening.
TEST_F(SingleLaunchTest, InstanceRunsOnlyWhatTheStartSaidGoOn)
{
	StartInstance(false);
	struct {
		const char* name;
		int reply; // what the start says to the question; -1 closes
		size_t runs;
		int after; // what the instance says next; -1 nothing (closed)
	} cases[] = {
		{"go", LaunchRequest::kGo, 1, LaunchRequest::kRan},
		{"go on a file it cannot run", LaunchRequest::kGo, 1, LaunchRequest::kSkipped},
		{"withdrawn", LaunchRequest::kWithdraw, 0, -1},
		{"gone", -1, 0, -1},
		{"something else", 'Z', 0, -1},
		{"no answer in time", -2, 0, LaunchRequest::kRefused},
	};
	size_t total = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		int fd;
		ASSERT_EQ(LaunchSocket::Connect(fPlace.SocketPath(), &fd), B_OK);
		std::vector<char> bytes =
			RequestFor({c.after == LaunchRequest::kSkipped ? "/unrunnable.sh" : "/asked.sh"});
		ASSERT_EQ(LaunchSocket::Send(fd, bytes.data(), bytes.size(), 1000), B_OK);
		ASSERT_EQ(NextByte(fd, 10000), LaunchRequest::kMayRun);
		if (c.reply == -1) {
			LaunchSocket::Close(fd);
		} else if (c.reply >= 0) {
			char reply = (char)c.reply;
			ASSERT_EQ(LaunchSocket::Send(fd, &reply, 1, 1000), B_OK);
		}
		if (c.reply != -1) {
			EXPECT_EQ(NextByte(fd, 10000), c.after);
			LaunchSocket::Close(fd);
		}
		total += c.runs;
		ASSERT_TRUE(fLooper->Drain());
		EXPECT_EQ(fLooper->Received().size(), total);
	}
}

// A start of an older protocol is told so at once, and nothing runs.
TEST_F(SingleLaunchTest, PeerOfAnotherVersionIsToldSo)
{
	StartInstance(false);
	int fd;
	ASSERT_EQ(LaunchSocket::Connect(fPlace.SocketPath(), &fd), B_OK);
	std::vector<char> bytes = RequestFor({"/old.sh"}, 0x314C5343); // "CSL1"
	ASSERT_EQ(LaunchSocket::Send(fd, bytes.data(), bytes.size(), 1000), B_OK);
	EXPECT_EQ(NextByte(fd, 10000), LaunchRequest::kOtherVersion);
	LaunchSocket::Close(fd);
	ASSERT_TRUE(fLooper->Drain());
	EXPECT_TRUE(fLooper->Received().empty());
}

// The start against an instance that behaves as scripted: what it runs
// here, whether it ends as failed, and what it said. In a script 'Q' asks
// (and notes the answer), '.' waits until the start hangs up, anything
// else is said as it is; then the instance closes.
TEST_F(SingleLaunchTest, StartKnowsWhatRanWhereTheInstanceSaidSo)
{
	struct {
		const char* script;
		SingleLaunch::Outcome outcome;
		std::vector<std::string> here; // files run here; all of them when "*"
		bool failed;
		const char* said;
		const char* told; // what the user reads after "probe: the running instance "
	} cases[] = {
		{"QDQD", SingleLaunch::kHandedOver, {}, false, "YY", ""},
		// Gone between files: the second runs here.
		{"QD", SingleLaunch::kRunHere, {"/2.sh"}, false, "Y", ""},
		// Gone while starting the first: it may have run, the second did not.
		{"Q", SingleLaunch::kRunHere, {"/2.sh"}, true, "Y",
			"ended while it started /1.sh; it may or may not have run"},
		{"QX", SingleLaunch::kRunHere, {"/2.sh"}, true, "Y", "could not run /1.sh and quit"},
		{"QDQX", SingleLaunch::kHandedOver, {}, true, "YY", "could not run /2.sh and quit"},
		// Stopped while starting the second.
		{"QDQ.", SingleLaunch::kHandedOver, {}, true, "YYW",
			"stopped answering while it started /2.sh; it may or may not have run"},
		// Stopped between files, or before asking at all.
		{"QD.", SingleLaunch::kRunHere, {"/2.sh"}, false, "YW",
			"stopped answering; running the other files here"},
		{".", SingleLaunch::kRunHere, {"*"}, false, "W", "does not answer; running the files here"},
		// It asked, then took its question back.
		{"QDQR", SingleLaunch::kRunHere, {"/2.sh"}, false, "YY", ""},
		{"V", SingleLaunch::kRunHere, {"*"}, false, "",
			"is of another version; starting a separate instance"},
	};
	int lockFd;
	ASSERT_EQ(LaunchSocket::OpenLockFile(fPlace.LockPath(), &lockFd), B_OK);
	ASSERT_EQ(LaunchSocket::TryLock(lockFd), B_OK);
	int listenFd;
	ASSERT_EQ(LaunchSocket::Listen(fPlace.SocketPath(), &listenFd), B_OK);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.script);
		std::string said;
		std::thread instance([&] {
			if (LaunchSocket::WaitReadable(listenFd, 10000) != B_OK)
				return;
			int fd;
			if (LaunchSocket::Accept(listenFd, &fd) != B_OK)
				return;
			// The request itself.
			std::vector<char> header(LaunchRequest::kHeaderSize);
			uint32 size = 0;
			size_t got = 0;
			while (got < header.size() && LaunchSocket::WaitReadable(fd, 5000) == B_OK) {
				ssize_t n = LaunchSocket::Receive(fd, header.data() + got, header.size() - got);
				if (n <= 0)
					break;
				got += (size_t)n;
			}
			LaunchRequest::DecodeHeader(header.data(), &size);
			std::vector<char> body(size);
			got = 0;
			while (got < size && LaunchSocket::WaitReadable(fd, 5000) == B_OK) {
				ssize_t n = LaunchSocket::Receive(fd, body.data() + got, size - got);
				if (n <= 0)
					break;
				got += (size_t)n;
			}
			for (const char* step = c.script; *step != '\0'; step++) {
				if (*step == '.') {
					int byte;
					while ((byte = NextByte(fd, 10000)) >= 0)
						said += (char)byte;
					continue;
				}
				LaunchSocket::Send(fd, step, 1, 1000);
				if (*step == 'Q') {
					int byte = NextByte(fd, 10000);
					if (byte >= 0)
						said += (char)byte;
				}
			}
			LaunchSocket::Close(fd);
		});
		SingleLaunch start;
		start.SetTo(fPlace, 300, 300);
		char name[] = "probe", one[] = "/1.sh", two[] = "/2.sh";
		char* argv[] = {name, one, two, nullptr};
		StartMessages messages;
		EXPECT_EQ(start.HandOver(3, argv), c.outcome);
		instance.join();
		EXPECT_EQ(messages.Take(),
			c.told[0] == '\0' ? "" : "probe: the running instance " + std::string(c.told) + "\n");
		std::vector<std::string> here = start.Arguments();
		if (!here.empty()) {
			EXPECT_EQ(here[0], "probe");
			here.erase(here.begin());
		}
		std::vector<std::string> expected = c.here;
		// Unchanged: the start runs its own command line.
		if (expected.size() == 1 && expected[0] == "*")
			expected.clear();
		EXPECT_EQ(here, expected);
		EXPECT_EQ(start.Failed(), c.failed);
		EXPECT_EQ(said, c.said);
	}
	LaunchSocket::Close(listenFd);
	LaunchSocket::Close(lockFd);
}

// A file the instance answers it did not run is the start's again: the
// start runs it itself (and so says why, as it would alone), after the
// instance ran the others, and fails only if that fails here too.
TEST_F(SingleLaunchTest, FilesTheInstanceDidNotRunAreTheStartsAgain)
{
	StartInstance(false);
	struct {
		const char* name;
		std::vector<std::string> files;
		SingleLaunch::Outcome outcome;
		std::vector<std::string> here; // the command line left to run here
	} cases[] = {
		{"all ran", {"/a.sh", "/b.sh"}, SingleLaunch::kHandedOver, {}},
		{"one of three given back", {"/a.sh", "/unrunnable-b.sh", "/c.sh"},
			SingleLaunch::kRunHere, {"probe", "/unrunnable-b.sh"}},
		{"all given back", {"/unrunnable-a.sh", "/unrunnable-b.sh"}, SingleLaunch::kRunHere,
			{"probe", "/unrunnable-a.sh", "/unrunnable-b.sh"}},
	};
	size_t total = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		SingleLaunch later;
		auto outcome = Start(&later, c.files);
		ASSERT_TRUE(Ready(outcome));
		EXPECT_EQ(outcome.get(), c.outcome);
		EXPECT_EQ(later.Arguments(), c.here);
		EXPECT_FALSE(later.Failed());
		EXPECT_FALSE(later.IsInstance());
		// The instance was asked for each file, once.
		total += c.files.size();
		ASSERT_TRUE(fLooper->Drain());
		EXPECT_EQ(fLooper->Received().size(), total);
	}
}
