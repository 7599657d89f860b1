// The script runner in process: the scripts it writes and the command it
// hands to system(), caught here before a shell sees it.
#include "CindralApp.h"

#include "TempFolder.h"

#include <Entry.h>
#include <Node.h>
#include <TypeConstants.h>

#include <Window.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static bool sCapture = false;
static std::vector<std::string> sCommands;

// Stands in for the C library's system() while a test captures; the
// test's own helpers still get the real one.
extern "C" int
system(const char* command)
{
	if (sCapture) {
		sCommands.push_back(command != NULL ? command : "");
		return 0;
	}
	typedef int (*SystemFunction)(const char*);
	static SystemFunction real = (SystemFunction)dlsym(RTLD_NEXT, "system");
	return real(command);
}

class RunScriptTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// The scripts go to the runtime folder, the user's own.
		setenv("XDG_RUNTIME_DIR", fTemp.Path().c_str(), 1);
		setenv("CINDRAL_TERMINAL", "/boot/beos/apps/Terminal", 1);
		fApp = new CindralApp();
		sCommands.clear();
		sCapture = true;
	}

	void
	TearDown() override
	{
		sCapture = false;
		// The hidden window goes as the application's quit would take it.
		while (BWindow* window = fApp->WindowAt(0)) {
			window->Lock();
			window->Quit();
		}
		delete fApp;
		unsetenv("CINDRAL_TERMINAL");
		setenv("XDG_RUNTIME_DIR", (std::string(getenv("HOME")) + "/../run").c_str(), 1);
	}

	std::string
	Folder() const
	{
		return fTemp.Path() + "/Tovanik Cindral";
	}
	std::string
	Script(const std::string& name) const
	{
		return ReadWholeFile(Folder() + "/" + name);
	}

	void
	Run(const std::string& path)
	{
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK) << path;
		fApp->RunScript(&ref);
	}

	static void
	SetAttr(const std::string& path, const char* name, const std::string& value)
	{
		BNode node(path.c_str());
		ASSERT_EQ(node.WriteAttr(name, B_STRING_TYPE, 0, value.data(), value.size()),
			(ssize_t)value.size());
	}

	TempFolder fTemp;
	TempFolder fFiles;
	CindralApp* fApp;
};

TEST_F(RunScriptTest, FileWithoutAttributes)
{
	std::string file = fFiles.WriteFile("data/tools/build.sh", "echo hi\n", 0755);
	Run(file);

	EXPECT_EQ(Script("1"),
		"#!/bin/sh\n"
		"cd  &&\n" + file + " \n"
		"read -p \"\n(Press Enter to quit)\"\n");
	ASSERT_EQ(sCommands.size(), 1u);
	EXPECT_EQ(sCommands[0], "/boot/beos/apps/Terminal -t build.sh \"" + Folder() + "/1\" &");

	struct stat st;
	ASSERT_EQ(stat((Folder() + "/1").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(RunScriptTest, FileWithAllAttributesAndScriptsAlreadyThere)
{
	std::string file = fFiles.WriteFile("data/my scripts/it's #1 (new).sh", "", 0755);
	SetAttr(file, "Cindral:Args", "-v \"two words\" > log.txt");
	SetAttr(file, "Cindral:Dir", "/data/work");
	SetAttr(file, "Cindral:Close", std::string("Y\0", 2));
	fTemp.WriteFile("Tovanik Cindral/1", "old");
	fTemp.WriteFile("Tovanik Cindral/2", "old");
	Run(file);

	EXPECT_EQ(Script("3"),
		"#!/bin/sh\n"
		"cd /data/work &&\n" + fFiles.Path() + "/data/my\\ scripts/it\\'s\\ \\#1\\ \\(new\\).sh"
		" -v \"two words\" > log.txt\n");
	ASSERT_EQ(sCommands.size(), 1u);
	EXPECT_EQ(sCommands[0],
		"/boot/beos/apps/Terminal -t it\\'s\\ \\#1\\ \\(new\\).sh \"" + Folder() + "/3\" &");
	EXPECT_EQ(Script("1"), "old");
}

TEST_F(RunScriptTest, NamesAreTheSmallestFreeNumber)
{
	std::string file = fFiles.WriteFile("a.sh", "");
	fTemp.WriteFile("Tovanik Cindral/1", "");
	fTemp.WriteFile("Tovanik Cindral/3", "");
	mkdir((Folder() + "/4").c_str(), 0700);
	ASSERT_EQ(symlink("/nonexistent", (Folder() + "/5").c_str()), 0);
	fTemp.WriteFile("Tovanik Cindral/07", "");
	fTemp.WriteFile("Tovanik Cindral/x8", "");

	for (int i = 0; i < 5; i++)
		Run(file);
	std::vector<std::string> expected = {"2", "6", "7", "8", "9"};
	ASSERT_EQ(sCommands.size(), expected.size());
	for (size_t i = 0; i < expected.size(); i++)
		EXPECT_NE(sCommands[i].find("/" + expected[i] + "\" &"), std::string::npos) << sCommands[i];

	// A number far beyond the others changes nothing, and is not passed over
	// when the search comes to it.
	fTemp.WriteFile("Tovanik Cindral/999999999", "");
	fTemp.WriteFile("Tovanik Cindral/11", "");
	Run(file);
	Run(file);
	EXPECT_NE(sCommands[sCommands.size() - 2].find("/10\" &"), std::string::npos)
		<< sCommands[sCommands.size() - 2];
	EXPECT_NE(sCommands.back().find("/12\" &"), std::string::npos) << sCommands.back();

	// A number freed by someone else is used again.
	ASSERT_EQ(unlink((Folder() + "/3").c_str()), 0);
	Run(file);
	EXPECT_NE(sCommands.back().find("/3\" &"), std::string::npos) << sCommands.back();
}

TEST_F(RunScriptTest, CloseOfAnyValueDropsThePrompt)
{
	const std::string values[] = {"N", "", std::string("Y\0", 2)};
	int number = 1;
	for (const std::string& value : values) {
		std::string file = fFiles.WriteFile("c" + std::to_string(number) + ".sh", "");
		SetAttr(file, "Cindral:Close", value);
		Run(file);
		EXPECT_EQ(Script(std::to_string(number)), "#!/bin/sh\ncd  &&\n" + file + " \n");
		number++;
	}
}

TEST_F(RunScriptTest, NameAndPathWithTabNewlineOrNothing)
{
	std::string file = fFiles.WriteFile("t\tn\n.sh", "");
	Run(file);
	EXPECT_EQ(Script("1"), "#!/bin/sh\ncd  &&\n" + fFiles.Path() + "/t'\t'n'\n'.sh \n"
		"read -p \"\n(Press Enter to quit)\"\n");
	EXPECT_EQ(
		sCommands.back(), "/boot/beos/apps/Terminal -t t'\t'n'\n'.sh \"" + Folder() + "/1\" &");

	EXPECT_EQ(fApp->ExitStatus(), 0);
}

// A reference without a name or a path has nothing a wrapper could name:
// no script, no Terminal (it would run the empty word), and the run ends
// with status 1; the files after it still run.
TEST_F(RunScriptTest, AReferenceWithoutAPathIsSkipped)
{
	entry_ref nameless;
	entry_ref gone;
	std::string folder = fFiles.Sub("gone");
	ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
	ASSERT_EQ(get_ref_for_path((folder + "/a.sh").c_str(), &gone), B_OK);
	ASSERT_EQ(rmdir(folder.c_str()), 0);
	std::string file = fFiles.WriteFile("b.sh", "");

	testing::internal::CaptureStderr();
	fApp->RunScript(&nameless);
	fApp->RunScript(&gone);
	Run(file);
	std::string errors = testing::internal::GetCapturedStderr();

	EXPECT_EQ(errors,
		"cindral: cannot run a file without a name: its path cannot be found\n"
		"cindral: cannot run a.sh: its path cannot be found\n");
	ASSERT_EQ(sCommands.size(), 1u);
	EXPECT_EQ(sCommands[0], "/boot/beos/apps/Terminal -t b.sh \"" + Folder() + "/1\" &");
	EXPECT_EQ(Script("1"), "#!/bin/sh\ncd  &&\n" + file + " \nread -p \"\n(Press Enter to quit)\"\n");
	EXPECT_EQ(ReadWholeFile(Folder() + "/2"), "");
	EXPECT_EQ(fApp->ExitStatus(), 1);
}

TEST_F(RunScriptTest, TerminalPathIsQuotedLikeAFileName)
{
	setenv("CINDRAL_TERMINAL", "/opt/my term/run$1", 1);
	std::string file = fFiles.WriteFile("a.sh", "");
	Run(file);
	EXPECT_EQ(sCommands.back(), "/opt/my\\ term/run\\$1 -t a.sh \"" + Folder() + "/1\" &");
}

// The wrapper as bash runs it: a working folder that cannot be entered
// never runs the file, in this folder or any other; the shell's own message
// stays above the prompt. A folder that can be entered still runs it there.
TEST_F(RunScriptTest, TheFileRunsOnlyInAFolderThatCouldBeEntered)
{
	std::string work = fFiles.Sub("work");
	ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
	// Longer than an attribute takes here: the wrapper gets it from the
	// environment, as "$HOME" would come.
	std::string tooLong;
	while (tooLong.size() < 5000)
		tooLong += "/" + std::string(250, 'd');
	struct Case {
		const char* name;
		std::string dir;
		bool runs;
	} cases[] = {
		{"missing", fFiles.Sub("missing"), false},
		{"a file, not a folder", fFiles.WriteFile("plain", ""), false},
		{"longer than the system takes", "$LONG_DIR", false},
		{"a folder that exists", work, true},
	};
	int number = 1;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::string marker = fFiles.Sub("ran-" + std::to_string(number));
		std::string file = fFiles.WriteFile("s" + std::to_string(number) + ".sh",
			"#!/bin/sh\npwd > '" + marker + "'\n", 0755);
		SetAttr(file, "Cindral:Dir", "\"" + c.dir + "\"");
		Run(file);
		int status = 0;
		std::string shown = RunAndCapture("cd / && echo | LONG_DIR=" + tooLong + " bash '" + Folder() + "/"
				+ std::to_string(number) + "' 2>&1",
			&status);
		if (c.runs) {
			EXPECT_EQ(ReadWholeFile(marker), work + "\n");
		} else {
			EXPECT_EQ(access(marker.c_str(), F_OK), -1) << ReadWholeFile(marker);
			size_t message = shown.find("cd: ");
			EXPECT_NE(message, std::string::npos) << shown;
			EXPECT_LT(message, shown.find("(Press Enter to quit)")) << shown;
		}
		number++;
	}
}

// A Terminal opens its script a while after it was written, and the user
// may delete the script meanwhile: a number handed out in the last ten
// minutes, by this start or any other (".recent" in the folder), is not
// used again, so no late Terminal runs another file's script. Older
// reservations, and numbers nobody handed out, free their number as before.
TEST_F(RunScriptTest, ADeletedScriptsNumberIsNotReusedWhileItsTerminalMayStart)
{
	std::string a = fFiles.WriteFile("a.sh", "");
	std::string b = fFiles.WriteFile("b.sh", "");
	Run(a);
	ASSERT_EQ(unlink((Folder() + "/1").c_str()), 0);
	Run(b);
	EXPECT_NE(sCommands.back().find("/2\" &"), std::string::npos) << sCommands.back();
	EXPECT_EQ(access((Folder() + "/1").c_str(), F_OK), -1);

	long now = (long)time(NULL);
	fTemp.WriteFile("Tovanik Cindral/.recent",
		"1 " + std::to_string(now) + "\n2 " + std::to_string(now) + "\n3 "
			+ std::to_string(now - 5) + "\n4 " + std::to_string(now - 700) + "\n");
	ASSERT_EQ(unlink((Folder() + "/2").c_str()), 0);
	Run(a);
	EXPECT_NE(sCommands.back().find("/4\" &"), std::string::npos) << sCommands.back();
	// The reservation is recorded for the other starts to see.
	std::string recent = ReadWholeFile(Folder() + "/.recent");
	EXPECT_EQ(recent.substr(recent.rfind('\n', recent.size() - 2) + 1, 2), "4 ") << recent;
}
