/*
 * Moves the two token variables from the environment into a stored pair, through a function that
 * startup code runs from .init_array. Given copies the pair and leaves it unspent; the first Spend
 * marks it spent, and Take stores a new pair and clears the mark. One mutex guards the pair and
 * the mark together.
 */
#include "LaunchToken.h"

#include <stdlib.h>
#include <string.h>

#include <mutex>

const char LaunchToken::kActivation[] = "XDG_ACTIVATION_TOKEN";
const char LaunchToken::kStartupId[] = "DESKTOP_STARTUP_ID";

namespace {

// Made at its first use, which may come before this file's static
// objects are constructed.
LaunchToken::Tokens&
given()
{
	static LaunchToken::Tokens tokens;
	return tokens;
}

// Both are initialised at compile time, so Take can use them before this file's constructors run.
bool sSpent = false;
std::mutex sLock;

std::string
TakeOut(const char* name)
{
	const char* value = getenv(name);
	// Copied first, since `value` points into the environment entry that unsetenv removes.
	std::string taken = value != NULL ? value : "";
	unsetenv(name);
	return taken;
}

// Before main(), with no other thread yet: the one safe moment to change
// the environment.
void
TakeTokens(int, char**, char**)
{
	LaunchToken::Take();
}

__attribute__((section(".init_array"), used)) void (*sTakeTokens)(int, char**, char**) =
	TakeTokens;

} // namespace

void
LaunchToken::Take()
{
	std::lock_guard<std::mutex> guard(sLock);
	given().activation = TakeOut(kActivation);
	given().startupId = TakeOut(kStartupId);
	sSpent = false;
}

LaunchToken::Tokens
LaunchToken::Given()
{
	std::lock_guard<std::mutex> guard(sLock);
	return given();
}

LaunchToken::Tokens
LaunchToken::Spend()
{
	std::lock_guard<std::mutex> guard(sLock);
	if (sSpent)
		return Tokens();
	sSpent = true;
	return given();
}

std::vector<std::string>
LaunchToken::Items(const Tokens& tokens)
{
	std::vector<std::string> items;
	if (!tokens.activation.empty())
		items.push_back(std::string(kActivation) + "=" + tokens.activation);
	if (!tokens.startupId.empty())
		items.push_back(std::string(kStartupId) + "=" + tokens.startupId);
	return items;
}

bool
LaunchToken::IsItem(const std::string& item)
{
	for (const char* name : {kActivation, kStartupId}) {
		size_t length = strlen(name);
		// The '=' must follow directly: "DESKTOP_STARTUP_ID2=x" is no token.
		if (item.compare(0, length, name) == 0 && item.size() > length && item[length] == '=')
			return true;
	}
	return false;
}
