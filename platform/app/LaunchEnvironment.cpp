/*
 * Carries a fixed set of environment variables between processes as "env" strings in a message,
 * and swaps them in and out of the receiving process. The sender captures its values; the receiver
 * checks the strings' form when it decodes the request and applies them around the work. What was
 * there before is kept in fSaved until it is restored, at the latest by the destructor.
 */
#include "LaunchEnvironment.h"

#include "LaunchSocket.h"

#include <string.h>

// The display and how to reach it, the terminal the adapter picks (and the
// tmux it falls back to), the programs it finds, the session bus some
// terminals start through, and the language they speak.
const char* const LaunchEnvironment::kNames[] = {
	"DISPLAY",
	"WAYLAND_DISPLAY",
	"XAUTHORITY",
	"TERMINAL",
	"CINDRAL_TERMINAL",
	"PATH",
	"TMUX",
	"DBUS_SESSION_BUS_ADDRESS",
	"XDG_CURRENT_DESKTOP",
	"LANG",
	"LC_ALL",
	"LC_CTYPE",
};
const size_t LaunchEnvironment::kNameCount = sizeof(kNames) / sizeof(kNames[0]);

void
LaunchEnvironment::Capture(BMessage* request)
{
	for (size_t i = 0; i < kNameCount; i++) {
		std::string value;
		if (LaunchSocket::GetEnvironment(kNames[i], &value))
			request->AddString("env", (std::string(kNames[i]) + "=" + value).c_str());
	}
}

status_t
LaunchEnvironment::Check(const BMessage& request)
{
	const char* item;
	for (int32 i = 0; request.FindString("env", i, &item) == B_OK; i++) {
		const char* equals = strchr(item, '=');
		if (equals == NULL || equals == item)
			return B_BAD_DATA;
	}
	return B_OK;
}

LaunchEnvironment::LaunchEnvironment()
{
}

LaunchEnvironment::~LaunchEnvironment()
{
	Restore();
}

void
LaunchEnvironment::Apply(const BMessage& request)
{
	// Without this, a second Apply would save the first request's values as the process's own.
	Restore();
	for (size_t i = 0; i < kNameCount; i++) {
		Saved saved = {kNames[i], false, std::string()};
		saved.set = LaunchSocket::GetEnvironment(kNames[i], &saved.value);
		fSaved.push_back(saved);

		size_t length = strlen(kNames[i]);
		const char* item;
		const char* found = NULL;
		// The '=' test keeps LANG from matching "LANGUAGE=de"; "LANG=C" gives "C". A repeated name
		// takes its last value.
		for (int32 j = 0; request.FindString("env", j, &item) == B_OK; j++) {
			if (strncmp(item, kNames[i], length) == 0 && item[length] == '=')
				found = item + length + 1;
		}
		std::string value = found != NULL ? found : "";
		LaunchSocket::SetEnvironment(kNames[i], found != NULL ? &value : NULL);
	}
}

void
LaunchEnvironment::Restore()
{
	for (const Saved& saved : fSaved)
		LaunchSocket::SetEnvironment(saved.name, saved.set ? &saved.value : NULL);
	fSaved.clear();
}
