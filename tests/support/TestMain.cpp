// Every test program starts in a sandbox of its own: HOME, TMPDIR, the
// settings and runtime folders point into one fresh folder, so no test
// touches the machine's own; the kit's modules are the build's. Orphaned
// terminals are reaped here.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>

// Under the leak checker, what the system libraries keep until exit is
// theirs (fontconfig's caches, say); the same list the programs started
// by the end-to-end tests are checked with.
extern "C" const char*
__lsan_default_suppressions()
{
	return "leak:libdbus-1.so\nleak:libSDL2-2.0.so\nleak:libX11.so\nleak:libfontconfig.so\n";
}

int
main(int argc, char** argv)
{
	char pattern[] = "/tmp/cindral-sandbox-XXXXXX";
	const char* root = mkdtemp(pattern);
	if (root == nullptr)
		return 2;
	std::string base(root);
	const char* dirs[][2] = {
		{"HOME", "/home"},
		{"TMPDIR", "/tmp"},
		{"XDG_CONFIG_HOME", "/home/.config"},
		{"XDG_RUNTIME_DIR", "/run"},
		{"CINDRAL_TEST_ROOT", "/work"},
	};
	for (auto& dir : dirs) {
		std::string path = base + dir[1];
		std::error_code error;
		std::filesystem::create_directories(path, error);
		if (error)
			return 2;
		chmod(path.c_str(), 0700);
		setenv(dir[0], path.c_str(), 1);
	}
	// Test programs live in folders of their own in the build, the kit's
	// modules (the text renderer, the display) at its top: where the
	// program finds them, beside itself.
	setenv("CINDRAL_MODULE_DIR", CINDRAL_BUILD_DIR, 0);
	// A desktop session has a session bus; a test has none, and where none
	// is named libdbus forks to start one for each window (dbus-launch).
	// Name one that is not there, so that asking for it fails at once: a
	// fork of a threaded process under the sanitizers can hang in the child.
	setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + base + "/run/no-session-bus").c_str(), 1);
	// Terminals started in the background outlive the program under test.
	prctl(PR_SET_CHILD_SUBREAPER, 1);
	signal(SIGCHLD, SIG_DFL);

	testing::InitGoogleTest(&argc, argv);
	int result = RUN_ALL_TESTS();

	if (getenv("CINDRAL_KEEP_SANDBOX") == nullptr)
		RemoveTree(base);
	return result;
}
