// The application object. Run() delivers the launch: B_ARGV_RECEIVED when
// the command line has arguments, then B_READY_TO_RUN, and then works off
// the queue in the calling thread until a quit request is granted. The
// default quit request asks every window, each locked in turn. An instance
// starts taking later starts' files only once ReadyToRun has returned
// without asking to quit, so a start that only runs its own files and
// ends binds no socket and starts no thread.
#include <Application.h>

#include <Alert.h>
#include <AppFileInfo.h>
#include <File.h>
#include <Screen.h>
#include <Window.h>

#include "SingleLaunch.h"

#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

BApplication* be_app = NULL;

// glibc hands argc and argv to the functions of .init_array, so the kit
// knows the command line although main() takes no arguments.
// Private to the kit: the instance begins to listen.
static const uint32 kMsgListen = 0x5F4C534E; // '_LSN'

static int sArgc = 0;
static char** sArgv = NULL;

static void
CaptureCommandLine(int argc, char** argv, char**)
{
	sArgc = argc;
	sArgv = argv;
}

__attribute__((section(".init_array"), used)) static void (*sCaptureCommandLine)(
	int, char**, char**) = CaptureCommandLine;

void
BApplication::_GetCommandLine(int* argc, char*** argv)
{
	if (sArgv == NULL) {
		// Loaded in a way that skipped .init_array: fall back to /proc.
		static std::vector<std::string> words;
		static std::vector<char*> pointers;
		// Read with stdio: a stream would link the C++ library's locales
		// into the program, most of its size, for this one rare read.
		std::string all;
		if (FILE* in = fopen("/proc/self/cmdline", "rbe")) {
			char buffer[4096];
			size_t got;
			while ((got = fread(buffer, 1, sizeof(buffer), in)) > 0)
				all.append(buffer, got);
			fclose(in);
		}
		words.clear();
		size_t start = 0;
		for (size_t i = 0; i < all.size(); i++) {
			if (all[i] == '\0') {
				words.push_back(all.substr(start, i - start));
				start = i + 1;
			}
		}
		pointers.clear();
		for (std::string& word : words)
			pointers.push_back(&word[0]);
		pointers.push_back(NULL);
		sArgc = (int)words.size();
		sArgv = pointers.data();
	}
	*argc = sArgc;
	*argv = sArgv;
}

// A start nobody watches from a terminal (a file manager's) shows what
// became of its files in a box as well, where a display can show one.
static void
ShowUnread(const std::vector<std::string>& lines, const char* program)
{
	if (lines.empty() || isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)
		|| !BScreen().IsValid())
		return;
	std::string text;
	for (const std::string& line : lines)
		text += (text.empty() ? "" : "\n") + line;
	const char* slash = strrchr(program, '/');
	BAlert* box = new BAlert(slash != NULL ? slash + 1 : program, text.c_str(), "OK", NULL, NULL, B_WIDTH_AS_USUAL,
		B_WARNING_ALERT);
	box->Go();
}

BApplication::BApplication(const char* signature)
	: BLooper("application")
{
	_Init(signature, NULL);
}

void
BApplication::_Init(const char* signature, status_t* error)
{
	// Every looper is a thread, and glibc gives each thread that allocates a
	// malloc arena of its own, each keeping its own freed memory: the window,
	// display and application threads of a start with a window held a third
	// of a MiB more that way. They allocate little, and rarely at once.
	mallopt(M_ARENA_MAX, 1);
	fSignature = signature ? signature : "";
	fLaunching = true;
	fLaunch = NULL;
	fInitStatus = fSignature.compare(0, 12, "application/") == 0 ? B_OK : B_BAD_VALUE;
	if (error != NULL)
		*error = fInitStatus;
	be_app = this;
}

BApplication::~BApplication()
{
	if (be_app == this)
		be_app = NULL;
}

thread_id
BApplication::Run()
{
	int argc;
	char** argv;
	_GetCommandLine(&argc, &argv);
	// A later start of a single-launch application hands its command line
	// to the instance that runs, and ends here.
	SingleLaunch launch;
	launch.SetTo(fSignature.c_str());
	if (launch.HandOver(argc, argv) == SingleLaunch::kHandedOver) {
		// Nothing of this start was shown: its windows go without being
		// asked, so that they store nothing over the running instance's.
		while (BWindow* window = WindowAt(0)) {
			window->Lock();
			window->Quit();
		}
		// The start's status tells whoever started it that a file did not
		// run, or may not have.
		if (launch.Failed()) {
			ShowUnread(launch.Report(), argc > 0 ? argv[0] : "");
			exit(1);
		}
		return B_OK;
	}
	// The instance ran some of the files: the others run here.
	std::vector<char*> rest;
	for (const std::string& argument : launch.Arguments())
		rest.push_back(const_cast<char*>(argument.c_str()));
	if (!rest.empty()) {
		argc = (int)rest.size();
		rest.push_back(NULL);
		argv = rest.data();
	}
	if (argc > 1) {
		BMessage message(B_ARGV_RECEIVED);
		message.AddInt32("argc", argc);
		for (int i = 0; i < argc; i++)
			message.AddString("argv", argv[i]);
		char cwd[4096];
		if (getcwd(cwd, sizeof(cwd)) != NULL)
			message.AddString("cwd", cwd);
		PostMessage(&message);
	}
	PostMessage(B_READY_TO_RUN);
	fLaunch = &launch;
	_Loop();
	fLaunch = NULL;
	launch.Stop();
	if (launch.Failed()) {
		ShowUnread(launch.Report(), argc > 0 ? argv[0] : "");
		exit(1);
	}
	return B_OK;
}

void
BApplication::Quit()
{
	// The application object belongs to main(), which deletes it after Run().
	_StopLoop();
}

bool
BApplication::QuitRequested()
{
	return _QuitAllWindows();
}

void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
		case B_ARGV_RECEIVED:
		{
			std::vector<char*> argv;
			const char* arg;
			for (int32 i = 0; message->FindString("argv", i, &arg) == B_OK; i++)
				argv.push_back(const_cast<char*>(arg));
			int32 argc = (int32)argv.size();
			argv.push_back(NULL);
			ArgvReceived(argc, argv.data());
			break;
		}
		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;
		case B_READY_TO_RUN:
			if (fLaunching) {
				ReadyToRun();
				fLaunching = false;
				// Behind a quit that ReadyToRun asked for, if any.
				PostMessage(kMsgListen);
			}
			break;
		case kMsgListen:
			if (fLaunch != NULL)
				fLaunch->Listen(this);
			break;
		case B_ABOUT_REQUESTED:
			AboutRequested();
			break;
		case B_APP_ACTIVATED:
		{
			bool active = true;
			message->FindBool("active", &active);
			AppActivated(active);
			break;
		}
		case B_QUIT_REQUESTED:
			if (QuitRequested())
				Quit();
			break;
		default:
			MessageReceived(message);
			break;
	}
}

void
BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void
BApplication::ReadyToRun()
{
}
void
BApplication::ArgvReceived(int32, char**)
{
}
void
BApplication::RefsReceived(BMessage*)
{
}
void
BApplication::AboutRequested()
{
}
void
BApplication::AppActivated(bool)
{
}

int32
BApplication::CountWindows() const
{
	std::lock_guard<std::mutex> guard(fWindowLock);
	return (int32)fWindows.size();
}

BWindow*
BApplication::WindowAt(int32 index) const
{
	std::lock_guard<std::mutex> guard(fWindowLock);
	if (index < 0 || index >= (int32)fWindows.size())
		return NULL;
	return fWindows[(size_t)index];
}

void
BApplication::_RegisterWindow(BWindow* window)
{
	std::lock_guard<std::mutex> guard(fWindowLock);
	fWindows.push_back(window);
}

void
BApplication::_UnregisterWindow(BWindow* window)
{
	std::lock_guard<std::mutex> guard(fWindowLock);
	for (size_t i = 0; i < fWindows.size(); i++) {
		if (fWindows[i] == window) {
			fWindows.erase(fWindows.begin() + (long)i);
			return;
		}
	}
}

// Asks the windows one at a time. A window is only locked while it is
// still registered, and never while the registry is held waiting, so a
// window quitting on its own thread cannot deadlock with us.
bool
BApplication::_QuitAllWindows()
{
	std::vector<BWindow*> asked;
	for (;;) {
		BWindow* window = NULL;
		{
			std::unique_lock<std::mutex> guard(fWindowLock);
			for (BWindow* candidate : fWindows) {
				bool seen = false;
				for (BWindow* done : asked)
					seen = seen || done == candidate;
				if (!seen) {
					window = candidate;
					break;
				}
			}
			if (window == NULL)
				return true;
			if (static_cast<BLooper*>(window)->LockWithTimeout(0) != B_OK)
				window = NULL;
		}
		if (window == NULL) {
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
			continue;
		}
		if (window->_IsQuitting()) {
			// It is on its way out by itself and goes from the list soon.
			window->Unlock();
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
			continue;
		}
		asked.push_back(window);
		if (!window->QuitRequested()) {
			window->Unlock();
			return false;
		}
		window->Quit();
	}
}

status_t
BApplication::GetAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	*info = app_info();
	char path[4096];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length < 0)
		return B_ERROR;
	path[length] = '\0';
	status_t status = get_ref_for_path(path, &info->ref);
	if (status != B_OK)
		return status;
	info->team = (team_id)getpid();
	info->thread = Thread();
	// The launch flags are the executable's own resource; without one the
	// application counts as single launch, the kit's default.
	BFile file(&info->ref, B_READ_ONLY);
	BAppFileInfo appFileInfo(&file);
	uint32 flags;
	if (appFileInfo.InitCheck() == B_OK && appFileInfo.GetAppFlags(&flags) == B_OK)
		info->flags = flags;
	snprintf(info->signature, sizeof(info->signature), "%s", fSignature.c_str());
	return B_OK;
}
