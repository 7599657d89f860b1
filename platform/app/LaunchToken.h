// The desktop's tokens for this start: XDG_ACTIVATION_TOKEN (Wayland's
// xdg-activation) and DESKTOP_STARTUP_ID (X11's startup notification).
// Each is good for one activation. They leave the environment before
// main(), while the process has one thread, so that nothing started later
// inherits one that was used, and nothing has to change the environment
// beside threads that read it. The first window shown, or else the first
// program started, spends them.
#ifndef LAUNCH_TOKEN_H
#define LAUNCH_TOKEN_H

#include <string>
#include <vector>

class LaunchToken {
public:
	static const char kActivation[];
	static const char kStartupId[];

	struct Tokens {
		std::string activation;
		std::string startupId;
	};

	// Takes the tokens out of the environment, unspent. Done before main();
	// again only where no other thread runs.
	static void Take();
	// What this start was given, spent or not: what it hands the instance.
	static Tokens Given();
	// What this start was given, the first time it is asked; empty after.
	static Tokens Spend();
	// NAME=value for each token that is not empty.
	static std::vector<std::string> Items(const Tokens& tokens);
	// Whether "NAME=value" is a token's item.
	static bool IsItem(const std::string& item);
};

#endif
