/*
 * Gives the program under test private folders and an environment leading to them, then starts it
 * and waits for a usable window. A caller gets the environment from Env(), may change it, and
 * hands it to StartWindow(), which launches the child and polls the server. Failures come back as
 * assertion results that carry the evidence.
 */
#include "ProgramSandbox.h"

#include "Xvfb.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

const std::string kCindral = std::string(CINDRAL_BUILD_DIR) + "/cindral";

ProgramSandbox::ProgramSandbox()
{
	for (const char* folder : {"tmp", "config", "runtime"})
		mkdir(Sub(folder).c_str(), 0700);
}

std::string
LeakSuppressions()
{
	return std::string("suppressions=") + CINDRAL_SOURCE_DIR
		+ "/tests/interface/system-libraries.supp";
}

Environment
ProgramSandbox::Env(const std::string& display) const
{
	Environment env;
	env.set["TMPDIR"] = Tmp();
	env.set["XDG_CONFIG_HOME"] = Config();
	env.set["XDG_RUNTIME_DIR"] = Runtime();
	env.set["LSAN_OPTIONS"] = LeakSuppressions();
	env.unset = {"WAYLAND_DISPLAY", "CINDRAL_DISPLAY", "SDL_VIDEODRIVER"};
	if (display.empty())
		env.unset.push_back("DISPLAY");
	else
		env.set["DISPLAY"] = display;
	return env;
}

testing::AssertionResult
ProgramSandbox::StartWindow(const Xvfb& server, ChildProcess* program, const Environment& env,
	std::string* window, const std::vector<std::string>& argv, const std::string& outputs) const
{
	// `outputs` is put straight before the name, not used as a folder: "second-" gives
	// "second-stderr", so two programs in one sandbox keep separate files.
	std::string errors = Sub(outputs + "stderr");
	if (!program->Start(argv.empty() ? std::vector<std::string> {kCindral} : argv, env,
			Sub(outputs + "stdout"), errors)) {
		return testing::AssertionFailure() << "could not start: " << program->Error();
	}
	*window = server.FindWindow("^Cindral$");
	if (window->empty()) {
		return testing::AssertionFailure()
			<< "no window; stderr: " << ReadWholeFile(errors) << "\nthe program is "
			<< (program->Running() ? "running" : "gone") << "; the windows:\n"
			<< server.WindowTree() << "the threads:\n"
			<< program->Threads();
	}
	// Mapped is not yet placed: the window manager frames the window and
	// the program then puts its content where it belongs.
	WindowPlace last;
	// At rest means two equal readings in a row, at least 250 ms apart, with a width above zero; a
	// window that moves restarts the comparison.
	bool still = Eventually([&] {
		WindowPlace now = server.Place(*window);
		bool same = now == last && now.width > 0;
		last = now;
		if (!same)
			std::this_thread::sleep_for(std::chrono::milliseconds(250));
		return same;
	});
	if (!still)
		return testing::AssertionFailure() << "the window did not come to rest";
	return testing::AssertionSuccess();
}
