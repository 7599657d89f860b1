/*
 * Keeps windows in memory: what the kit asks of a window is stored in fields that can be read
 * back, and events reach the client directly on the calling thread. Each window guards its state
 * and its client with its own lock, while the backend has one lock for its map of windows and
 * another for scale, clipboard and selection. WithWindow() finds a window by its id and Inject()
 * feeds it events; DestroyWindow() unlists a window before it cuts off the client and frees it.
 */
#include "HeadlessBackend.h"

#include <atomic>

namespace cindral {

// Atomic because CreateWindow() constructs the window, and so takes the id, before it holds any
// lock.
static std::atomic<uint64_t> sNextWindowId(1);

HeadlessWindow::HeadlessWindow(const DisplayWindowRequest& wanted, DisplayClient* client)
	: fId(sNextWindowId++),
	  fState(wanted),
	  fClient(client),
	  fVisible(false)
{
}

void
HeadlessWindow::SetCursor(Cursor cursor)
{
	std::lock_guard<std::mutex> guard(fLock);
	fCursor = cursor;
}

DisplayWindow::Cursor
HeadlessWindow::CurrentCursor() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fCursor;
}

void
HeadlessWindow::SetTitle(const std::string& title)
{
	std::lock_guard<std::mutex> guard(fLock);
	fState.title = title;
}

void
HeadlessWindow::MoveTo(int32_t x, int32_t y)
{
	std::lock_guard<std::mutex> guard(fLock);
	fState.x = x;
	fState.y = y;
}

void
HeadlessWindow::ResizeTo(int32_t width, int32_t height)
{
	// Only records the size; unlike an injected kResized, this sends the client no event.
	std::lock_guard<std::mutex> guard(fLock);
	fState.width = width;
	fState.height = height;
}

void
HeadlessWindow::SetSizeLimits(int32_t, int32_t, int32_t, int32_t)
{
	// There is no window manager to tell; the kit clamps by itself.
}

// A window shown, or brought to the front, gets the keyboard, as a window
// manager gives it.
static void
activate(DisplayClient* client)
{
	if (client == nullptr)
		return;
	DisplayEvent event;
	event.kind = DisplayEvent::kActivated;
	event.active = true;
	client->HandleDisplayEvent(event);
}

void
HeadlessWindow::Show()
{
	// The client is called with this lock held, and the mutex is not recursive: its handler must
	// not call back into the same window.
	std::lock_guard<std::mutex> guard(fLock);
	fVisible = true;
	activate(fClient);
}

void
HeadlessWindow::Hide()
{
	std::lock_guard<std::mutex> guard(fLock);
	fVisible = false;
}

void
HeadlessWindow::Activate(const std::string&, const std::string&)
{
	std::lock_guard<std::mutex> guard(fLock);
	activate(fClient);
}

void
HeadlessWindow::Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
{
	std::lock_guard<std::mutex> guard(fLock);
	fFrame.width = width;
	fFrame.height = height;
	fFrame.pixels.resize((size_t)width * height);
	for (int32_t y = 0; y < height; y++) {
		// Rows are packed as they are copied, since stride may exceed width: with width 3 and
		// stride 4, row 1 is read from offset 4 and stored at 3.
		std::copy(pixels + (size_t)y * stride, pixels + (size_t)y * stride + width,
			fFrame.pixels.begin() + (size_t)y * width);
	}
}

HeadlessWindow::Frame
HeadlessWindow::LastFrame() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fFrame;
}

bool
HeadlessWindow::IsVisible() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fVisible;
}

void
HeadlessWindow::GetPlace(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const
{
	std::lock_guard<std::mutex> guard(fLock);
	*x = fState.x;
	*y = fState.y;
	*width = fState.width;
	*height = fState.height;
}

void
HeadlessWindow::Inject(const DisplayEvent& event)
{
	std::lock_guard<std::mutex> guard(fLock);
	// The stored place changes before the client hears of it, under the same lock, so GetPlace()
	// never lags behind a delivered event.
	if (event.kind == DisplayEvent::kResized) {
		fState.width = event.width;
		fState.height = event.height;
	} else if (event.kind == DisplayEvent::kMoved) {
		fState.x = (int32_t)event.x;
		fState.y = (int32_t)event.y;
	}
	if (fClient != nullptr)
		fClient->HandleDisplayEvent(event);
}

void
HeadlessWindow::Detach()
{
	// Waits for an event still being handled; afterwards Show(), Activate() and Inject() find no
	// client to call.
	std::lock_guard<std::mutex> guard(fLock);
	fClient = nullptr;
}

HeadlessBackend*
HeadlessBackend::Instance()
{
	// Never destroyed: windows may be torn down during exit.
	static HeadlessBackend* sInstance = new HeadlessBackend;
	return sInstance;
}

DisplayWindow*
HeadlessBackend::CreateWindow(const DisplayWindowRequest& wanted, DisplayClient* client)
{
	HeadlessWindow* window = new HeadlessWindow(wanted, client);
	std::lock_guard<std::mutex> guard(fWindowsLock);
	fWindows[window->Id()] = window;
	return window;
}

void
HeadlessBackend::DestroyWindow(DisplayWindow* window)
{
	HeadlessWindow* headless = static_cast<HeadlessWindow*>(window);
	{
		// Waits for a WithWindow() action in progress and keeps later ones from finding the
		// window, so none holds the pointer when it is deleted.
		std::lock_guard<std::mutex> guard(fWindowsLock);
		fWindows.erase(headless->Id());
	}
	headless->Detach();
	delete headless;
}

bool
HeadlessBackend::WithWindow(uint64_t id, const std::function<void(HeadlessWindow*)>& action)
{
	// Held while the action runs, which keeps the window alive for it. The action must therefore
	// not create, destroy or look up windows on this backend.
	std::lock_guard<std::mutex> guard(fWindowsLock);
	auto found = fWindows.find(id);
	if (found == fWindows.end())
		return false;
	action(found->second);
	return true;
}

float
HeadlessBackend::Scale() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fScale;
}

void
HeadlessBackend::SetScale(float scale)
{
	std::lock_guard<std::mutex> guard(fLock);
	// Zero, negative and NaN scales become 1.
	fScale = scale > 0 ? scale : 1;
}

void
HeadlessBackend::SetClipboardText(const std::string& text)
{
	std::lock_guard<std::mutex> guard(fLock);
	fClipboard = text;
}

std::string
HeadlessBackend::ClipboardText()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fClipboard;
}

std::vector<std::string>
HeadlessBackend::ClipboardFiles()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fClipboardFiles;
}

void
HeadlessBackend::SetClipboardFiles(const std::vector<std::string>& paths)
{
	std::lock_guard<std::mutex> guard(fLock);
	fClipboardFiles = paths;
}

void
HeadlessBackend::SetPrimarySelectionText(const std::string& text)
{
	std::lock_guard<std::mutex> guard(fLock);
	fPrimary = text;
}

std::string
HeadlessBackend::PrimarySelectionText()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fPrimary;
}

} // namespace cindral
