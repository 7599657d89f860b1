#include "LaunchEnvironment.h"

#include "LaunchSocket.h"
#include "LaunchToken.h"

#include <string.h>

// The display and how to reach it, the terminal the adapter picks (and the
// tmux it falls back to), the programs it finds, the session bus some
// terminals start through, the language they speak, and the desktop's
// tokens that let the first of them take the focus.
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
	LaunchToken::kActivation,
	LaunchToken::kStartupId,
};
const size_t LaunchEnvironment::kNameCount = sizeof(kNames) / sizeof(kNames[0]);

namespace {

// The items of the start whose files this thread runs, if any.
thread_local std::vector<std::string>* sApplied = NULL;

// The length of the name of "NAME=value", when it is one of kNames.
size_t
TravellingName(const char* item)
{
	const char* equals = strchr(item, '=');
	if (equals == NULL)
		return 0;
	size_t length = (size_t)(equals - item);
	for (size_t i = 0; i < LaunchEnvironment::kNameCount; i++) {
		if (strlen(LaunchEnvironment::kNames[i]) == length
			&& strncmp(item, LaunchEnvironment::kNames[i], length) == 0)
			return length;
	}
	return 0;
}

} // namespace

void
LaunchEnvironment::Capture(BMessage* request)
{
	for (size_t i = 0; i < kNameCount; i++) {
		std::string value;
		if (LaunchSocket::GetEnvironment(kNames[i], &value))
			request->AddString("env", (std::string(kNames[i]) + "=" + value).c_str());
	}
	// Out of the environment since the start began.
	for (const std::string& item : LaunchToken::Items(LaunchToken::Given()))
		request->AddString("env", item.c_str());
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

bool
LaunchEnvironment::Get(const char* name, std::string* value)
{
	std::string wanted = std::string(name) + "=";
	if (sApplied == NULL || TravellingName(wanted.c_str()) == 0)
		return LaunchSocket::GetEnvironment(name, value);
	for (const std::string& item : *sApplied) {
		if (item.compare(0, wanted.size(), wanted) == 0) {
			*value = item.substr(wanted.size());
			return true;
		}
	}
	return false;
}

std::vector<std::string>
LaunchEnvironment::ForCommand()
{
	std::vector<std::string> environment = LaunchSocket::EnvironmentItems();
	// A token is good once: the first program started gets it, unless the
	// window used this start's first.
	if (sApplied == NULL) {
		for (const std::string& item : LaunchToken::Items(LaunchToken::Spend()))
			environment.push_back(item);
		return environment;
	}
	std::vector<std::string> result;
	for (const std::string& item : environment) {
		if (TravellingName(item.c_str()) == 0)
			result.push_back(item);
	}
	result.insert(result.end(), sApplied->begin(), sApplied->end());
	for (auto i = sApplied->begin(); i != sApplied->end();)
		i = LaunchToken::IsItem(*i) ? sApplied->erase(i) : i + 1;
	return result;
}

LaunchToken::Tokens
LaunchEnvironment::TakeTokens()
{
	LaunchToken::Tokens tokens;
	if (sApplied == NULL)
		return tokens;
	for (auto i = sApplied->begin(); i != sApplied->end();) {
		if (!LaunchToken::IsItem(*i)) {
			++i;
			continue;
		}
		std::string value = i->substr(i->find('=') + 1);
		if (i->compare(0, strlen(LaunchToken::kActivation), LaunchToken::kActivation) == 0)
			tokens.activation = value;
		else
			tokens.startupId = value;
		i = sApplied->erase(i);
	}
	return tokens;
}

LaunchEnvironment::LaunchEnvironment()
	: fApplied(false)
{
}

LaunchEnvironment::~LaunchEnvironment()
{
	Restore();
}

void
LaunchEnvironment::Apply(const BMessage& request)
{
	Restore();
	// The last item of a name counts, as a later setenv would.
	for (size_t i = 0; i < kNameCount; i++) {
		size_t length = strlen(kNames[i]);
		const char* item;
		const char* found = NULL;
		for (int32 j = 0; request.FindString("env", j, &item) == B_OK; j++) {
			if (strncmp(item, kNames[i], length) == 0 && item[length] == '=')
				found = item;
		}
		if (found != NULL)
			fItems.push_back(found);
	}
	sApplied = &fItems;
	fApplied = true;
}

void
LaunchEnvironment::Restore()
{
	if (fApplied && sApplied == &fItems)
		sApplied = NULL;
	fApplied = false;
	fItems.clear();
}
