// A window that keeps a copy of every message that reaches its own
// MessageReceived, for tests of what controls and menus send. Read the
// copies after WindowHarness::Sync(), which orders them before the read.
#ifndef RECORDING_WINDOW_H
#define RECORDING_WINDOW_H

#include <Message.h>
#include <Window.h>

#include <mutex>
#include <vector>

class RecordingWindow : public BWindow {
public:
	explicit RecordingWindow(BRect frame = BRect(100, 100, 419, 259), const char* title = "sample")
		: BWindow(frame, title, B_TITLED_WINDOW, 0)
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			fReceived.push_back(*message);
		}
		BWindow::MessageReceived(message);
	}

	std::vector<BMessage>
	Received(uint32 what) const
	{
		std::lock_guard<std::mutex> guard(fLock);
		std::vector<BMessage> found;
		for (const BMessage& message : fReceived) {
			if (message.what == what)
				found.push_back(message);
		}
		return found;
	}

	size_t
	Count(uint32 what) const
	{
		return Received(what).size();
	}

private:
	mutable std::mutex fLock;
	std::vector<BMessage> fReceived;
};

#endif
