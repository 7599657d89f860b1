/*
 * Turns calls made by a test into DisplayEvents for a window on the headless display, and reads
 * its last presented frame back as pixels or a PNG. An input call fills in an event and _Inject
 * hands it to the display; nearly all of them then call Sync, which posts a marker message and
 * waits until sync_reached is called with the marker's id. The display's id is learned the first
 * time Display() finds one. From then on the backend is asked by that id whether the display is
 * still open before the window is touched, because a closed window may already be deleted.
 */
#include "WindowHarness.h"

#include <Window.h>

#include "HeadlessBackend.h"
#include "Utf8.h"
#include "WindowPrivate.h"

#include <png.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using cindral::DisplayEvent;
using cindral::HeadlessWindow;

namespace {

// The windows of the tests show on the headless display.
struct HeadlessForTests {
	// The final 1 overwrites a value inherited from the environment, so the caller's own setting
	// has no effect.
	HeadlessForTests() { setenv("CINDRAL_DISPLAY", "headless", 1); }
};

// Constructed during static initialisation, so the variable is set before a test body opens a
// window.
HeadlessForTests sHeadless;


// Sync points waiting for their window: the message carries only an id,
// so a message that dies in the queue of a closing window leaks nothing and
// a waiter that gave up leaves nothing behind to be reached.
std::mutex sSyncLock;
std::map<int64, std::promise<void>> sSyncPoints;
// Guarded by sSyncLock like the map, so harnesses on different threads get different ids.
int64 sNextSyncId = 1;

// Called through the pointer in the sync message. An id that is no longer in the map belongs to a
// waiter that gave up, and is ignored.
void
sync_reached(int64 id)
{
	std::lock_guard<std::mutex> guard(sSyncLock);
	auto found = sSyncPoints.find(id);
	if (found == sSyncPoints.end())
		return;
	// The waiter's future shares the promise's state, so the promise can be erased right after it
	// is fulfilled.
	found->second.set_value();
	sSyncPoints.erase(found);
}

} // namespace

WindowHarness::WindowHarness(BWindow* window)
	: fWindow(window),
	  fButtons(0),
	  fDisplayId(0)
{
}

// Returns NULL before the window is shown and after it has closed. A first success stores the id,
// which is why fDisplayId is mutable.
HeadlessWindow*
WindowHarness::Display() const
{
	if (fWindow == NULL)
		return NULL;
	HeadlessWindow* display = NULL;
	if (fDisplayId != 0) {
		// The callback runs only for an open display, so the result stays NULL once it is gone,
		// and fWindow is not touched on this path.
		cindral::HeadlessBackend::Instance()->WithWindow(
			fDisplayId, [&](HeadlessWindow* open) { display = open; });
		return display;
	}
	// Read under the window's lock: its own thread opens the display.
	if (!fWindow->Lock())
		return NULL;
	display = static_cast<HeadlessWindow*>(cindral::WindowInternals::Display(fWindow));
	fWindow->Unlock();
	if (display != NULL)
		fDisplayId = display->Id();
	return display;
}

bool
WindowHarness::IsOpen() const
{
	if (fWindow == NULL)
		return false;
	if (fDisplayId == 0)
		return Display() != NULL;
	// The callback has nothing to do: only the result, whether that id is still open, matters.
	return cindral::HeadlessBackend::Instance()->WithWindow(fDisplayId, [](HeadlessWindow*) {});
}

bool
WindowHarness::WaitUntilClosed(int milliseconds) const
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
	while (IsOpen()) {
		// Tested only after IsOpen() said yes, so a window that closes during the last sleep still
		// counts as closed.
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return true;
}

bool
WindowHarness::Show()
{
	fWindow->Show();
	if (!Sync())
		return false;
	// Display() also stores the id here, so later calls can notice that the window has closed.
	return Display() != NULL;
}

bool
WindowHarness::Sync(int milliseconds)
{
	if (fWindow == NULL)
		return false;
	std::future<void> done;
	int64 id;
	{
		std::lock_guard<std::mutex> guard(sSyncLock);
		id = sNextSyncId++;
		// The promise is in the map before the message is posted; otherwise a fast window could
		// answer an id nobody had registered, and the wait would run to its time-out.
		done = sSyncPoints[id].get_future();
	}
	BMessage message(cindral::kMsgSync);
	message.AddPointer("notify", (void*)&sync_reached);
	message.AddInt64("id", id);
	bool posted = false;
	if (fDisplayId != 0) {
		// Posting from inside the callback means the window is used only while its display is
		// open. If it has closed, posted stays false and the wait below is skipped.
		cindral::HeadlessBackend::Instance()->WithWindow(fDisplayId,
			[&](HeadlessWindow*) { posted = fWindow->PostMessage(&message, fWindow) == B_OK; });
	} else {
		posted = fWindow->PostMessage(&message, fWindow) == B_OK;
	}
	bool reached = false;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
	while (posted && !reached) {
		// Waits in slices of 10 ms, so a window that closes meanwhile is noticed soon and not only
		// at the deadline.
		reached = done.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
		// A window that closes drops what was queued for it.
		if (!reached
			&& ((fDisplayId != 0 && !IsOpen()) || std::chrono::steady_clock::now() > deadline))
			break;
	}
	std::lock_guard<std::mutex> guard(sSyncLock);
	// Does nothing after a success, since sync_reached erased the entry; after giving up, it makes
	// a late answer find nothing.
	sSyncPoints.erase(id);
	return reached;
}

void
WindowHarness::Quit()
{
	if (fWindow == NULL)
		return;
	// With no id the window was never seen on the display, so it cannot be found closed that way
	// and is quit directly.
	if (fDisplayId == 0 || IsOpen()) {
		if (fWindow->Lock())
			fWindow->Quit();
	}
	// Later calls to Display(), IsOpen(), Sync() and _Inject() return early on this NULL.
	fWindow = NULL;
}

rgb_color
WindowHarness::Pixel(int32 x, int32 y) const
{
	HeadlessWindow* display = Display();
	if (display == NULL)
		return make_color(0, 0, 0, 0);
	HeadlessWindow::Frame frame = display->LastFrame();
	// A point outside the frame gives alpha 0, which tells it apart from a black pixel: the colour
	// made below has the default alpha of 255.
	if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
		return make_color(0, 0, 0, 0);
	uint32 p = frame.pixels[(size_t)y * frame.width + x];
	// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xD81020 becomes 216, 16,
	// 32.
	return make_color((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

int32
WindowHarness::FrameWidth() const
{
	HeadlessWindow* display = Display();
	return display != NULL ? display->LastFrame().width : 0;
}

int32
WindowHarness::FrameHeight() const
{
	HeadlessWindow* display = Display();
	return display != NULL ? display->LastFrame().height : 0;
}

bool
WindowHarness::SavePng(const std::string& path) const
{
	HeadlessWindow* display = Display();
	if (display == NULL)
		return false;
	HeadlessWindow::Frame frame = display->LastFrame();
	if (frame.width <= 0 || frame.height <= 0)
		return false;
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return false;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
	png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
	// libpng reports errors by jumping back to this setjmp, so a failure in a later png call also
	// ends in this cleanup. The NULL test comes first because png_jmpbuf needs a valid png.
	if (info == NULL || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		fclose(file);
		return false;
	}
	png_init_io(png, file);
	png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
		PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	// Three bytes a pixel, reused for each row; the top byte of the frame's pixel is dropped.
	std::vector<png_byte> row((size_t)frame.width * 3);
	for (int32 y = 0; y < frame.height; y++) {
		for (int32 x = 0; x < frame.width; x++) {
			uint32 p = frame.pixels[(size_t)y * frame.width + x];
			row[x * 3] = (p >> 16) & 0xff;
			row[x * 3 + 1] = (p >> 8) & 0xff;
			row[x * 3 + 2] = p & 0xff;
		}
		png_write_row(png, row.data());
	}
	png_write_end(png, NULL);
	png_destroy_write_struct(&png, &info);
	// Buffered data may only be written here, so a full disk can first show up as a failing
	// fclose.
	return fclose(file) == 0;
}

void
WindowHarness::_Inject(const DisplayEvent& event)
{
	if (fWindow == NULL)
		return;
	// Display() is called for its side effect of setting fDisplayId, which the lookup below needs.
	if (fDisplayId == 0 && Display() == NULL)
		return;
	cindral::HeadlessBackend::Instance()->WithWindow(
		fDisplayId, [&](HeadlessWindow* display) { display->Inject(event); });
}

void
WindowHarness::MoveMouse(BPoint where)
{
	DisplayEvent event;
	event.kind = DisplayEvent::kMouseMoved;
	event.x = where.x;
	event.y = where.y;
	// Carries the buttons held since MouseDown(), so a move before MouseUp() is a drag.
	event.buttons = fButtons;
	_Inject(event);
	Sync();
}

void
WindowHarness::MouseDown(BPoint where, uint32 buttons, int32 clicks)
{
	fButtons = buttons;
	DisplayEvent event;
	event.kind = DisplayEvent::kMouseDown;
	event.x = where.x;
	event.y = where.y;
	event.buttons = buttons;
	event.clicks = clicks;
	_Inject(event);
	Sync();
}

void
WindowHarness::MouseUp(BPoint where)
{
	fButtons = 0;
	DisplayEvent event;
	event.kind = DisplayEvent::kMouseUp;
	event.x = where.x;
	event.y = where.y;
	_Inject(event);
	Sync();
}

void
WindowHarness::Click(BPoint where, int32 clicks)
{
	MoveMouse(where);
	MouseDown(where, 1, clicks);
	MouseUp(where);
}

void
WindowHarness::Type(const std::string& text)
{
	for (size_t i = 0; i < text.size();) {
		DisplayEvent event;
		event.kind = DisplayEvent::kKeyDown;
		// Cuts out one whole character: "aé" is sent as one event of 1 byte and one of 2 bytes.
		event.bytes = text.substr(i, Utf8::Length(text.data() + i, text.size() - i));
		_Inject(event);
		i += event.bytes.size();
	}
	Sync();
}

void
WindowHarness::PressKey(const std::string& bytes, uint32 modifiers, uint32 code)
{
	DisplayEvent event;
	event.kind = DisplayEvent::kKeyDown;
	event.bytes = bytes;
	event.modifiers = modifiers;
	event.key = code;
	_Inject(event);
	// The same event goes out again as the release, with the same bytes, modifiers and code.
	event.kind = DisplayEvent::kKeyUp;
	_Inject(event);
	Sync();
}

void
WindowHarness::PressKey(char key, uint32 modifiers, uint32 code)
{
	PressKey(std::string(1, key), modifiers, code);
}

void
WindowHarness::DragOver(BPoint where)
{
	DisplayEvent event;
	event.kind = DisplayEvent::kDragOver;
	event.x = where.x;
	event.y = where.y;
	_Inject(event);
	Sync();
}

void
WindowHarness::DragGone()
{
	DisplayEvent event;
	event.kind = DisplayEvent::kDragGone;
	_Inject(event);
	Sync();
}

void
WindowHarness::SetActive(bool active)
{
	DisplayEvent event;
	event.kind = DisplayEvent::kActivated;
	event.active = active;
	_Inject(event);
	Sync();
}

void
WindowHarness::Drop(const std::vector<std::string>& paths, BPoint where)
{
	MoveMouse(where);
	DisplayEvent event;
	event.kind = DisplayEvent::kDrop;
	event.x = where.x;
	event.y = where.y;
	event.paths = paths;
	_Inject(event);
	Sync();
}

// Does not wait, unlike the other input calls. Follow it with WaitUntilClosed() when the window
// should go, or Sync() when it may refuse.
void
WindowHarness::Close()
{
	DisplayEvent event;
	event.kind = DisplayEvent::kQuitRequested;
	_Inject(event);
}

void
WindowHarness::ResizeByUser(int32 width, int32 height)
{
	DisplayEvent event;
	event.kind = DisplayEvent::kResized;
	event.width = width;
	event.height = height;
	_Inject(event);
	Sync();
}
