// The display without a screen: every window keeps its last presented frame
// in memory, and tests feed input through Inject(), which reaches the
// window exactly as the SDL backend's events do.
#ifndef CINDRAL_HEADLESS_BACKEND_H
#define CINDRAL_HEADLESS_BACKEND_H

#include "DisplayBackend.h"

#include <functional>
#include <map>
#include <mutex>

namespace cindral {

class HeadlessWindow : public DisplayWindow {
public:
	HeadlessWindow(const DisplayWindowRequest& wanted, DisplayClient* client);

	void SetTitle(const std::string& title) override;
	void MoveTo(int32_t x, int32_t y) override;
	void ResizeTo(int32_t width, int32_t height) override;
	void SetSizeLimits(
		int32_t minWidth, int32_t maxWidth, int32_t minHeight, int32_t maxHeight) override;
	void Show() override;
	void Hide() override;
	void Activate(const std::string& token = std::string(),
		const std::string& startupId = std::string()) override;
	void Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride) override;
	void SetCursor(Cursor cursor) override;
	Cursor CurrentCursor() const;

	// What the screen would show.
	struct Frame {
		int32_t width = 0;
		int32_t height = 0;
		std::vector<uint32_t> pixels;
	};
	Frame LastFrame() const;

	bool IsVisible() const;
	void GetPlace(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const;

	void Inject(const DisplayEvent& event);
	void Detach();
	// Unique for the process's life, unlike the window's address.
	uint64_t
	Id() const
	{
		return fId;
	}

private:
	const uint64_t fId;
	mutable std::mutex fLock;
	// With no screen, the window is what was asked of it, changed since by
	// the kit's calls and the injected moves and resizes.
	DisplayWindowRequest fState;
	DisplayClient* fClient;
	bool fVisible;
	Frame fFrame;
	Cursor fCursor = kArrowCursor;
};

class HeadlessBackend : public DisplayBackend {
public:
	static HeadlessBackend* Instance();

	const char*
	Name() const override
	{
		return "headless";
	}
	float Scale() const override;
	// Tests pick the scale of the windows made from then on (1 by default).
	void SetScale(float scale);
	DisplayWindow* CreateWindow(const DisplayWindowRequest& wanted, DisplayClient* client) override;
	void DestroyWindow(DisplayWindow* window) override;
	bool
	Beep() override
	{
		return false;
	}
	void SetClipboardText(const std::string& text) override;
	std::string ClipboardText() override;
	std::vector<std::string> ClipboardFiles() override;
	// What a file manager's Copy would leave there; text copies keep it.
	void SetClipboardFiles(const std::vector<std::string>& paths);
	void SetPrimarySelectionText(const std::string& text) override;
	std::string PrimarySelectionText() override;

	// Runs `action` on window `id` while it cannot be destroyed; false when
	// it is gone. Keeps input from reaching a window that closed meanwhile.
	bool WithWindow(uint64_t id, const std::function<void(HeadlessWindow*)>& action);

private:
	mutable std::mutex fLock;
	std::string fClipboard;
	std::vector<std::string> fClipboardFiles;
	std::string fPrimary;
	std::mutex fWindowsLock;
	std::map<uint64_t, HeadlessWindow*> fWindows;
	float fScale = 1;
};

} // namespace cindral

#endif
