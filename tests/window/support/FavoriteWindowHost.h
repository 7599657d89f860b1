// The main window as tests drive it: the real FavoriteWindow on the
// headless display, keeping a copy of every message that reaches it, with
// helpers to find its views by name, to read them under the window's lock
// and to work with the attributes of real files.
#ifndef FAVORITE_WINDOW_HOST_H
#define FAVORITE_WINDOW_HOST_H

#include "FavoriteWindow.h"
#include "HeadlessBackend.h"
#include "WindowHarness.h"

#include <Application.h>
#include <Message.h>
#include <View.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class RecordingFavoriteWindow : public FavoriteWindow {
public:
	void
	MessageReceived(BMessage* message) override
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			fReceived.push_back(message->what);
		}
		FavoriteWindow::MessageReceived(message);
	}

	size_t
	Count(uint32 what) const
	{
		std::lock_guard<std::mutex> guard(fLock);
		size_t count = 0;
		for (uint32 received : fReceived)
			count += received == what ? 1 : 0;
		return count;
	}

private:
	mutable std::mutex fLock;
	std::vector<uint32> fReceived;
};

// One shown main window. The application object must exist before the
// window is built (its icon item asks it for the executable).
struct ShownWindow {
	RecordingFavoriteWindow* window;
	WindowHarness harness;

	ShownWindow()
		: window(new RecordingFavoriteWindow),
		  harness(window)
	{
		harness.Show();
	}
	~ShownWindow()
	{
		if (!fClosed)
			harness.Quit();
	}
	// The window has quit by itself (its close box, its Quit item).
	void
	Closed()
	{
		fClosed = true;
	}

	// A click, then a wait for what the click made the control send.
	void
	Click(BPoint where)
	{
		harness.Click(where);
		harness.Sync();
	}
	void
	Click(const char* name)
	{
		Click(Middle(name));
	}
	// Every pixel of the last frame.
	std::vector<uint32>
	Shot() const
	{
		return harness.Display()->LastFrame().pixels;
	}

	void
	Locked(const std::function<void()>& action)
	{
		window->Lock();
		action();
		window->Unlock();
	}
	template<typename T = BView>
	T*
	Find(const char* name)
	{
		T* found = NULL;
		Locked([&] { found = dynamic_cast<T*>(window->FindView(name)); });
		return found;
	}
	// A view's frame in window coordinates.
	BRect
	InWindow(BView* view)
	{
		BRect frame;
		Locked([&] {
			frame = view->ConvertToScreen(view->Bounds());
			frame.OffsetBy(-window->Frame().left, -window->Frame().top);
		});
		return frame;
	}
	BPoint
	Middle(BView* view)
	{
		BRect frame = InWindow(view);
		return BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
	}
	BPoint
	Middle(const char* name)
	{
		return Middle(Find(name));
	}
	// Drops the files where the drop box stands (or the editor's icon, which
	// is no control that might take the drop for itself).
	void
	Drop(const std::vector<std::string>& paths)
	{
		harness.Drop(paths, BPoint(30, 60));
	}

private:
	bool fClosed = false;
};

// The user settings folder of one test: XDG_CONFIG_HOME points into a
// fresh folder while it lives.
class FreshSettings {
public:
	FreshSettings();
	~FreshSettings();
	// Below the settings folder.
	std::string Path(const std::string& relative = "") const;
	std::string
	SettingsFile() const
	{
		return Path("Tovanik/Cindral/settings");
	}

private:
	std::string fFolder;
	std::string fOld;
	bool fHadOld;
};

// Attributes as they lie on disk: "user.haiku." + name, the type code
// little-endian, then the value's bytes.
std::optional<std::string> RawAttribute(const std::string& path, const std::string& name);
// False when the file system refused the value.
bool SetRawAttribute(
	const std::string& path, const std::string& name, uint32 type, const std::string& bytes);
// The value with its type code in front, as RawAttribute returns it.
std::string Typed(uint32 type, const std::string& bytes);
std::vector<std::string> AttributeNames(const std::string& path);

#endif
