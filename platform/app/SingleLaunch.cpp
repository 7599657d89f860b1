// One instance per user and application. Who is the instance is decided by
// an flock on the lock file, which the kernel drops when its holder dies:
// so a socket left behind by a killed instance blocks nobody, the start
// that gets the lock replaces it, and two starts at the same moment cannot
// both become the instance. A start that finds the lock taken connects and
// hands its command line over; when the instance refuses (it is quitting)
// the start tries again, and becomes the instance once the lock is free.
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
const int kWithdrawTimeoutMs = 2000;
const int kRetryPauseMs = 5;

int64 NowMs()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

std::string ProgramName(int argc, char** argv)
{
	if (argc < 1 || argv[0] == NULL)
		return "application";
	const char* slash = strrchr(argv[0], '/');
	return slash != NULL ? slash + 1 : argv[0];
}

}

SingleLaunch::SingleLaunch()
	: fPlaceStatus(B_NAME_NOT_FOUND), fAnswerTimeoutMs(kAnswerTimeoutMs), fLockFd(-1),
	  fListenFd(-1), fListener(NULL)
{
}

SingleLaunch::~SingleLaunch()
{
	Stop();
	delete fListener;
}

void SingleLaunch::SetTo(const char* signature)
{
	LaunchPlace place;
	fPlaceStatus = LaunchPlace::ForThisProcess(signature, &place);
	if (fPlaceStatus == B_OK)
		SetTo(place);
}

void SingleLaunch::SetTo(const LaunchPlace& place, int answerTimeoutMs)
{
	fPlace = place;
	fPlaceStatus = place.InitCheck();
	fAnswerTimeoutMs = answerTimeoutMs;
}

SingleLaunch::Outcome SingleLaunch::HandOver(int argc, char** argv)
{
	std::string name = ProgramName(argc, argv);
	if (fPlaceStatus != B_OK && fPlaceStatus != B_NAME_NOT_FOUND) {
		// Wanted, but the runtime folder and the temp folder both failed
		// (someone else's folder in the temp folder, say).
		fprintf(stderr, "%s: no private folder for the launch socket; starting a separate"
			" instance\n", name.c_str());
	}
	if (fPlace.InitCheck() != B_OK)
		return kRunHere;
	if (LaunchSocket::OpenLockFile(fPlace.LockPath(), &fLockFd) != B_OK) {
		fprintf(stderr, "%s: cannot open %s; starting a separate instance\n", name.c_str(),
			fPlace.LockPath().c_str());
		return kRunHere;
	}

	std::string cwd;
	LaunchSocket::CurrentDirectory(&cwd);
	// Relative names without a current folder cannot be handed over; the
	// application says which files it skips, once.
	for (int i = 1; cwd.empty() && i < argc; i++) {
		if (argv[i][0] != '/')
			return kRunHere;
	}
	BMessage request = LaunchRequest::ForCommandLine(argc, argv, cwd);
	bool withFiles = request.what != LaunchRequest::kActivate;
	std::vector<char> bytes;
	if (LaunchRequest::Encode(request, &bytes) != B_OK) {
		fprintf(stderr, "%s: command line too long to hand over; starting a separate"
			" instance\n", name.c_str());
		return kRunHere;
	}

	int64 deadline = NowMs() + kClaimTimeoutMs;
	for (;;) {
		status_t status = LaunchSocket::TryLock(fLockFd);
		if (status == B_OK) {
			status = LaunchSocket::Listen(fPlace.SocketPath(), &fListenFd);
			if (status != B_OK) {
				fprintf(stderr, "%s: cannot listen on %s; later starts run on their own\n",
					name.c_str(), fPlace.SocketPath().c_str());
				LaunchSocket::Close(fLockFd);
				fLockFd = -1;
			}
			return kRunHere;
		}
		if (status != B_BUSY) {
			fprintf(stderr, "%s: cannot lock %s; starting a separate instance\n",
				name.c_str(), fPlace.LockPath().c_str());
			break;
		}

		int fd;
		if (LaunchSocket::Connect(fPlace.SocketPath(), &fd) == B_OK) {
			uid_t peer;
			if (LaunchSocket::PeerUser(fd, &peer) != B_OK || peer != LaunchSocket::User()) {
				LaunchSocket::Close(fd);
				fprintf(stderr, "%s: %s belongs to another user; starting a separate"
					" instance\n", name.c_str(), fPlace.SocketPath().c_str());
				break;
			}
			Offer offer = _Offer(fd, bytes);
			LaunchSocket::Close(fd);
			if (offer == kTaken || offer == kNoAnswer) {
				LaunchSocket::Close(fLockFd);
				fLockFd = -1;
			}
			if (offer == kTaken)
				return kHandedOver;
			if (offer == kNoAnswer) {
				fprintf(stderr, "%s: the running instance took the files but does not"
					" answer; they are not run here\n", name.c_str());
				return kFailed;
			}
			if (offer == kBusy && withFiles) {
				fprintf(stderr, "%s: the running instance is busy; running the files here\n",
					name.c_str());
				break;
			}
		}
		if (NowMs() > deadline) {
			fprintf(stderr, "%s: cannot reach the running instance; starting a separate"
				" instance\n", name.c_str());
			break;
		}
		LaunchSocket::Sleep(kRetryPauseMs);
	}
	LaunchSocket::Close(fLockFd);
	fLockFd = -1;
	return kRunHere;
}

SingleLaunch::Offer SingleLaunch::_Offer(int fd, const std::vector<char>& request)
{
	// A request the instance did not read whole was not taken.
	if (LaunchSocket::Send(fd, request.data(), request.size(), kSendTimeoutMs) != B_OK)
		return kRefused;
	char answer = 0;
	if (LaunchSocket::WaitReadable(fd, fAnswerTimeoutMs) == B_OK) {
		// The end of the stream without an answer: the instance went away
		// before it took the request.
		if (LaunchSocket::Receive(fd, &answer, 1) != 1)
			return kRefused;
		return answer == LaunchRequest::kTaken ? kTaken : kRefused;
	}
	// The instance is busy (a modal box, say). Files then run here rather
	// than wait; the instance says whether it took them meanwhile.
	char withdraw = LaunchRequest::kWithdraw;
	if (LaunchSocket::Send(fd, &withdraw, 1, kSendTimeoutMs) != B_OK)
		return kBusy;
	if (LaunchSocket::WaitReadable(fd, kWithdrawTimeoutMs) != B_OK)
		return kNoAnswer;
	if (LaunchSocket::Receive(fd, &answer, 1) != 1)
		return kBusy;
	return answer == LaunchRequest::kTaken ? kTaken : kBusy;
}

void SingleLaunch::Listen(BLooper* looper)
{
	if (fListenFd < 0 || fListener != NULL)
		return;
	fListener = new LaunchListener(fListenFd);
	fListenFd = -1;
	if (fListener->Start(looper) != B_OK) {
		delete fListener;
		fListener = NULL;
	}
}

void SingleLaunch::Stop()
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
