// BApplication: the one application object. Its loop runs in the thread
// that calls Run(); it delivers the launch's messages first (arguments as
// B_ARGV_RECEIVED), then B_READY_TO_RUN. Quitting asks every window.
#ifndef _APPLICATION_H
#define _APPLICATION_H

#include <Looper.h>
#include <Roster.h>

#include <vector>

class BWindow;
class SingleLaunch;

class BApplication : public BLooper {
public:
	BApplication(const char* signature);
	virtual ~BApplication();

	status_t
	InitCheck() const
	{
		return fInitStatus;
	}

	virtual thread_id Run();
	virtual void Quit();
	virtual bool QuitRequested();
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);

	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();
	virtual void AppActivated(bool active);

	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

	status_t GetAppInfo(app_info* info) const;
	const char*
	Signature() const
	{
		return fSignature.c_str();
	}
	bool
	IsLaunching() const
	{
		return fLaunching;
	}

	// Kit-internal: windows announce themselves so that quitting can ask them.
	void _RegisterWindow(BWindow* window);
	void _UnregisterWindow(BWindow* window);
	// Kit-internal: the command line as the process got it.
	static void _GetCommandLine(int* argc, char*** argv);

private:
	void _Init(const char* signature, status_t* error);
	bool _QuitAllWindows();

	std::string fSignature;
	status_t fInitStatus;
	bool fLaunching;
	SingleLaunch* fLaunch;
	mutable std::mutex fWindowLock;
	std::vector<BWindow*> fWindows;
};

extern BApplication* be_app;

#endif
