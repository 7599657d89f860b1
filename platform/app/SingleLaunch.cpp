// One instance per user and application. Who is the instance is decided by
// an flock on the lock file, which the kernel drops when its holder dies:
// so a socket left behind by a killed instance blocks nobody, the start
// that gets the lock replaces it, and two starts at the same moment cannot
// both become the instance. A start that finds the lock taken connects and
// hands its command line over; when the instance refuses (it is quitting)
// the start tries again, and becomes the instance once the lock is free.
// A start that stops hearing from the instance withdraws what it was not
// asked for and runs it itself; of a file the instance said it would run
// and then never confirmed, it says that it cannot know, and fails.
#include "SingleLaunch.h"

#include "LaunchListener.h"
#include "LaunchRequest.h"
#include "LaunchSocket.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

namespace {

// How long a start keeps trying to reach an instance that holds the lock
// but does not answer on the socket, or refuses because it is quitting.
const int kClaimTimeoutMs = 10000;
const int kSendTimeoutMs = 2000;
const int kRetryPauseMs = 5;

int64
NowMs()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

std::string
ProgramName(int argc, char** argv)
{
	if (argc < 1 || argv[0] == NULL)
		return "application";
	const char* slash = strrchr(argv[0], '/');
	return slash != NULL ? slash + 1 : argv[0];
}

}

SingleLaunch::SingleLaunch()
	: fPlaceStatus(B_NAME_NOT_FOUND),
	  fAnswerTimeoutMs(kAnswerTimeoutMs),
	  fConfirmTimeoutMs(kConfirmTimeoutMs),
	  fLockFd(-1),
	  fListenFd(-1),
	  fListener(NULL),
	  fFailed(false)
{
}

SingleLaunch::~SingleLaunch()
{
	Stop();
	delete fListener;
}

void
SingleLaunch::SetTo(const char* signature)
{
	LaunchPlace place;
	fPlaceStatus = LaunchPlace::ForThisProcess(signature, &place);
	if (fPlaceStatus == B_OK)
		SetTo(place);
	else
		fPlaceProblem = place.Problem();
}

void
SingleLaunch::SetTo(const LaunchPlace& place, int answerTimeoutMs, int confirmTimeoutMs)
{
	fPlace = place;
	fPlaceStatus = place.InitCheck();
	fAnswerTimeoutMs = answerTimeoutMs;
	fConfirmTimeoutMs = confirmTimeoutMs;
}

SingleLaunch::Outcome
SingleLaunch::HandOver(int argc, char** argv)
{
	fName = ProgramName(argc, argv);
	const char* name = fName.c_str();
	fArguments.clear();
	fReport.clear();
	fFailed = false;
	if (fPlaceStatus != B_OK && fPlaceStatus != B_NAME_NOT_FOUND) {
		// Wanted, but the runtime folder and the temp folder both failed
		// (someone else's folder in the temp folder, say).
		fprintf(stderr,
			"%s: no private folder for the launch socket: %s; starting a separate"
			" instance\n",
			name, fPlaceProblem.c_str());
	}
	if (fPlace.InitCheck() != B_OK)
		return kRunHere;

	std::string cwd;
	LaunchSocket::CurrentDirectory(&cwd);
	BMessage request = LaunchRequest::ForCommandLine(argc, argv, cwd);
	bool withFiles = request.what != LaunchRequest::kActivate;
	std::vector<std::string> files =
		withFiles ? LaunchRequest::Files(request) : std::vector<std::string>();
	// A relative name that cannot be made absolute, or a file the instance
	// could not reach either (no such folder, a path longer than the system
	// takes), is this start's to report: the application does when it runs
	// the command line here, and ends with the status that says so.
	bool reachable = !LaunchRequest::LeavesOut(argc, argv, cwd);
	for (const std::string& file : files)
		reachable = reachable && LaunchSocket::CanReach(file);
	if (!reachable)
		return kRunHere;
	if (LaunchSocket::OpenLockFile(fPlace.LockPath(), &fLockFd) != B_OK) {
		fprintf(stderr, "%s: cannot open %s; starting a separate instance\n", name,
			fPlace.LockPath().c_str());
		return kRunHere;
	}
	std::vector<char> bytes;
	if (LaunchRequest::Encode(request, &bytes) != B_OK) {
		fprintf(stderr,
			"%s: command line too long to hand over; starting a separate"
			" instance\n",
			name);
		LaunchSocket::Close(fLockFd);
		fLockFd = -1;
		return kRunHere;
	}

	int64 deadline = NowMs() + kClaimTimeoutMs;
	for (;;) {
		status_t status = LaunchSocket::TryLock(fLockFd);
		// The lock makes this start the instance; the socket is bound by
		// Listen, once the start is known to stay.
		if (status == B_OK)
			return kRunHere;
		if (status != B_BUSY) {
			fprintf(stderr, "%s: cannot lock %s; starting a separate instance\n", name,
				fPlace.LockPath().c_str());
			break;
		}

		int fd;
		if (LaunchSocket::Connect(fPlace.SocketPath(), &fd) == B_OK) {
			uid_t peer;
			if (LaunchSocket::PeerUser(fd, &peer) != B_OK || peer != LaunchSocket::User()) {
				LaunchSocket::Close(fd);
				fprintf(stderr,
					"%s: %s belongs to another user; starting a separate"
					" instance\n",
					name, fPlace.SocketPath().c_str());
				break;
			}
			size_t next = 0;
			Offer offer = _Offer(fd, bytes, files, &next);
			LaunchSocket::Close(fd);
			if (offer == kTaken && fGivenBack.empty()) {
				LaunchSocket::Close(fLockFd);
				fLockFd = -1;
				return kHandedOver;
			}
			if (offer == kTaken || offer == kPartly) {
				// Those not dealt with run here, and only those: the ones
				// the instance gave back first, then the ones it never
				// had, each as this start's command line names it.
				fArguments.push_back(argv[0]);
				// A leading option goes before them again.
				const char* option = NULL;
				size_t first = request.FindString("option", &option) == B_OK ? 2 : 1;
				if (option != NULL)
					fArguments.push_back(option);
				for (size_t index : fGivenBack)
					fArguments.push_back(argv[index + first]);
				for (size_t index = next; index < files.size(); index++)
					fArguments.push_back(argv[index + first]);
				break;
			}
			if (offer == kNoRoom) {
				fprintf(stderr,
					"%s: the running instance has no descriptor left (too many open"
					" files); %s\n",
					name, withFiles ? "running the files here" : "starting a separate instance");
				break;
			}
			if (offer == kOtherVersion) {
				fprintf(stderr,
					"%s: the running instance is of another version; starting a"
					" separate instance\n",
					name);
				break;
			}
			if (offer == kBusy && withFiles) {
				fprintf(stderr,
					"%s: the running instance does not answer; running the files"
					" here\n",
					name);
				break;
			}
		}
		if (NowMs() > deadline) {
			fprintf(stderr,
				"%s: cannot reach the running instance; starting a separate"
				" instance\n",
				name);
			break;
		}
		LaunchSocket::Sleep(kRetryPauseMs);
	}
	LaunchSocket::Close(fLockFd);
	fLockFd = -1;
	return kRunHere;
}

SingleLaunch::Offer
SingleLaunch::_Offer(
	int fd, const std::vector<char>& request, const std::vector<std::string>& files, size_t* next)
{
	// A request the instance did not read whole was not taken. An instance
	// out of descriptors says so at once and closes, before it has read.
	if (LaunchSocket::Send(fd, request.data(), request.size(), kSendTimeoutMs) != B_OK) {
		char answer = 0;
		return LaunchSocket::Receive(fd, &answer, 1) == 1 && answer == LaunchRequest::kNoRoom
			? kNoRoom
			: kRefused;
	}
	char withdraw = LaunchRequest::kWithdraw;
	fGivenBack.clear();
	size_t& index = *next;
	index = 0;
	// Whether the instance was told to go on the file at `index`.
	bool going = false;
	int64 deadline = NowMs() + fAnswerTimeoutMs;
	for (;;) {
		int left = (int)(deadline - NowMs());
		if (LaunchSocket::WaitReadable(fd, left > 0 ? left : 0) != B_OK) {
			// The instance is busy (a modal box, say) or stopped. What it
			// has not asked for is taken back here, at once and for good:
			// it runs nothing it was not told to go on.
			LaunchSocket::Send(fd, &withdraw, 1, kSendTimeoutMs);
			if (files.empty())
				return kBusy;
			if (going) {
				_Unknown(files[index], "stopped answering while it started");
				index++;
			} else if (index > 0) {
				fprintf(stderr,
					"%s: the running instance stopped answering; running the"
					" other files here\n",
					fName.c_str());
			}
			if (index == files.size())
				return kTaken;
			return index == 0 ? kBusy : kPartly;
		}
		char answer = 0;
		if (LaunchSocket::Receive(fd, &answer, 1) != 1) {
			// The instance went away.
			if (going) {
				_Unknown(files[index], "ended while it started");
				index++;
			}
			if (index == files.size() && !files.empty())
				return kTaken;
			return index == 0 ? kRefused : kPartly;
		}
		switch (answer) {
			case LaunchRequest::kTaken:
				if (files.empty())
					return kTaken;
				break;
			case LaunchRequest::kOtherVersion:
				return index == 0 && !going ? kOtherVersion : kPartly;
			case LaunchRequest::kNoRoom:
				return kNoRoom;
			case LaunchRequest::kRefused:
				// Asked but not told in time, or quitting: nothing from
				// here on ran there.
				return index == 0 ? kRefused : kPartly;
			case LaunchRequest::kMayRun:
			{
				if (going || index >= files.size())
					break;
				char go = LaunchRequest::kGo;
				// A byte that could not be sent did not reach it.
				if (LaunchSocket::Send(fd, &go, 1, kSendTimeoutMs) != B_OK)
					return index == 0 ? kRefused : kPartly;
				going = true;
				deadline = NowMs() + fConfirmTimeoutMs;
				break;
			}
			case LaunchRequest::kRan:
			case LaunchRequest::kSkipped:
				if (!going)
					break;
				going = false;
				// Not run there: this start runs it, and says why if it
				// cannot either.
				if (answer == LaunchRequest::kSkipped)
					fGivenBack.push_back(index);
				if (++index == files.size())
					return kTaken;
				deadline = NowMs() + fAnswerTimeoutMs;
				break;
			case LaunchRequest::kFailed:
				if (!going)
					break;
				_Failed("the running instance could not run " + files[index] + " and quit");
				// It has gone: the rest run here.
				return ++index == files.size() ? kTaken : kPartly;
			default:
				break;
		}
	}
}

void
SingleLaunch::_Unknown(const std::string& file, const char* why)
{
	_Failed(std::string("the running instance ") + why + " " + file
		+ "; it may or may not have run");
}

void
SingleLaunch::_Failed(const std::string& line)
{
	fprintf(stderr, "%s: %s\n", fName.c_str(), line.c_str());
	fReport.push_back(line);
	fFailed = true;
}

void
SingleLaunch::Listen(BLooper* looper)
{
	if (fLockFd < 0 || fListener != NULL)
		return;
	if (LaunchSocket::Listen(fPlace.SocketPath(), &fListenFd) != B_OK) {
		fprintf(stderr, "%s: cannot listen on %s; later starts run on their own\n", fName.c_str(),
			fPlace.SocketPath().c_str());
		LaunchSocket::Close(fLockFd);
		fLockFd = -1;
		return;
	}
	fListener = new LaunchListener(fListenFd);
	fListenFd = -1;
	if (fListener->Start(looper) != B_OK) {
		// Nobody would take what later starts hand over: they run on
		// their own at once rather than wait for this one.
		fprintf(stderr,
			"%s: cannot start taking later starts' files (no more threads); later"
			" starts run on their own\n",
			fName.c_str());
		delete fListener;
		fListener = NULL;
		LaunchSocket::Unlink(fPlace.SocketPath());
		LaunchSocket::Close(fLockFd);
		fLockFd = -1;
	}
}

void
SingleLaunch::Stop()
{
	if (fListener != NULL)
		fListener->Stop();
	// Still holding the lock: no newer instance can have made this socket.
	if (fLockFd >= 0 && (fListener != NULL || fListenFd >= 0))
		LaunchSocket::Unlink(fPlace.SocketPath());
	LaunchSocket::Close(fListenFd);
	fListenFd = -1;
	LaunchSocket::Close(fLockFd);
	fLockFd = -1;
}
