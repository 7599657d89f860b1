// The environment a start's files run with: the variables that say on
// which display, through which terminal and with which programs they open.
// A start puts its own into its request; the instance sets them while it
// runs that start's files and then puts its own back. system() reads the
// environment of the process, so there is no other way to pass them on.
#ifndef LAUNCH_ENVIRONMENT_H
#define LAUNCH_ENVIRONMENT_H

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

	LaunchEnvironment();
	// Restores what was applied.
	~LaunchEnvironment();

	// Sets every name of kNames as `request` has it, unsetting those it
	// leaves out, after saving this process's own values.
	void Apply(const BMessage& request);
	void Restore();

private:
	struct Saved {
		const char* name;
		bool set;
		std::string value;
	};

	std::vector<Saved> fSaved;
};

#endif
