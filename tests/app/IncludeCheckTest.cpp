// The build's include check (app/check-includes.sh), run on a copy of the
// application half and the kit headers with one include planted in it:
// what reaches past the seam must fail, naming the file and line, and what
// the application may use must pass.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A copy of the application half and the kit headers, checked as a whole.
class Tree {
public:
	Tree()
	{
		const fs::path source(CINDRAL_SOURCE_DIR);
		fs::create_directories(fFolder.Sub("platform"));
		for (const char* part : {"app", "window", "editor", "platform/include"})
			fs::copy(source / part, fs::path(fFolder.Sub(part)), fs::copy_options::recursive);
		// A private header of the kit, which the application must not reach.
		fFolder.WriteFile("platform/storage/Posix.h", "#pragma once\n");
	}

	const TempFolder&
	Folder() const
	{
		return fFolder;
	}

	// Appends `line` to `file`; returns its line number there.
	int
	Plant(const std::string& file, const std::string& line)
	{
		std::string content = ReadWholeFile(fFolder.Sub(file));
		int number = 1;
		for (char c : content)
			number += c == '\n';
		fFolder.WriteFile(file, content + line + "\n");
		return number;
	}

	// The check's exit status; `output` gets what it said.
	int
	Check(std::string* output) const
	{
		int status;
		*output = RunAndCapture(
			"sh '" CINDRAL_SOURCE_DIR "/app/check-includes.sh' '" + fFolder.Path() + "' 2>&1",
			&status);
		return status;
	}

private:
	TempFolder fFolder;
};

} // namespace

TEST(IncludeCheckTest, TheApplicationAsItIsPasses)
{
	Tree tree;
	std::string output;
	EXPECT_EQ(tree.Check(&output), 0) << output;
	EXPECT_EQ(output, "");
}

TEST(IncludeCheckTest, ReachingPastTheSeamFails)
{
	struct Case {
		const char* file;
		const char* line;
	};
	const std::vector<Case> cases = {
		{"window/FavoriteWindow.cpp", "#include <sys/xattr.h>"},
		{"app/CindralApp.h", "#include <SDL2/SDL.h>"},
		{"editor/EditView.cpp", "#include <SDL.h>"},
		{"app/RunScript.cpp", "#include \"../platform/storage/Posix.h\""},
		// A kit header, but by a path instead of as a kit header.
		{"window/IconMenu.cpp", "#include \"../platform/include/Message.h\""},
		{"app/Quoting.cpp", "#include \"Message.h\""},
		{"app/Quoting.cpp", "#include <../platform/storage/Posix.h>"},
		{"app/Quoting.cpp", "#include </usr/include/sys/xattr.h>"},
		// An application header from a folder where it is not.
		{"window/IconMenu.cpp", "#include \"Constants.h\""},
		{"app/Quoting.cpp", "  #  include   <sys/xattr.h>  // spaced out"},
		{"app/Quoting.cpp", "#include_next <string.h>"},
		{"app/Quoting.cpp", "#import <vector>"},
		{"app/Quoting.cpp", "#include HEADER"},
		{"app/Quoting.cpp", "#include \\"},
		// A POSIX header the application does not call into.
		{"app/Quoting.cpp", "#include <fcntl.h>"},
		{"app/Quoting.cpp", "#include <sys/socket.h>"},
		{"app/Quoting.cpp", "#include <X11/Xlib.h>"},
	};
	for (const Case& c : cases) {
		Tree tree;
		int line = tree.Plant(c.file, c.line);
		std::string output;
		EXPECT_NE(tree.Check(&output), 0) << c.line;
		EXPECT_NE(
			output.find(std::string(c.file) + ":" + std::to_string(line) + ": "), std::string::npos)
			<< c.line << "\n"
			<< output;
	}
}

TEST(IncludeCheckTest, WhatTheApplicationMayUsePasses)
{
	const std::vector<std::string> lines = {
		"#include <Message.h>  // a kit header",
		"#include <vector>",
		"#include <cstdio>",
		"#include <unistd.h>",
		"#include \"../app/Constants.h\"",
		"#include \"../window/../editor/EditView.h\"",
		"#include \"IconMenu.h\"",
		"// #include <sys/xattr.h> is only a comment",
	};
	for (const std::string& line : lines) {
		Tree tree;
		tree.Plant("window/FavoriteWindow.cpp", line);
		std::string output;
		EXPECT_EQ(tree.Check(&output), 0) << line << "\n" << output;
	}
}

TEST(IncludeCheckTest, EveryFileOfTheApplicationIsChecked)
{
	// A new file in a new folder, a header of another suffix, and a link
	// that makes a kit-private header look like one of the application's.
	const std::vector<std::string> files = {"app/extra/Thing.cpp", "editor/Thing.hpp"};
	for (const std::string& file : files) {
		Tree tree;
		tree.Folder().WriteFile(file, "#include <sys/xattr.h>\n");
		std::string output;
		EXPECT_NE(tree.Check(&output), 0) << file;
		EXPECT_NE(output.find(file + ":1: <sys/xattr.h>"), std::string::npos) << output;
	}

	Tree tree;
	ASSERT_EQ(symlink("../platform/storage/Posix.h", tree.Folder().Sub("app/Posix.h").c_str()), 0);
	tree.Plant("app/Quoting.cpp", "#include \"Posix.h\"");
	std::string output;
	EXPECT_NE(tree.Check(&output), 0);
	EXPECT_NE(output.find("app/Quoting.cpp:"), std::string::npos) << output;
}

TEST(IncludeCheckTest, EveryOffenderIsNamed)
{
	Tree tree;
	int first = tree.Plant("app/Quoting.cpp", "#include <sys/xattr.h>");
	int second = tree.Plant("app/Quoting.cpp", "#include <SDL.h>");
	tree.Plant("window/IconMenu.h", "#include <SDL2/SDL.h>");
	std::string output;
	EXPECT_NE(tree.Check(&output), 0);
	EXPECT_NE(output.find("app/Quoting.cpp:" + std::to_string(first) + ": <sys/xattr.h>"),
		std::string::npos)
		<< output;
	EXPECT_NE(
		output.find("app/Quoting.cpp:" + std::to_string(second) + ": <SDL.h>"), std::string::npos)
		<< output;
	EXPECT_NE(output.find("window/IconMenu.h:"), std::string::npos) << output;
}

namespace {

// The symbol check (app/check-symbols.sh) as the build runs it before it
// links the program, on the application core as built and, with
// `planted`, one more object compiled from it against the kit headers.
int
CheckSymbols(const TempFolder& folder, const std::string& planted, std::string* output)
{
	std::string objects = "'" CINDRAL_CORE_ARCHIVE "'";
	if (!planted.empty()) {
		folder.WriteFile("Planted.cpp", planted);
		int status;
		std::string compiled =
			RunAndCapture("'" CINDRAL_CXX_COMPILER "' -std=c++17 -c -I '" CINDRAL_SOURCE_DIR
						  "/platform/include' '"
					+ folder.Sub("Planted.cpp") + "' -o '" + folder.Sub("Planted.o") + "' 2>&1",
				&status);
		EXPECT_EQ(status, 0) << compiled;
		objects += " '" + folder.Sub("Planted.o") + "'";
	}
	int status;
	*output = RunAndCapture("sh '" CINDRAL_SOURCE_DIR "/app/check-symbols.sh' '" CINDRAL_SOURCE_DIR
							"' '" CINDRAL_CXX_COMPILER "' "
			+ objects + " 2>&1",
		&status);
	return status;
}

} // namespace

TEST(SymbolCheckTest, TheApplicationAsBuiltPasses)
{
	TempFolder folder;
	std::string output;
	EXPECT_EQ(CheckSymbols(folder, "", &output), 0) << output;
	EXPECT_EQ(output, "");
}

// What an include line cannot show: a declaration written by hand, of the
// system's calls or of the kit's insides, links all the same.
TEST(SymbolCheckTest, AHandWrittenDeclarationFails)
{
	struct Case {
		const char* what;
		const char* source;
		const char* named;
	} cases[] = {
		{"an attribute call of the system",
			"extern \"C\" int setxattr(const char*, const char*, const void*, unsigned long, "
			"int);\n"
			"int Planted1() { return setxattr(\"/f\", \"user.a\", \"\", 0, 0); }\n",
			"setxattr"},
		{"a socket call of the system",
			"extern \"C\" int socket(int, int, int);\n"
			"int Planted2() { return socket(1, 1, 0); }\n",
			"socket"},
		{"a private call of the kit",
			"namespace Posix { std::string Environment(const char* name); }\n"
			"int Planted3() { return (int)Posix::Environment(\"HOME\").size(); }\n",
			"Posix::Environment"},
		{"a kit class its headers only name",
			"class SingleLaunch { public: static int Files(); };\n"
			"int Planted4() { return SingleLaunch::Files(); }\n",
			"SingleLaunch::Files()"},
	};
	// All in one object, each named: one check takes a second or two.
	std::string planted = "#include <string>\n";
	for (const Case& c : cases)
		planted += c.source;
	TempFolder folder;
	std::string output;
	EXPECT_NE(CheckSymbols(folder, planted, &output), 0);
	for (const Case& c : cases)
		EXPECT_NE(output.find("Planted.o: " + std::string(c.named)), std::string::npos)
			<< c.what << "\n"
			<< output;
}

TEST(SymbolCheckTest, WhatTheHeadersDeclarePasses)
{
	TempFolder folder;
	std::string output;
	EXPECT_EQ(CheckSymbols(folder,
				  "#include <Path.h>\n#include <String.h>\n#include <stdio.h>\n"
				  "#include <unistd.h>\n#include <map>\n#include <thread>\n"
				  "int Planted() {\n"
				  "	BString text(\"a\"); text << \"1\"; BPath path(\"/tmp\");\n"
				  "	char buffer[64]; std::map<int, BString> map; map[1] = text;\n"
				  "	std::thread([] {}).join();\n"
				  "	return getcwd(buffer, sizeof(buffer)) != NULL ? (int)text.Length()\n"
				  "		+ snprintf(buffer, 4, \"%s\", path.Path()) : 0;\n"
				  "}\n",
				  &output),
		0)
		<< output;
}
