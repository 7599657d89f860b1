// A request is answered exactly once. Files are run in the application's
// thread, one at a time, each at the moment its start says go: so nothing
// acknowledged can be left behind in the queue of an application that
// quits, a start that gave up waiting runs its files itself without a
// moment in which both or neither would, and a start learns of every file
// whether it ran. Each file is dispatched as a B_ARGV_RECEIVED of its own,
// with the start's environment in place. Whatever has no answer when the
// instance stops is refused, and its start runs it itself.
//
// Requests wait, unposted, until the launch has settled: until a message
// sent round the queue twice comes back after B_READY_TO_RUN and after
// anything ReadyToRun posted. A start with files has posted its quit
// request by then and never settles, so it refuses everything rather than
// taking files it would drop; a start without files would find no window
// there either.
#include "LaunchListener.h"

#include "LaunchEnvironment.h"
#include "LaunchRequest.h"
#include "LaunchSocket.h"
#include "WindowPrivate.h"

#include <Application.h>
#include <Looper.h>
#include <Window.h>

#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

enum State {
	kReading, // the request is still coming in
	kHeld,    // complete; waits for the launch to settle
	kPosted,  // in the looper's queue, not taken yet
	kDone,    // answered or given up: only to be closed
};

// Enough for every start at once; more wait in the socket's backlog.
const size_t kMaxConnections = 256;
// What requests still coming in may hold together: a real one is a few
// KiB, so only connections that send much and finish nothing (a stranger's
// of the same user) are dropped when it is reached.
const size_t kMaxBuffered = 16 * 1024 * 1024;
// How long the listening socket rests when no descriptor is left even to
// say so to a start: long enough not to spin, short enough to recover.
const int kNoDescriptorPauseMs = 100;
const int kReadTimeoutMs = 10000;
const int kAnswerSendTimeoutMs = 200;
// How long the application's thread waits for a start to say go; a start
// that is slower runs the file itself.
const int kGoTimeoutMs = 2000;

// The start whose file the application's thread is running. A handler
// that ends the process (it could not run the file) leaves through exit(),
// and that start learns of it.
std::atomic<int> sRunningFd(-1);

void
SayFailedOnExit()
{
	int fd = sRunningFd.exchange(-1);
	if (fd >= 0)
		LaunchSocket::SendNow(fd, LaunchRequest::kFailed);
}

int64
NowMs()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

}

struct LaunchListener::Connection {
	int32 id = 0;
	int fd = -1;
	State state = kReading;
	std::vector<char> data;
	uint32 size = 0;
	int64 deadline = 0;
	BMessage request;
};

LaunchListener::LaunchListener(int listenFd)
	: BHandler("launch listener"),
	  fNextId(1),
	  fSettled(false),
	  fStopped(false),
	  fListenFd(listenFd),
	  fSpareFd(-1),
	  fAcceptPausedUntil(0),
	  fTarget(NULL)
{
	fWake[0] = fWake[1] = -1;
}

LaunchListener::~LaunchListener()
{
	Stop();
	// A looper that went first has let go of its handlers already.
	BLooper* looper = Looper();
	if (looper != NULL && looper->Lock()) {
		looper->RemoveHandler(this);
		looper->Unlock();
	}
}

status_t
LaunchListener::Start(BLooper* looper)
{
	status_t status = LaunchSocket::MakeWakePipe(fWake);
	if (status != B_OK)
		return status;
	static std::once_flag registered;
	std::call_once(registered, [] { atexit(SayFailedOnExit); });
	fTarget = looper;
	looper->AddHandler(this);
	// Requests' buffers come from mappings of their own, which go back to
	// the system when a connection ends: the main heap would keep what 256
	// large requests had made it grow by.
	LaunchSocket::KeepLargeBuffersApart();
	fSpareFd = LaunchSocket::OpenSpare();
	try {
		fThread = std::thread(&LaunchListener::_Work, this);
	} catch (const std::system_error&) {
		looper->RemoveHandler(this);
		return B_NO_MORE_THREADS;
	}
	// Nothing is posted before the thread runs: the caller deletes a
	// listener that could not start.
	BMessage settle(LaunchRequest::kSettle);
	settle.AddInt32("round", 0);
	looper->PostMessage(&settle, this);
	return B_OK;
}

void
LaunchListener::Stop()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		fStopped = true;
		for (auto& entry : fConnections) {
			Connection& connection = entry.second;
			if (connection.state == kHeld || connection.state == kPosted)
				_Answer(connection, LaunchRequest::kRefused);
			LaunchSocket::Close(connection.fd);
		}
		fConnections.clear();
	}
	if (fThread.joinable()) {
		LaunchSocket::Wake(fWake[1]);
		fThread.join();
	}
	LaunchSocket::Close(fListenFd);
	LaunchSocket::Close(fWake[0]);
	LaunchSocket::Close(fWake[1]);
	LaunchSocket::Close(fSpareFd);
	fListenFd = fWake[0] = fWake[1] = fSpareFd = -1;
}

int32
LaunchListener::CountWaiting() const
{
	std::lock_guard<std::mutex> guard(fLock);
	int32 count = 0;
	for (const auto& entry : fConnections) {
		if (entry.second.state == kHeld || entry.second.state == kPosted)
			count++;
	}
	return count;
}

void
LaunchListener::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case LaunchRequest::kSettle:
			_Settle(message);
			break;
		case LaunchRequest::kDeliver:
			_Deliver(message);
			break;
		default:
			BHandler::MessageReceived(message);
			break;
	}
}

void
LaunchListener::_Work()
{
	for (;;) {
		std::vector<int> fds = {fWake[0], fListenFd};
		std::vector<int32> ids = {0, 0};
		{
			std::lock_guard<std::mutex> guard(fLock);
			if (fStopped)
				return;
			// When full, further starts wait in the backlog; a listening
			// socket left in the set would wake us without end.
			int64 now = NowMs();
			if (fConnections.size() >= kMaxConnections || now < fAcceptPausedUntil)
				fds[1] = -1;
			for (auto it = fConnections.begin(); it != fConnections.end();) {
				Connection& connection = it->second;
				if (connection.state == kReading && now > connection.deadline)
					connection.state = kDone;
				if (connection.state == kDone) {
					LaunchSocket::Close(connection.fd);
					it = fConnections.erase(it);
					continue;
				}
				fds.push_back(connection.fd);
				ids.push_back(it->first);
				++it;
			}
		}
		std::vector<bool> ready;
		if (LaunchSocket::Poll(fds, 1000, &ready) != B_OK) {
			LaunchSocket::Sleep(10);
			continue;
		}
		if (ready[0])
			LaunchSocket::DrainWake(fWake[0]);
		std::lock_guard<std::mutex> guard(fLock);
		if (fStopped)
			return;
		if (ready[1])
			_AcceptAll();
		for (size_t i = 2; i < fds.size(); i++) {
			auto it = fConnections.find(ids[i]);
			if (ready[i] && it != fConnections.end())
				_Read(it->second);
		}
	}
}

void
LaunchListener::_AcceptAll()
{
	while (fConnections.size() < kMaxConnections) {
		int fd;
		status_t status = LaunchSocket::Accept(fListenFd, &fd);
		if (status == B_NO_MORE_FDS) {
			_TurnAway();
			return;
		}
		if (status != B_OK)
			return;
		if (fSpareFd < 0)
			fSpareFd = LaunchSocket::OpenSpare();
		// The folder is the user's own already; a peer of another user
		// (root, say) still gets nothing run as us.
		uid_t peer;
		if (LaunchSocket::PeerUser(fd, &peer) != B_OK || peer != LaunchSocket::User()) {
			LaunchSocket::Close(fd);
			continue;
		}
		int32 id = fNextId++;
		Connection& connection = fConnections[id];
		connection.id = id;
		connection.fd = fd;
		connection.deadline = NowMs() + kReadTimeoutMs;
	}
}

// Out of descriptors, a waiting start would hear nothing and wait, and the
// listening socket would wake the thread without end. The descriptor kept
// spare for this takes the start's connection long enough to tell it that
// its files run where it is; without one, accepting rests a while.
void
LaunchListener::_TurnAway()
{
	int fd;
	LaunchSocket::Close(fSpareFd);
	fSpareFd = -1;
	if (LaunchSocket::Accept(fListenFd, &fd) == B_OK) {
		_Say(fd, LaunchRequest::kNoRoom);
		LaunchSocket::Close(fd);
	}
	fSpareFd = LaunchSocket::OpenSpare();
	if (fSpareFd < 0)
		fAcceptPausedUntil = NowMs() + kNoDescriptorPauseMs;
}

// Of the requests still coming in, the one that holds the most: over the
// budget it goes first, so that a start's request of a few KiB still gets
// through while strangers' large ones fill the budget.
LaunchListener::Connection*
LaunchListener::_Largest()
{
	Connection* largest = NULL;
	for (auto& entry : fConnections) {
		Connection& candidate = entry.second;
		if (largest == NULL || candidate.data.capacity() > largest->data.capacity())
			largest = &candidate;
	}
	return largest;
}

size_t
LaunchListener::_Buffered() const
{
	size_t total = 0;
	for (const auto& entry : fConnections)
		total += entry.second.data.capacity();
	return total;
}

void
LaunchListener::_Read(Connection& connection)
{
	if (connection.state != kReading) {
		// A waiting start may withdraw, or give up and close.
		char byte;
		ssize_t got = LaunchSocket::Receive(connection.fd, &byte, 1);
		if (got == B_WOULD_BLOCK)
			return;
		if ((got == 1 && byte == LaunchRequest::kWithdraw) || got <= 0)
			connection.state = kDone;
		return;
	}

	size_t wanted = connection.data.size() < LaunchRequest::kHeaderSize
		? LaunchRequest::kHeaderSize - connection.data.size()
		: LaunchRequest::kHeaderSize + connection.size - connection.data.size();
	char buffer[16384];
	ssize_t got = LaunchSocket::Receive(
		connection.fd, buffer, wanted < sizeof(buffer) ? wanted : sizeof(buffer));
	if (got == B_WOULD_BLOCK)
		return;
	if (got <= 0) {
		connection.state = kDone;
		return;
	}
	while (_Buffered() + (size_t)got > kMaxBuffered) {
		Connection* largest = _Largest();
		largest->state = kDone;
		std::vector<char>().swap(largest->data);
		if (largest == &connection)
			return;
	}
	connection.data.insert(connection.data.end(), buffer, buffer + got);
	if (connection.data.size() == LaunchRequest::kHeaderSize) {
		status_t status = LaunchRequest::DecodeHeader(connection.data.data(), &connection.size);
		if (status == B_MISMATCHED_VALUES) {
			_Answer(connection, LaunchRequest::kOtherVersion);
			return;
		}
		if (status != B_OK) {
			connection.state = kDone;
			return;
		}
	}
	if (connection.data.size() < LaunchRequest::kHeaderSize + connection.size
		|| connection.size == 0)
		return;
	if (LaunchRequest::Decode(connection.data.data() + LaunchRequest::kHeaderSize, connection.size,
			&connection.request)
		!= B_OK) {
		connection.state = kDone;
		return;
	}
	connection.data.clear();
	_Received(connection);
}

void
LaunchListener::_Received(Connection& connection)
{
	if (!fSettled)
		connection.state = kHeld;
	else
		_Post(connection);
}

void
LaunchListener::_Post(Connection& connection)
{
	BMessage deliver(LaunchRequest::kDeliver);
	deliver.AddInt32("id", connection.id);
	deliver.AddMessage("request", &connection.request);
	if (fTarget->PostMessage(&deliver, this) != B_OK) {
		// The looper has stopped taking messages: it is quitting.
		_Answer(connection, LaunchRequest::kRefused);
	} else if (connection.request.what == LaunchRequest::kActivate) {
		// Nothing is lost if the window goes away meanwhile.
		_Answer(connection, LaunchRequest::kTaken);
	} else {
		connection.state = kPosted;
	}
}

void
LaunchListener::_Answer(Connection& connection, char answer)
{
	LaunchSocket::Send(connection.fd, &answer, 1, kAnswerSendTimeoutMs);
	connection.state = kDone;
}

void
LaunchListener::_Settle(BMessage* message)
{
	int32 round = 0;
	message->FindInt32("round", &round);
	if (round == 0) {
		BMessage again(LaunchRequest::kSettle);
		again.AddInt32("round", 1);
		Looper()->PostMessage(&again, this);
		return;
	}
	std::lock_guard<std::mutex> guard(fLock);
	if (fStopped)
		return;
	fSettled = true;
	for (auto& entry : fConnections) {
		if (entry.second.state == kHeld)
			_Post(entry.second);
	}
}

void
LaunchListener::_Deliver(BMessage* message)
{
	int32 id;
	BMessage request;
	if (message->FindInt32("id", &id) != B_OK || message->FindMessage("request", &request) != B_OK)
		return;
	if (request.what == LaunchRequest::kActivate) {
		const char* token = NULL;
		const char* startupId = NULL;
		request.FindString("token", &token);
		request.FindString("startup", &startupId);
		_ActivateWindows(token != NULL ? token : "", startupId != NULL ? startupId : "");
		return;
	}
	int fd;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto it = fConnections.find(id);
		// Withdrawn or refused meanwhile: its start runs it.
		if (it == fConnections.end() || it->second.state != kPosted)
			return;
		// From here on only this thread talks to that start.
		fd = it->second.fd;
		fConnections.erase(it);
	}
	LaunchSocket::Wake(fWake[1]);

	LaunchEnvironment environment;
	std::vector<std::string> files = LaunchRequest::Files(request);
	for (size_t i = 0; i < files.size(); i++) {
		if (!_MayRun(fd))
			break;
		if (i == 0)
			environment.Apply(request);
		BMessage file = LaunchRequest::ForFile(request, i);
		BMessage reply;
		file._SetReplySlot(&reply);
		sRunningFd = fd;
		Looper()->_DispatchNested(&file, Looper());
		sRunningFd = -1;
		int32 error = B_OK;
		bool skipped = reply.FindInt32("error", &error) == B_OK && error != B_OK;
		_Say(fd, skipped ? LaunchRequest::kSkipped : LaunchRequest::kRan);
	}
	environment.Restore();
	LaunchSocket::Close(fd);
}

bool
LaunchListener::_MayRun(int fd)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fStopped) {
			_Say(fd, LaunchRequest::kRefused);
			return false;
		}
	}
	if (!_Say(fd, LaunchRequest::kMayRun))
		return false;
	char answer = 0;
	if (LaunchSocket::WaitReadable(fd, kGoTimeoutMs) != B_OK) {
		// Whatever the start says later, the file is its own now.
		_Say(fd, LaunchRequest::kRefused);
		return false;
	}
	// A withdrawal, the end of the stream, or go.
	return LaunchSocket::Receive(fd, &answer, 1) == 1 && answer == LaunchRequest::kGo;
}

bool
LaunchListener::_Say(int fd, char byte)
{
	return LaunchSocket::Send(fd, &byte, 1, kAnswerSendTimeoutMs) == B_OK;
}

// A window busy for more than a tenth of a second is left where it is. The
// lock is tried in a loop of plain tries, which thread checkers follow
// (they miss a timed lock that succeeds, and then report its unlock).
bool
LaunchListener::_LockSoon(BWindow* window)
{
	for (int i = 0; i < 100; i++) {
		if (window->LockWithTimeout(0) == B_OK)
			return true;
		LaunchSocket::Sleep(1);
	}
	return false;
}

void
LaunchListener::_ActivateWindows(const std::string& token, const std::string& startupId)
{
	BApplication* application = dynamic_cast<BApplication*>(Looper());
	if (application == NULL)
		return;
	// A token is good for one activation: it goes to the last window
	// raised, which ends up in front, and so does the launch's id.
	BWindow* last = NULL;
	for (int32 i = 0; i < application->CountWindows(); i++) {
		BWindow* window = application->WindowAt(i);
		if (window == NULL || !_LockSoon(window))
			continue;
		if (!window->IsHidden())
			last = window;
		window->Unlock();
	}
	for (int32 i = 0; i < application->CountWindows(); i++) {
		BWindow* window = application->WindowAt(i);
		if (window == NULL || !_LockSoon(window))
			continue;
		if (!window->IsHidden()) {
			cindral::DisplayWindow* display = cindral::WindowInternals::Display(window);
			if (window == last && display != NULL)
				display->Activate(token, startupId);
			else
				window->Activate();
		}
		window->Unlock();
	}
}
