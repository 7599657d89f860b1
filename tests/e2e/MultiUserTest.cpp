// Two real user accounts on one machine, made for the test: whoever runs
// the program first, every user can run files, each gets wrappers of their
// own, and none can read, plant or replace another's.
#include "ChildProcess.h"
#include "TestAccount.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A folder made for a user, with their ownership and mode.
std::string
MakeFolderOf(const std::string& path, const TestAccount& user, mode_t mode)
{
	mkdir(path.c_str(), 0700);
	EXPECT_EQ(chown(path.c_str(), user.Uid(), user.Gid()), 0) << path;
	chmod(path.c_str(), mode);
	return path;
}

uid_t
OwnerOf(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 ? st.st_uid : (uid_t)-1;
}

}

class MultiUserTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = TestAccount::Missing();
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		fA.reset(new TestAccount("cindral-a"));
		fB.reset(new TestAccount("cindral-b"));
		ASSERT_TRUE(fA->Made()) << fA->Output();
		ASSERT_TRUE(fB->Made()) << fB->Output();

		// Everything both users need must be reachable by them, so it lives
		// in a folder of its own rather than the build's or the sandbox's.
		char pattern[] = "/tmp/cindral-users-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		fBase = pattern;
		chmod(fBase.c_str(), 0755);
		mkdir((fBase + "/bin").c_str(), 0755);
		fProgram = fBase + "/bin/cindral";
		int status;
		RunAndCapture(
			"cp '" + std::string(CINDRAL_BUILD_DIR) + "/cindral' '" + fProgram + "'", &status);
		ASSERT_EQ(status, 0);
		fRecorder = fBase + "/bin/recorder";
		FILE* recorder = fopen(fRecorder.c_str(), "w");
		fputs("#!/bin/sh\nprintf '%s %s\\n' \"$2\" \"$3\" >> \"$RECORD\"\n", recorder);
		fclose(recorder);
		chmod(fRecorder.c_str(), 0755);
		fTemp = fBase + "/tmp";
		mkdir(fTemp.c_str(), 0700);
		chmod(fTemp.c_str(), 01777);
		mkdir((fBase + "/work").c_str(), 0755);
		for (int i = 0; i < kFiles; i++) {
			std::string file = fBase + "/work/f" + std::to_string(i) + ".sh";
			FILE* made = fopen(file.c_str(), "w");
			fclose(made);
			chmod(file.c_str(), 0755);
			fFiles.push_back(file);
		}
		for (const TestAccount* user : {fA.get(), fB.get()}) {
			std::string home = MakeFolderOf(Home(*user), *user, 0700);
			MakeFolderOf(home + "/run", *user, 0700);
		}
	}

	void
	TearDown() override
	{
		if (!fBase.empty())
			RemoveTree(fBase);
	}

	std::string
	Home(const TestAccount& user) const
	{
		return fBase + "/home-" + std::to_string(user.Uid());
	}

	std::string
	OwnFolder(const TestAccount& user, const std::string& temp = "") const
	{
		return (temp.empty() ? fTemp : temp) + "/cindral-" + std::to_string(user.Uid())
			+ "/Tovanik Cindral";
	}

	Environment
	EnvOf(const TestAccount& user, bool runtime) const
	{
		Environment env;
		env.set["HOME"] = Home(user);
		env.set["TMPDIR"] = fTemp;
		env.set["XDG_CONFIG_HOME"] = Home(user) + "/.config";
		env.set["CINDRAL_TERMINAL"] = fRecorder;
		env.set["RECORD"] = Home(user) + "/record";
		env.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
		if (runtime)
			env.set["XDG_RUNTIME_DIR"] = Home(user) + "/run";
		else
			env.unset.push_back("XDG_RUNTIME_DIR");
		return env;
	}

	bool
	Start(ChildProcess* child, const TestAccount& user, const Environment& env,
		const std::vector<std::string>& files)
	{
		std::vector<std::string> argv = {fProgram};
		argv.insert(argv.end(), files.begin(), files.end());
		return child->Start(user.As(argv), env, "", Home(user) + "/stderr");
	}

	int
	Run(const TestAccount& user, const Environment& env, const std::vector<std::string>& files)
	{
		ChildProcess child;
		EXPECT_TRUE(Start(&child, user, env, files)) << child.Error();
		return child.Wait(30000);
	}

	std::string
	Errors(const TestAccount& user) const
	{
		return ReadWholeFile(Home(user) + "/stderr");
	}

	// The recorded starts "TITLE SCRIPT", waited for, sorted.
	std::vector<std::string>
	Recorded(const TestAccount& user, size_t expected) const
	{
		std::string all;
		for (int waited = 0; waited < 60000; waited += 20) {
			all = ReadWholeFile(Home(user) + "/record");
			if ((size_t)std::count(all.begin(), all.end(), '\n') >= expected)
				break;
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		std::vector<std::string> lines;
		std::istringstream in(all);
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		std::sort(lines.begin(), lines.end());
		return lines;
	}

	// Every file ran once, each from a script of the user's own folder.
	void
	ExpectOwnWrappers(const TestAccount& user, const std::string& folder)
	{
		std::vector<std::string> starts = Recorded(user, fFiles.size());
		ASSERT_EQ(starts.size(), fFiles.size()) << Errors(user);
		std::vector<std::string> ran;
		for (const std::string& start : starts) {
			std::string title = start.substr(0, start.find(' '));
			std::string script = start.substr(start.find(' ') + 1);
			EXPECT_EQ(script.rfind(folder + "/", 0), 0u) << start;
			EXPECT_EQ(OwnerOf(script), user.Uid()) << script;
			std::istringstream lines(ReadWholeFile(script));
			std::string line;
			for (int i = 0; i < 3; i++)
				std::getline(lines, line);
			EXPECT_EQ(line, fBase + "/work/" + title + " ") << script;
			ran.push_back(title);
		}
		std::sort(ran.begin(), ran.end());
		EXPECT_EQ(std::unique(ran.begin(), ran.end()), ran.end());
		struct stat st;
		ASSERT_EQ(stat(folder.c_str(), &st), 0);
		EXPECT_EQ(st.st_uid, user.Uid());
		// The folder the system gives the user, which holds it, is theirs alone.
		std::string parent = folder.substr(0, folder.rfind('/'));
		ASSERT_EQ(stat(parent.c_str(), &st), 0);
		EXPECT_EQ(st.st_uid, user.Uid());
		EXPECT_EQ(st.st_mode & 0777, 0700u);
	}

	static constexpr int kFiles = 20;
	std::unique_ptr<TestAccount> fA;
	std::unique_ptr<TestAccount> fB;
	std::string fBase;
	std::string fProgram;
	std::string fRecorder;
	std::string fTemp;
	std::vector<std::string> fFiles;
};

// The first user to run the program used to own the one shared folder and
// lock every other user out. Now the second user runs as well, one after
// the other and both at the same time, through the temporary folder and
// through their runtime folders.
TEST_F(MultiUserTest, EveryUserRunsFilesWhoeverRanFirst)
{
	for (bool runtime : {false, true}) {
		SCOPED_TRACE(runtime ? "runtime folders" : "the temporary folder");
		for (const TestAccount* user : {fA.get(), fB.get()})
			unlink((Home(*user) + "/record").c_str());
		std::string folderA = runtime ? Home(*fA) + "/run/Tovanik Cindral" : OwnFolder(*fA);
		std::string folderB = runtime ? Home(*fB) + "/run/Tovanik Cindral" : OwnFolder(*fB);

		EXPECT_EQ(Run(*fA, EnvOf(*fA, runtime), {fFiles[0]}), 0) << Errors(*fA);
		EXPECT_EQ(Run(*fB, EnvOf(*fB, runtime), {fFiles[0]}), 0) << Errors(*fB);
		EXPECT_EQ(Errors(*fB), "");
		// The terminals run on after the program: each has written its line
		// before the record is cleared for the next part.
		EXPECT_EQ(Recorded(*fA, 1), std::vector<std::string> {"f0.sh " + folderA + "/1"});
		EXPECT_EQ(Recorded(*fB, 1), std::vector<std::string> {"f0.sh " + folderB + "/1"});
		RemoveTree(folderA);
		RemoveTree(folderB);
		for (const TestAccount* user : {fA.get(), fB.get()})
			unlink((Home(*user) + "/record").c_str());

		ChildProcess a, b;
		ASSERT_TRUE(Start(&a, *fA, EnvOf(*fA, runtime), fFiles));
		ASSERT_TRUE(Start(&b, *fB, EnvOf(*fB, runtime), fFiles));
		EXPECT_EQ(a.Wait(30000), 0) << Errors(*fA);
		EXPECT_EQ(b.Wait(30000), 0) << Errors(*fB);
		EXPECT_EQ(Errors(*fA), "");
		EXPECT_EQ(Errors(*fB), "");
		ExpectOwnWrappers(*fA, folderA);
		ExpectOwnWrappers(*fB, folderB);
	}
	// Nothing of either user was put straight into the shared folder.
	std::string listing = RunAndCapture("ls -A '" + fTemp + "'");
	EXPECT_NE(listing.find("cindral-" + std::to_string(fA->Uid()) + "\n"), std::string::npos)
		<< listing;
	EXPECT_EQ(listing.find("Tovanik Cindral"), std::string::npos) << listing;
}

// One user's wrappers are closed to the other: not listed, not read, no
// script added and none replaced.
TEST_F(MultiUserTest, NoUserCanReadPlantOrReplaceAnothersWrappers)
{
	ASSERT_EQ(Run(*fA, EnvOf(*fA, false), {fFiles[0]}), 0) << Errors(*fA);
	std::string folder = OwnFolder(*fA);
	std::string wrapper = folder + "/1";
	EXPECT_EQ(Recorded(*fA, 1), std::vector<std::string> {"f0.sh " + wrapper});
	ASSERT_EQ(OwnerOf(wrapper), fA->Uid());
	std::string before = ReadWholeFile(wrapper);

	struct Attempt {
		const char* what;
		std::string command;
	} attempts[] = {
		{"list the folder", "ls '" + folder + "'"},
		{"read a wrapper", "cat '" + wrapper + "'"},
		{"plant the next wrapper", "echo 'echo planted' > '" + folder + "/2'"},
		{"replace a wrapper", "echo 'echo replaced' > '" + wrapper + "'"},
		{"move the folder away",
			"mv '" + fTemp + "/cindral-" + std::to_string(fA->Uid()) + "' '" + fTemp + "/moved'"},
		{"enter through the runtime folder", "ls '" + Home(*fA) + "/run'"},
	};
	for (const Attempt& attempt : attempts) {
		int status;
		ChildProcess::Output(
			fB->As({"/bin/sh", "-c", attempt.command + " 2>/dev/null"}), {}, 10000, &status);
		EXPECT_NE(status, 0) << attempt.what;
	}
	EXPECT_EQ(ReadWholeFile(wrapper), before);
	struct stat st;
	EXPECT_NE(lstat((folder + "/2").c_str(), &st), 0);

	// The next run of A takes the next number in its own folder.
	unlink((Home(*fA) + "/record").c_str());
	ASSERT_EQ(Run(*fA, EnvOf(*fA, false), {fFiles[1]}), 0) << Errors(*fA);
	std::vector<std::string> starts = Recorded(*fA, 1);
	ASSERT_EQ(starts.size(), 1u);
	EXPECT_EQ(starts[0], "f1.sh " + folder + "/2");
}

// A user can still make a folder under another's name in the shared
// temporary folder: it is refused, and nothing is written into it. The
// runtime folder, which nobody else can make, keeps that user running; and
// someone else's runtime folder handed down in the environment (su, say)
// is passed over for the user's own folder in the temporary folder.
TEST_F(MultiUserTest, AFolderPlantedByAnotherUserIsRefused)
{
	std::string planted = fTemp + "/cindral-" + std::to_string(fA->Uid());
	int status;
	ChildProcess::Output(
		fB->As({"/bin/sh", "-c",
			"mkdir -m 0777 '" + planted + "' && mkdir -m 0777 '" + planted + "/Tovanik Cindral'"}),
		{}, 10000, &status);
	ASSERT_EQ(status, 0);

	EXPECT_EQ(Run(*fA, EnvOf(*fA, false), {fFiles[0]}), 255);
	std::string errors = Errors(*fA);
	EXPECT_EQ(errors,
		"cindral: cannot set up the temporary folder: " + planted
			+ " (it belongs to someone else)\n");
	EXPECT_EQ(RunAndCapture("ls -A '" + planted + "/Tovanik Cindral'"), "");
	EXPECT_TRUE(Recorded(*fA, 0).empty());

	EXPECT_EQ(Run(*fA, EnvOf(*fA, true), {fFiles[0]}), 0) << Errors(*fA);
	std::vector<std::string> starts = Recorded(*fA, 1);
	ASSERT_EQ(starts.size(), 1u);
	EXPECT_EQ(starts[0], "f0.sh " + Home(*fA) + "/run/Tovanik Cindral/1");

	Environment borrowed = EnvOf(*fB, true);
	borrowed.set["XDG_RUNTIME_DIR"] = Home(*fA) + "/run";
	EXPECT_EQ(Run(*fB, borrowed, {fFiles[1]}), 0) << Errors(*fB);
	starts = Recorded(*fB, 1);
	ASSERT_EQ(starts.size(), 1u);
	EXPECT_EQ(starts[0], "f1.sh " + OwnFolder(*fB) + "/1");
}
