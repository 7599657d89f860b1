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
