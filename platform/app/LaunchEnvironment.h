// The environment a start's files run with: the variables that say on
// which display, through which terminal and with which programs they open.
// A start puts its own into its request; while the instance runs that
// start's files, what its thread starts (system(), the Terminal's path)
// takes them from here. The instance's own environment never changes: its
// other threads (the display's among them) read it at any time, and
// setenv is not safe against them.
#ifndef LAUNCH_ENVIRONMENT_H
#define LAUNCH_ENVIRONMENT_H

#include "LaunchToken.h"

#include <Message.h>

#include <string>
#include <vector>

class LaunchEnvironment {
public:
	// The names that travel; any other in a request is ignored.
	static const char* const kNames[];
	static const size_t kNameCount;

	// Adds this process's values of kNames to `request` ("env",
	// "NAME=value"; a name that is not set is left out).
	static void Capture(BMessage* request);
	// B_OK when every "env" item of `request` is of that form.
	static status_t Check(const BMessage& request);

	// The value of `name` for what this thread starts: the applied
	// start's for a name of kNames (false where it left it unset), else
	// this process's.
	static bool Get(const char* name, std::string* value);
	// The whole environment, NAME=value each, for what this thread
	// starts: this process's, with kNames as the applied start has them.
	// A start's activation tokens (LaunchToken.h) go to the first program
	// started for it only.
	static std::vector<std::string> ForCommand();
	// The applied start's activation tokens, which no program started for
	// it gets after this: for a window it brings to the front. Empty when
	// no start is applied, or its tokens went.
	static LaunchToken::Tokens TakeTokens();

	LaunchEnvironment();
	// Restores what was applied.
	~LaunchEnvironment();

	// Makes `request`'s environment the one of what this thread starts,
	// until Restore().
	void Apply(const BMessage& request);
	void Restore();

private:
	// NAME=value for each name of kNames the request sets.
	std::vector<std::string> fItems;
	bool fApplied;
};

#endif
