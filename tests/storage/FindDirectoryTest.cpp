// find_directory with the environment set, empty and unset.
#include <FindDirectory.h>
#include <Path.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>

namespace {

// Each test changes the environment; the next one gets it back as it was.
class FindDirectoryTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		for (const char* name : {"TMPDIR", "XDG_CONFIG_HOME", "HOME"}) {
			const char* value = getenv(name);
			fSaved[name] = value ? value : "";
		}
		// Only names the home folder and does not make it, so a test that needs it to exist must
		// call mkdir itself.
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
		// Folding path and status into one string lets a test compare either with a single
		// EXPECT_EQ. The brackets keep a status from being taken for a path.
		BPath path;
		status_t status = find_directory(which, &path, create);
		return status == B_OK ? path.Path() : "<" + std::to_string(status) + ">";
	}

	TempFolder fFolder;
	std::map<std::string, std::string> fSaved;
};

}

// The value is used with a trailing slash dropped, and an empty value counts the same as an unset
// one: both give /tmp.
TEST_F(FindDirectoryTest, TempDirectory)
{
	setenv("TMPDIR", fFolder.Sub("tmp").c_str(), 1);
	EXPECT_EQ(Find(B_COMMON_TEMP_DIRECTORY), fFolder.Sub("tmp"));
	setenv("TMPDIR", (fFolder.Sub("tmp") + "/").c_str(), 1);
	EXPECT_EQ(Find(B_COMMON_TEMP_DIRECTORY), fFolder.Sub("tmp"));
	setenv("TMPDIR", "", 1);
	EXPECT_EQ(Find(B_COMMON_TEMP_DIRECTORY), "/tmp");
	unsetenv("TMPDIR");
	EXPECT_EQ(Find(B_COMMON_TEMP_DIRECTORY), "/tmp");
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
	// The lookups above left createIt false, so they must only compute the path and leave the disk
	// alone.
	struct stat st;
	EXPECT_NE(stat((fFolder.Sub("home") + "/.config").c_str(), &st), 0)
		<< "found without createIt, yet made";
}

TEST_F(FindDirectoryTest, CreateItMakesTheFolderPrivate)
{
	// Neither "a" nor "a/b" exists yet, so creating the folder has to make its missing parents
	// too.
	setenv("XDG_CONFIG_HOME", fFolder.Sub("a/b/config").c_str(), 1);
	// A fixed mask makes the mode check independent of the caller's: under 022 a folder made with
	// the usual 0777 would come out as 0755, so 0700 shows that a private mode was asked for. The
	// mask belongs to the whole process and is put back right after the call.
	mode_t old = umask(022);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY, true), fFolder.Sub("a/b/config"));
	umask(old);
	struct stat st = {};
	ASSERT_EQ(stat(fFolder.Sub("a/b/config").c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(st.st_mode & 0777, 0700u);

	// A plain file where the folder should be is reported as B_NOT_A_DIRECTORY.
	fFolder.WriteFile("plain", "");
	setenv("XDG_CONFIG_HOME", fFolder.Sub("plain").c_str(), 1);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY, true), "<" + std::to_string(B_NOT_A_DIRECTORY) + ">");

	// ~/.config is made in a home that exists, but no home is made for it.
	unsetenv("XDG_CONFIG_HOME");
	ASSERT_EQ(mkdir(fFolder.Sub("home").c_str(), 0700), 0);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY, true), fFolder.Sub("home") + "/.config");
	EXPECT_EQ(stat((fFolder.Sub("home") + "/.config").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0700u);
	// The home's absence is reported, and the stat below checks that the failed call did not make
	// it along the way.
	setenv("HOME", fFolder.Sub("no home").c_str(), 1);
	EXPECT_EQ(Find(B_USER_SETTINGS_DIRECTORY, true), "<" + std::to_string(B_ENTRY_NOT_FOUND) + ">");
	EXPECT_NE(stat(fFolder.Sub("no home").c_str(), &st), 0);
}

TEST_F(FindDirectoryTest, UnknownDirectory)
{
	BPath path;
	EXPECT_EQ(find_directory((directory_which)12345, &path), B_BAD_VALUE);
	// The directory constant is a valid one here, so it is the null path that earns the
	// B_BAD_VALUE.
	EXPECT_EQ(find_directory(B_COMMON_TEMP_DIRECTORY, nullptr), B_BAD_VALUE);
}
