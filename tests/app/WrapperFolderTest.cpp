// Where the wrapper scripts go, in real folders: the user's runtime folder
// when it is theirs alone, else a folder of their own in the temporary
// folder; anything that is not safe, or that the Terminal command could
// not carry, is refused with the folder named.
#include "WrapperFolder.h"

#include "TempFolder.h"

#include <Directory.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class WrapperFolderTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		fRuntime = fRoot.Sub("run");
		fTemp = fRoot.Sub("tmp");
		mkdir(fRuntime.c_str(), 0700);
		mkdir(fTemp.c_str(), 0777);
		chmod(fTemp.c_str(), 01777);
		setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
		setenv("TMPDIR", fTemp.c_str(), 1);
	}

	void
	TearDown() override
	{
		// The program's own sandbox, for the tests that follow.
		setenv("XDG_RUNTIME_DIR", (std::string(getenv("HOME")) + "/../run").c_str(), 1);
		setenv("TMPDIR", (std::string(getenv("HOME")) + "/../tmp").c_str(), 1);
	}

	std::string
	UserFolder() const
	{
		return fTemp + "/cindral-" + std::to_string(geteuid());
	}

	// The folder's path, or "refused: FOLDER: REASON".
	std::string
	Open()
	{
		WrapperFolder place;
		BDirectory folder;
		BString path;
		if (place.SetTo(&folder, &path) != B_OK)
			return std::string("refused: ") + place.Refused().String() + ": " + place.Reason();
		EXPECT_EQ(folder.InitCheck(), B_OK);
		EXPECT_TRUE(folder.Contains(".", B_DIRECTORY_NODE));
		return path.String();
	}

	static mode_t
	ModeOf(const std::string& path)
	{
		struct stat st;
		return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
	}

	TempFolder fRoot;
	std::string fRuntime;
	std::string fTemp;
};

TEST_F(WrapperFolderTest, ThePrivateRuntimeFolderComesFirst)
{
	EXPECT_EQ(Open(), fRuntime + "/Tovanik Cindral");
	EXPECT_EQ(ModeOf(fRuntime + "/Tovanik Cindral"), 0700u);
	// Nothing is made in the temporary folder meanwhile.
	EXPECT_EQ(ModeOf(UserFolder()), 0u);
	// And the second start takes the same folder.
	EXPECT_EQ(Open(), fRuntime + "/Tovanik Cindral");
}

// Every runtime folder that is not the user's alone, or not usable as
// given, leaves the scripts to a folder of the user's own in the temporary
// folder.
TEST_F(WrapperFolderTest, ARuntimeFolderThatIsNotPrivateIsPassedOver)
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
				rmdir(runtime.c_str());
				mkdir((runtime + ".real").c_str(), 0700);
				ASSERT_EQ(symlink((runtime + ".real").c_str(), runtime.c_str()), 0);
			}},
		{"a path the command cannot carry",
			[](const std::string& runtime) {
				std::string odd = runtime + "$HOME";
				mkdir(odd.c_str(), 0700);
				setenv("XDG_RUNTIME_DIR", odd.c_str(), 1);
			}},
	};
	for (const Case& c : cases) {
		std::string runtime = fRoot.Sub("run-" + std::to_string(&c - cases));
		mkdir(runtime.c_str(), 0700);
		setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
		c.make(runtime);
		EXPECT_EQ(Open(), UserFolder() + "/Tovanik Cindral") << c.what;
		EXPECT_EQ(ModeOf(UserFolder()), 0700u) << c.what;
	}
}

// In the temporary folder (the runtime folder unset), the user's folder and
// the folder in it are refused whenever they are not safe.
TEST_F(WrapperFolderTest, UnsafeFoldersAreRefused)
{
	unsetenv("XDG_RUNTIME_DIR");
	const std::string inner = "/Tovanik Cindral";
	struct Case {
		const char* what;
		std::string refused; // below the user's folder
		std::function<void(const std::string& user)> make;
		const char* reason;
	} cases[] = {
		{"the user's folder a plain file", "",
			[](const std::string& user) {
				FILE* file = fopen(user.c_str(), "w");
				fclose(file);
			},
			"it is not a folder"},
		{"the user's folder a link", "",
			[](const std::string& user) {
				mkdir((user + ".real").c_str(), 0700);
				ASSERT_EQ(symlink((user + ".real").c_str(), user.c_str()), 0);
			},
			"it is not a folder"},
		{"the user's folder readable by others", "",
			[](const std::string& user) {
				mkdir(user.c_str(), 0700);
				chmod(user.c_str(), 0705);
			},
			"others have access to it"},
		{"the user's folder open to the group", "",
			[](const std::string& user) {
				mkdir(user.c_str(), 0700);
				chmod(user.c_str(), 0710);
			},
			"others have access to it"},
		{"the folder a link", inner,
			[inner](const std::string& user) {
				mkdir(user.c_str(), 0700);
				mkdir((user + "/real").c_str(), 0700);
				ASSERT_EQ(symlink("real", (user + inner).c_str()), 0);
			},
			"it is not a folder"},
		{"the folder writable by all", inner,
			[inner](const std::string& user) {
				mkdir(user.c_str(), 0700);
				mkdir((user + inner).c_str(), 0700);
				chmod((user + inner).c_str(), 0777);
			},
			"others have access to it"},
		{"the folder writable by the group only", inner,
			[inner](const std::string& user) {
				mkdir(user.c_str(), 0700);
				mkdir((user + inner).c_str(), 0700);
				chmod((user + inner).c_str(), 0720);
			},
			"others have access to it"},
		{"the folder writable by others only", inner,
			[inner](const std::string& user) {
				mkdir(user.c_str(), 0700);
				mkdir((user + inner).c_str(), 0700);
				chmod((user + inner).c_str(), 0702);
			},
			"others have access to it"},
	};
	for (const Case& c : cases) {
		std::string user = UserFolder();
		RemoveTree(user);
		RemoveTree(user + ".real");
		c.make(user);
		EXPECT_EQ(Open(), "refused: " + user + c.refused + ": " + c.reason) << c.what;
	}
}

TEST_F(WrapperFolderTest, AFolderOfSomeoneElseIsRefused)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "giving a folder to another user needs root";
	for (bool runtime : {false, true}) {
		std::string user = UserFolder();
		RemoveTree(user);
		RemoveTree(fRuntime + "/Tovanik Cindral");
		std::string planted = runtime ? fRuntime + "/Tovanik Cindral" : user;
		if (runtime)
			setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
		else
			unsetenv("XDG_RUNTIME_DIR");
		mkdir(planted.c_str(), 0700);
		ASSERT_EQ(chown(planted.c_str(), 65534, 65534), 0);
		EXPECT_EQ(Open(), "refused: " + planted + ": it belongs to someone else") << runtime;
	}
	// A runtime folder of someone else is not ours to use at all.
	RemoveTree(fRuntime + "/Tovanik Cindral");
	ASSERT_EQ(chown(fRuntime.c_str(), 65534, 65534), 0);
	setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
	RemoveTree(UserFolder());
	EXPECT_EQ(Open(), UserFolder() + "/Tovanik Cindral");
}

// A temporary folder whose path holds a character the double quotes of the
// Terminal command cannot carry is refused, also when only the folder a
// link leads to has one.
TEST_F(WrapperFolderTest, ATemporaryFolderTheCommandCannotCarryIsRefused)
{
	unsetenv("XDG_RUNTIME_DIR");
	for (const char* odd : {"q\"uote", "back\\slash", "\\\"", "dollar$HOME", "grave`id`"}) {
		std::string temp = fRoot.Sub(odd);
		ASSERT_EQ(mkdir(temp.c_str(), 01777), 0) << odd;
		setenv("TMPDIR", temp.c_str(), 1);
		std::string result = Open();
		EXPECT_EQ(result.rfind("refused: " + temp + "/cindral-", 0), 0u) << result;
		EXPECT_NE(result.find("cannot carry"), std::string::npos) << result;
		// Nothing was made there.
		EXPECT_EQ(ModeOf(temp + "/cindral-" + std::to_string(geteuid())), 0u) << odd;

		std::string link = fRoot.Sub(std::string("plain-") + std::to_string(odd[0]));
		ASSERT_EQ(symlink(temp.c_str(), link.c_str()), 0);
		setenv("TMPDIR", link.c_str(), 1);
		result = Open();
		EXPECT_EQ(result.rfind("refused: " + temp + "/cindral-", 0), 0u) << result;
	}
	// Characters the quotes do carry are fine.
	std::string plain = fRoot.Sub("it's a 'tmp' #1 (new) & more");
	ASSERT_EQ(mkdir(plain.c_str(), 01777), 0);
	setenv("TMPDIR", plain.c_str(), 1);
	EXPECT_EQ(Open(), plain + "/cindral-" + std::to_string(geteuid()) + "/Tovanik Cindral");
}

TEST(CommandCanCarryTest, OnlyTheFourCharactersTheQuotesMakeSpecial)
{
	EXPECT_TRUE(WrapperFolder::CommandCanCarry("/tmp/Tovanik Cindral"));
	EXPECT_TRUE(WrapperFolder::CommandCanCarry("/t'm p/;&|<>*?[]~@!{}#%^=,\t\n\x80\xff"));
	for (const char* odd : {"/a\"b", "/a\\b", "/a$b", "/a`b", "\\"})
		EXPECT_FALSE(WrapperFolder::CommandCanCarry(odd)) << odd;
}
