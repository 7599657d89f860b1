// Uninstalling a CMake install with `cmake -P build/uninstall.cmake`: it
// removes what the install put below the prefix it is given, below DESTDIR
// when that is set, and nothing else: not another program's files beside
// them, and never the live files of a staged install's prefix, which the
// install manifest names.
#include "ChildProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::string kBuild = CINDRAL_BUILD_DIR;
const std::string kCMake = CINDRAL_CMAKE;

bool
exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

// Every file and link below `root`, relative to it, sorted.
std::vector<std::string>
files_below(const std::string& root)
{
	std::istringstream lines(RunAndCapture(
		"cd " + ShellQuoted(root) + " 2>/dev/null && find . ! -type d | sed 's|^\\./||' | LC_ALL=C sort"));
	std::vector<std::string> files;
	for (std::string line; std::getline(lines, line);)
		files.push_back(line);
	return files;
}

// The install or the uninstall, with DESTDIR set when `destdir` is not
// empty: "" when it succeeded, else what it said.
std::string
run(const std::string& what, const std::string& prefix, const std::string& destdir,
	std::string* output = nullptr)
{
	std::string command = destdir.empty() ? "unset DESTDIR; " : "DESTDIR=" + ShellQuoted(destdir) + " ";
	if (what == "install")
		command += ShellQuoted(kCMake) + " --install " + ShellQuoted(kBuild) + " --prefix " + ShellQuoted(prefix);
	else
		command += ShellQuoted(kCMake) + " -D PREFIX=" + ShellQuoted(prefix) + " -P "
			+ ShellQuoted(kBuild + "/uninstall.cmake");
	int status = -1;
	std::string said = RunAndCapture(command + " 2>&1", &status);
	if (output != nullptr)
		*output = said;
	return status == 0 ? "" : command + " failed:\n" + said;
}

} // namespace

// Another program's files beside Cindral's stay; Cindral's go, with its
// module folder, and the desktop's caches forget its icon.
TEST(UninstallTest, RemovesWhatTheInstallPutThereAndNothingElse)
{
	TempFolder folder;
	std::string prefix = folder.Sub("prefix");
	std::string hicolor = prefix + "/share/icons/hicolor";
	for (const char* other : {"bin/other", "share/applications/other.desktop",
			 "share/icons/hicolor/16x16/apps/other.png", "share/man/man1/other.1",
			 "lib/other/libother.so"})
		folder.WriteFile("prefix/" + std::string(other), "another program's\n");
	folder.WriteFile("prefix/share/icons/hicolor/index.theme", "[Icon Theme]\nName=Hicolor\n");
	std::vector<std::string> before = files_below(prefix);
	ASSERT_EQ("", run("install", prefix, ""));
	std::vector<std::string> installed = files_below(prefix);
	ASSERT_GT(installed.size(), before.size() + 10);
	ASSERT_NE(std::string::npos,
		ReadWholeFile(hicolor + "/icon-theme.cache").find("cindral"));

	std::string said;
	ASSERT_EQ("", run("uninstall", prefix, "", &said));
	std::vector<std::string> after = files_below(prefix);
	// What is left is what was there, and the caches the install made.
	for (const char* cache : {"share/applications/mimeinfo.cache", "share/icons/hicolor/icon-theme.cache"}) {
		auto at = std::find(after.begin(), after.end(), cache);
		EXPECT_NE(after.end(), at) << cache;
		if (at != after.end())
			after.erase(at);
	}
	EXPECT_EQ(before, after);
	EXPECT_FALSE(exists(prefix + "/" + CINDRAL_MODULE_INSTALL_DIR)) << "the module folder stayed";
	EXPECT_TRUE(exists(prefix + "/lib/other/libother.so"));
	EXPECT_EQ(std::string::npos, ReadWholeFile(hicolor + "/icon-theme.cache").find("cindral"))
		<< "the icon cache still lists the icon";
	EXPECT_NE(std::string::npos, said.find("Removed " + std::to_string(installed.size() - before.size() - 2) + " files"))
		<< said;

	// Again: nothing more to remove, and that is no error.
	ASSERT_EQ("", run("uninstall", prefix, "", &said));
	EXPECT_NE(std::string::npos, said.find("Removed 0 files")) << said;
}

// A staged install of a prefix that is also installed live: the manifest
// names the live files, the uninstall removes the staged ones alone.
TEST(UninstallTest, AStagedUninstallLeavesTheLivePrefixAlone)
{
	TempFolder folder;
	std::string live = folder.Sub("live");
	std::string stage = folder.Sub("stage");
	ASSERT_EQ("", run("install", live, ""));
	std::vector<std::string> liveFiles = files_below(live);
	ASSERT_EQ("", run("install", live, stage));
	ASSERT_GT(files_below(stage + live).size(), 10u);

	ASSERT_EQ("", run("uninstall", live, stage));
	EXPECT_EQ(std::vector<std::string>(), files_below(stage + live));
	EXPECT_EQ(liveFiles, files_below(live)) << "the staged uninstall touched the live prefix";

	// A prefix given as a relative path or with "..": every removal lies
	// below DESTDIR and the prefix it names.
	ASSERT_EQ("", run("install", live + "/../live", stage));
	ASSERT_EQ("", run("uninstall", live + "/sub/..", stage));
	EXPECT_EQ(std::vector<std::string>(), files_below(stage + live));
	EXPECT_EQ(liveFiles, files_below(live));
}
