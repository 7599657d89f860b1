// The real program where a resource runs out or a limit is reached: each
// start says what went wrong in one line and ends with a status that says
// so, and nothing runs in the wrong place. Limits are set as a user or a
// desktop sets them (prlimit, a long TMPDIR, a huge settings file).
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class LimitsTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// A terminal stand-in that records the script it was given.
		fRecorder = fSandbox.WriteFile("bin/recorder",
			"#!/bin/sh\nprintf '%s\\n' \"$3\" >> \"$RECORD\"\n", 0755);
		fRecord = fSandbox.Sub("record");
		mkdir(fSandbox.Sub("home").c_str(), 0700);
	}

	Environment
	Env() const
	{
		Environment env = fSandbox.Env();
		env.set["HOME"] = fSandbox.Sub("home");
		env.set["CINDRAL_TERMINAL"] = fRecorder;
		env.set["RECORD"] = fRecord;
		return env;
	}

	// Runs the program with `args` behind `before` (prlimit and its
	// options, say); returns its exit status, its stderr in `errors`.
	int
	Start(const std::vector<std::string>& args, const Environment& env, std::string* errors,
		const std::vector<std::string>& before = {})
	{
		std::vector<std::string> argv = before;
		argv.push_back(kCindral);
		argv.insert(argv.end(), args.begin(), args.end());
		std::string errorFile = fSandbox.Sub("stderr");
		ChildProcess child;
		EXPECT_TRUE(child.Start(argv, env, "", errorFile)) << child.Error();
		int status = child.Wait(kHangMs);
		*errors = ReadWholeFile(errorFile);
		return status;
	}

	// The lines of the recorder's file: one script per terminal started.
	std::vector<std::string>
	Recorded() const
	{
		std::vector<std::string> lines;
		std::string all = ReadWholeFile(fRecord);
		size_t start = 0;
		for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
			lines.push_back(all.substr(start, end - start));
		return lines;
	}

	ProgramSandbox fSandbox;
	std::string fRecorder;
	std::string fRecord;
};

// A settings file of a GiB (sparse: it costs no disk) is damaged: every
// start still runs its file under an address-space limit of 512 MiB that
// reading the file whole would break, and the start's save replaces it.
TEST_F(LimitsTest, AHugeSettingsFileIsIgnoredAndReplaced)
{
	std::string folder = fSandbox.Sub("config/Tovanik/Cindral");
	ASSERT_EQ(RunAndCapture("mkdir -p '" + folder + "' && echo ok"), "ok\n");
	std::string settings = folder + "/settings";
	// A header that claims the whole GiB, as a damaged file may.
	std::string header("1BOF\x01\0\0\x31\xF0\xFF\xFF\x3F\0\0\0\0\0", 17);
	fSandbox.WriteFile("config/Tovanik/Cindral/settings", header);
	ASSERT_EQ(truncate(settings.c_str(), 1L << 30), 0);
	std::string file = fSandbox.WriteFile("a.sh", "", 0755);

	std::string errors;
	EXPECT_EQ(Start({file}, Env(), &errors, {"prlimit", "--as=536870912", "--"}), 0) << errors;
	EXPECT_EQ(errors, "");
	EXPECT_EQ(Recorded().size(), 1u);
	struct stat st;
	ASSERT_EQ(stat(settings.c_str(), &st), 0);
	EXPECT_EQ(st.st_size, 49);
}
