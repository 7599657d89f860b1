// The kit's system(): a real /bin/sh, its exit status as the C library
// gives it, the keys it ignores while it waits, and the environment of the
// start being served handed to the shell alone.
#include "LaunchEnvironment.h"

#include <Message.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>

TEST(SystemTest, ExitStatusAsTheCLibraryGivesIt)
{
	struct Case {
		const char* command;
		bool exited;
		int code;
	} cases[] = {
		{"exit 0", true, 0},
		{"exit 3", true, 3},
		{"no-such-command-anywhere 2>/dev/null", true, 127},
		{"kill -KILL $$", false, SIGKILL},
	};
	for (const Case& c : cases) {
		int status = system(c.command);
		ASSERT_EQ(WIFEXITED(status), c.exited) << c.command;
		EXPECT_EQ(c.exited ? WEXITSTATUS(status) : WTERMSIG(status), c.code) << c.command;
	}
	EXPECT_NE(system(NULL), 0);
}

// The caller ignores an interrupt while it waits, and has its own handling
// back afterwards; the shell does not inherit the ignoring.
TEST(SystemTest, TheCallerIgnoresTheInterruptKeyWhileItWaits)
{
	struct sigaction before;
	ASSERT_EQ(sigaction(SIGINT, NULL, &before), 0);
	EXPECT_EQ(system("kill -INT $PPID; exit 0"), 0);
	int status = system("kill -INT $$; exit 0");
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
	struct sigaction after;
	ASSERT_EQ(sigaction(SIGINT, NULL, &after), 0);
	EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(SystemTest, TheShellGetsTheStartsEnvironmentAndTheProcessKeepsItsOwn)
{
	setenv("TERMINAL", "own-terminal", 1);
	setenv("TMUX", "own-tmux", 1);
	setenv("CINDRAL_PROBE", "probe", 1);
	const char* check =
		"test \"$TERMINAL\" = %s && test \"${TMUX-unset}\" = %s"
		" && test \"$CINDRAL_PROBE\" = probe";
	auto command = [check](const char* terminal, const char* tmux) {
		char line[256];
		snprintf(line, sizeof(line), check, terminal, tmux);
		return std::string(line);
	};
	EXPECT_EQ(system(command("own-terminal", "own-tmux").c_str()), 0);

	BMessage request;
	request.AddString("env", "TERMINAL=start-terminal");
	{
		LaunchEnvironment environment;
		environment.Apply(request);
		// A name of the list the start leaves out is unset; any other
		// stays the process's.
		EXPECT_EQ(system(command("start-terminal", "unset").c_str()), 0);
		EXPECT_STREQ(getenv("TERMINAL"), "own-terminal");
		EXPECT_STREQ(getenv("TMUX"), "own-tmux");
	}
	EXPECT_EQ(system(command("own-terminal", "own-tmux").c_str()), 0);
	unsetenv("TERMINAL");
	unsetenv("TMUX");
	unsetenv("CINDRAL_PROBE");
}
