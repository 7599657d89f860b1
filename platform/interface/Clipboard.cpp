/*
 * Hands clipboard and primary selection text to the display backend while there is one, and
 * otherwise keeps both as strings in this process. The backend is looked up on each call, and
 * nothing here passes the local strings on to a backend that starts later.
 */
#include "Clipboard.h"

#include "Display.h"

#include <mutex>

namespace {

// Until a display runs, copies stay within the process.
std::mutex sLock;
// Both strings are read and written only with sLock held.
std::string sLocalText;
std::string sLocalPrimary;

}


namespace clipboard {

status_t
SetText(const std::string& text)
{
	if (cindral::DisplayBackend* backend = cindral::Display::Current()) {
		backend->SetClipboardText(text);
		return B_OK;
	}
	std::lock_guard<std::mutex> guard(sLock);
	sLocalText = text;
	return B_OK;
}


status_t
GetText(std::string* text)
{
	if (cindral::DisplayBackend* backend = cindral::Display::Current()) {
		*text = backend->ClipboardText();
		return B_OK;
	}
	std::lock_guard<std::mutex> guard(sLock);
	*text = sLocalText;
	return B_OK;
}


status_t
SetPrimaryText(const std::string& text)
{
	if (cindral::DisplayBackend* backend = cindral::Display::Current()) {
		backend->SetPrimarySelectionText(text);
		return B_OK;
	}
	std::lock_guard<std::mutex> guard(sLock);
	sLocalPrimary = text;
	return B_OK;
}


status_t
GetPrimaryText(std::string* text)
{
	if (cindral::DisplayBackend* backend = cindral::Display::Current()) {
		*text = backend->PrimarySelectionText();
		return B_OK;
	}
	std::lock_guard<std::mutex> guard(sLock);
	*text = sLocalPrimary;
	return B_OK;
}


status_t
GetFiles(std::vector<std::string>* paths)
{
	// Cleared first, so that without a display the caller gets an empty list, still with B_OK.
	paths->clear();
	if (cindral::DisplayBackend* backend = cindral::Display::Current())
		*paths = backend->ClipboardFiles();
	return B_OK;
}

}
