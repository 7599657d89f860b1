// find_directory with the environment set, empty and unset.
#include <FindDirectory.h>
#include <Path.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test changes the environment; the next one gets it back as it was.
class FindDirectoryTest : public testing::Test {
protected:
	// The values are saved before a test can change them. HOME then points at a path that is not
	// made, so a test that needs a home folder makes it itself.
	void
	SetUp() override
	{
		for (const char* name : {"TMPDIR", "XDG_CONFIG_HOME", "HOME", "XDG_RUNTIME_DIR"}) {
			const char* value = getenv(name);
			fSaved[name] = value ? value : "";
		}
		setenv("HOME", fFolder.Sub("home").c_str(), 1);
	}

	void
	TearDown() override
	{
		for (auto& saved : fSaved)
			setenv(saved.first.c_str(), saved.second.c_str(), 1);
	}

	// The path found, or the status in angle brackets.
	std::string
	Find(directory_which which, bool create = false)
	{
		BPath path;
		status_t status = find_directory(which, &path, create);
		return status == B_OK ? path.Path() : "<" + std::to_string(status) + ">";
	}

	// Built before SetUp runs, so its place is chosen from the environment as it was before the
	// test changed it.
	TempFolder fFolder;
	std::map<std::string, std::string> fSaved;
};

}

// The tmp folder is never made here, so the lookup must succeed on the value alone. A trailing
// slash is dropped from the result, and an empty TMPDIR counts as unset: both give /tmp.
TEST_F(FindDirectoryTest, SystemTempDirectory)
{
	setenv("TMPDIR", fFolder.Sub("tmp").c_str(), 1);
	EXPECT_EQ(Find(B_SYSTEM_TEMP_DIRECTORY), fFolder.Sub("tmp"));
	setenv("TMPDIR", (fFolder.Sub("tmp") + "/").c_str(), 1);
	EXPECT_EQ(Find(B_SYSTEM_TEMP_DIRECTORY), fFolder.Sub("tmp"));
	setenv("TMPDIR", "", 1);
	EXPECT_EQ(Find(B_SYSTEM_TEMP_DIRECTORY), "/tmp");
	unsetenv("TMPDIR");
	EXPECT_EQ(Find(B_SYSTEM_TEMP_DIRECTORY), "/tmp");
}

// The common temporary directory is the user's alone: the runtime folder
// when it is a private folder of theirs, else "cindral-UID" in $TMPDIR,
// made 0700 at the first call.
class CommonTempTest : public FindDirectoryTest {
protected:
	// The base SetUp comes first because it must save TMPDIR and XDG_RUNTIME_DIR before they are
	// replaced here.
	void
	SetUp() override
	{
		FindDirectoryTest::SetUp();
		fRuntime = fFolder.Sub("run");
		fTemp = fFolder.Sub("tmp");
		ASSERT_EQ(mkdir(fRuntime.c_str(), 0700), 0);
		ASSERT_EQ(mkdir(fTemp.c_str(), 0777), 0);
		// mkdir is subject to the umask, so the open, sticky mode of a usual temporary folder is
		// set afterwards.
		chmod(fTemp.c_str(), 01777);
		setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
		setenv("TMPDIR", fTemp.c_str(), 1);
	}

	// The folder expected inside the temporary one: for effective user 1000 it is fTemp +
	// "/cindral-1000".
	std::string
	Own() const
	{
		return fTemp + "/cindral-" + std::to_string(geteuid());
	}

	// The folder found, or "<STATUS> FOLDER" with the folder refused.
	std::string
	Common()
	{
		BPath path;
		status_t status = find_directory(B_COMMON_TEMP_DIRECTORY, &path);
		if (status == B_OK)
			return path.Path();
		// The path is read after a failure too, because a refusal is expected to name the folder;
		// the null check covers a path left unset.
		return "<" + std::to_string(status) + "> " + (path.Path() != NULL ? path.Path() : "");
	}

	// Uses lstat so that a link is judged itself and not its target. A missing path gives 0, which
	// the tests read as not made; the mask 07777 keeps the setuid, setgid and sticky bits, so an
	// expected 0700 rules those out too.
	static mode_t
	ModeOf(const std::string& path)
	{
		struct stat st;
		return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
	}

	std::string fRuntime;
	std::string fTemp;
};

TEST_F(CommonTempTest, ThePrivateRuntimeFolderComesFirst)
{
	EXPECT_EQ(Common(), fRuntime);
	EXPECT_EQ(ModeOf(Own()), 0u) << "made in the temporary folder all the same";
}

// Each case spoils either the variable or the private folder it names, and expects the fallback.
// Own() is left in place between cases, so the first one has it made and the later ones must
// accept it as it stands.
TEST_F(CommonTempTest, ARuntimeFolderThatIsNotPrivateIsPassedOver)
{
	struct Case {
		const char* what;
		std::function<void(const std::string& runtime)> make;
	} cases[] = {
		{"unset", [](const std::string&) { unsetenv("XDG_RUNTIME_DIR"); }},
		{"empty", [](const std::string&) { setenv("XDG_RUNTIME_DIR", "", 1); }},
		{"relative", [](const std::string&) { setenv("XDG_RUNTIME_DIR", "run", 1); }},
		{"missing", [](const std::string& runtime) { rmdir(runtime.c_str()); }},
		{"readable by others", [](const std::string& runtime) { chmod(runtime.c_str(), 0755); }},
		// No group bit: only the check for others refuses it.
		{"open to others only", [](const std::string& runtime) { chmod(runtime.c_str(), 0705); }},
		{"open to the group", [](const std::string& runtime) { chmod(runtime.c_str(), 0770); }},
		{"a plain file",
			[](const std::string& runtime) {
				rmdir(runtime.c_str());
				FILE* file = fopen(runtime.c_str(), "w");
				fclose(file);
			}},
		{"a link to a private folder",
			[](const std::string& runtime) {
				// The target has mode 0700, so only its being reached through a link can rule it
				// out.
				rmdir(runtime.c_str());
				mkdir((runtime + ".real").c_str(), 0700);
				ASSERT_EQ(symlink((runtime + ".real").c_str(), runtime.c_str()), 0);
			}},
		{"a path a double-quoted command cannot carry",
			[](const std::string& runtime) {
				// The folder exists and is private; only the dollar sign in its name, which a
				// shell expands inside double quotes, is left to refuse it.
				std::string odd = runtime + "$HOME";
				mkdir(odd.c_str(), 0700);
				setenv("XDG_RUNTIME_DIR", odd.c_str(), 1);
			}},
	};
	for (const Case& c : cases) {
		// The case's index names the folder (run-0, run-1 and so on), so what one case did to its
		// folder cannot reach the next. The loop variable must stay a reference for the
		// subtraction to work.
		std::string runtime = fFolder.Sub("run-" + std::to_string(&c - cases));
		mkdir(runtime.c_str(), 0700);
		setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
		c.make(runtime);
		EXPECT_EQ(Common(), Own()) << c.what;
		EXPECT_EQ(ModeOf(Own()), 0700u) << c.what;
	}
}

// With no runtime folder set, each case puts something unfit at Own() first. The lookup must
// return the case's status together with that path, rather than repair the folder or pick another.
TEST_F(CommonTempTest, AnUnsafeFolderOfTheUsersNameIsRefusedAndNamed)
{
	unsetenv("XDG_RUNTIME_DIR");
	struct Case {
		const char* what;
		std::function<void(const std::string& own)> make;
		status_t status;
	} cases[] = {
		{"a plain file",
			[](const std::string& own) {
				FILE* file = fopen(own.c_str(), "w");
				fclose(file);
			},
			B_NOT_A_DIRECTORY},
		{"a link",
			[](const std::string& own) {
				mkdir((own + ".real").c_str(), 0700);
				ASSERT_EQ(symlink((own + ".real").c_str(), own.c_str()), 0);
			},
			B_NOT_A_DIRECTORY},
		{"readable by others", [](const std::string& own) { mkdir(own.c_str(), 0705); },
			B_PERMISSION_DENIED},
		{"open to the group",
			[](const std::string& own) {
				mkdir(own.c_str(), 0700);
				// chmod sets the exact mode whatever the umask: 0710 gives the group search
				// permission alone, and that is already too much.
				chmod(own.c_str(), 0710);
			},
			B_PERMISSION_DENIED},
	};
	for (const Case& c : cases) {
		// Own() and the link's target are cleared first, since mkdir, fopen and symlink would
		// otherwise meet the last case's leftovers.
		RemoveTree(Own());
		RemoveTree(Own() + ".real");
		c.make(Own());
		EXPECT_EQ(Common(), "<" + std::to_string(c.status) + "> " + Own()) << c.what;
	}
	RemoveTree(Own());
	// Only the last part of the path may be made: with TMPDIR itself missing the lookup fails, yet
	// still names the folder it wanted.
	setenv("TMPDIR", fFolder.Sub("no such folder").c_str(), 1);
	EXPECT_EQ(Common(),
		"<" + std::to_string(B_ENTRY_NOT_FOUND) + "> " + fFolder.Sub("no such folder") + "/cindral-"
			+ std::to_string(geteuid()));
}

TEST_F(CommonTempTest, AFolderOfSomeoneElseIsRefused)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "giving a folder to another user needs root";
	unsetenv("XDG_RUNTIME_DIR");
	ASSERT_EQ(mkdir(Own().c_str(), 0700), 0);
	ASSERT_EQ(chown(Own().c_str(), 65534, 65534), 0);
	// Root can enter a folder of mode 0700 whoever owns it, so the refusal has to come from a look
	// at the owner.
	EXPECT_EQ(Common(), "<" + std::to_string(B_NOT_ALLOWED) + "> " + Own());
	// A runtime folder of someone else is not ours to use at all.
	RemoveTree(Own());
	ASSERT_EQ(chown(fRuntime.c_str(), 65534, 65534), 0);
	setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
	EXPECT_EQ(Common(), Own());
}

// Through a link in TMPDIR the kernel's path of the folder is what is given.
TEST_F(CommonTempTest, TheFolderIsGivenByItsOwnPath)
{
	unsetenv("XDG_RUNTIME_DIR");
	std::string link = fFolder.Sub("tmp-link");
	ASSERT_EQ(symlink(fTemp.c_str(), link.c_str()), 0);
	setenv("TMPDIR", link.c_str(), 1);
	EXPECT_EQ(Common(), Own());
}

TEST_F(FindDirectoryTest, UserSettingsDirectory)
{
	setenv("XDG_CONFIG_HOME", fFolder.Sub("config").c_str(), 1);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY), fFolder.Sub("config"));
	// The XDG rules say a relative value is to be ignored.
	setenv("XDG_CONFIG_HOME", "relative/config", 1);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY), fFolder.Sub("home") + "/.config");
	unsetenv("XDG_CONFIG_HOME");
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY), fFolder.Sub("home") + "/.config");
	struct stat st;
	EXPECT_NE(stat((fFolder.Sub("home") + "/.config").c_str(), &st), 0)
		<< "found without createIt, yet made";
}

TEST_F(FindDirectoryTest, CreateItMakesTheFolderPrivate)
{
	setenv("XDG_CONFIG_HOME", fFolder.Sub("a/b/config").c_str(), 1);
	// A fixed umask of 022 makes the mode check telling: a plain 0777 would end up as 0755, not
	// the 0700 expected below.
	mode_t old = umask(022);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY, true), fFolder.Sub("a/b/config"));
	umask(old);
	struct stat st = {};
	ASSERT_EQ(stat(fFolder.Sub("a/b/config").c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(st.st_mode & 0777, 0700u);

	fFolder.WriteFile("plain", "");
	setenv("XDG_CONFIG_HOME", fFolder.Sub("plain").c_str(), 1);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY, true), "<" + std::to_string(B_NOT_A_DIRECTORY) + ">");

	// ~/.config is made in a home that exists, but no home is made for it.
	unsetenv("XDG_CONFIG_HOME");
	ASSERT_EQ(mkdir(fFolder.Sub("home").c_str(), 0700), 0);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY, true), fFolder.Sub("home") + "/.config");
	EXPECT_EQ(stat((fFolder.Sub("home") + "/.config").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0700u);
	setenv("HOME", fFolder.Sub("no home").c_str(), 1);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY, true), "<" + std::to_string(B_ENTRY_NOT_FOUND) + ">");
	EXPECT_NE(stat(fFolder.Sub("no home").c_str(), &st), 0);
}

TEST_F(FindDirectoryTest, UnknownDirectory)
{
	BPath path;
	EXPECT_EQ(find_directory((directory_which)12345, &path), B_BAD_VALUE);
	EXPECT_EQ(find_directory(B_COMMON_TEMP_DIRECTORY, nullptr), B_BAD_VALUE);
}
