// Where the wrapper scripts go, in real folders: "Tovanik Cindral" in the
// temporary folder the kit gives, which is the user's alone (the user's
// runtime folder when it is theirs alone, else a folder of their own in
// the shared temporary folder); a folder the kit refuses, a link or a file
// in place of "Tovanik Cindral", or a path the Terminal command could not
// carry is refused with the folder named.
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
	ModeOf(const std::string& path, mode_t bits = 07777)
	{
		struct stat st;
		return lstat(path.c_str(), &st) == 0 ? st.st_mode & bits : 0;
	}

	TempFolder fRoot;
	std::string fRuntime;
	std::string fTemp;
};

TEST_F(WrapperFolderTest, ThePrivateRuntimeFolderComesFirst)
{
	EXPECT_EQ(Open(), fRuntime + "/Tovanik Cindral");
	EXPECT_TRUE(S_ISDIR(ModeOf(fRuntime + "/Tovanik Cindral", S_IFMT)));
	// Nothing is made in the temporary folder meanwhile.
	EXPECT_EQ(ModeOf(UserFolder()), 0u);
	// And the second start takes the same folder.
	EXPECT_EQ(Open(), fRuntime + "/Tovanik Cindral");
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
		{"the folder a plain file", inner,
			[inner](const std::string& user) {
				mkdir(user.c_str(), 0700);
				FILE* file = fopen((user + inner).c_str(), "w");
				fclose(file);
			},
			"it is not a folder"},
	};
	for (const Case& c : cases) {
		std::string user = UserFolder();
		RemoveTree(user);
		RemoveTree(user + ".real");
		c.make(user);
		EXPECT_EQ(Open(), "refused: " + user + c.refused + ": " + c.reason) << c.what;
	}
}

// Inside the user's own folder, which nobody else can enter, the folder is
// used whatever its mode: nobody else can reach it.
TEST_F(WrapperFolderTest, TheFolderInsideIsUsedWhateverItsMode)
{
	unsetenv("XDG_RUNTIME_DIR");
	std::string user = UserFolder();
	ASSERT_EQ(mkdir(user.c_str(), 0700), 0);
	ASSERT_EQ(mkdir((user + "/Tovanik Cindral").c_str(), 0700), 0);
	ASSERT_EQ(chmod((user + "/Tovanik Cindral").c_str(), 0777), 0);
	EXPECT_EQ(Open(), user + "/Tovanik Cindral");
	EXPECT_EQ(ModeOf(user), 0700u);
}

TEST_F(WrapperFolderTest, AFolderOfSomeoneElseIsRefused)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "giving a folder to another user needs root";
	std::string user = UserFolder();
	unsetenv("XDG_RUNTIME_DIR");
	mkdir(user.c_str(), 0700);
	ASSERT_EQ(chown(user.c_str(), 65534, 65534), 0);
	EXPECT_EQ(Open(), "refused: " + user + ": it belongs to someone else");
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
		// No folder for scripts was made there.
		EXPECT_EQ(ModeOf(temp + "/cindral-" + std::to_string(geteuid()) + "/Tovanik Cindral"), 0u)
			<< odd;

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
