// The two quoting operations of the script runner, and that what they
// make survives a real shell as the very bytes that went in.
#include "CindralApp.h"

#include "TempFolder.h"

#include <Window.h>

#include <gtest/gtest.h>

#include <string>

class QuotingTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		fApp = new CindralApp();
	}
	void
	TearDown() override
	{
		// The hidden window goes as the application's quit would take it.
		while (BWindow* window = fApp->WindowAt(0)) {
			window->Lock();
			window->Quit();
		}
		delete fApp;
	}

	std::string
	Full(const std::string& text)
	{
		BString quoted(text.c_str());
		fApp->FullQuote(&quoted);
		return quoted.String();
	}

	std::string
	Safe(const std::string& text)
	{
		BString quoted(text.c_str());
		fApp->NameSafe(&quoted);
		return quoted.String();
	}

	// What sh makes of a shell word: how many words it made of it, then
	// each in brackets ("1:[x]" for the one word x, "0:" for none), so
	// that no word and an empty one differ.
	static std::string
	ThroughShell(const std::string& shell, const std::string& word)
	{
		TempFolder folder;
		std::string script = folder.WriteFile("word.sh",
			"set -- " + word + "\nprintf '%s:' \"$#\"\nprintf '[%s]' \"$@\"\n");
		return RunAndCapture(shell + " '" + script + "'");
	}

	CindralApp* fApp;
};

TEST_F(QuotingTest, FullQuoteEscapesTheSetAndNothingElse)
{
	EXPECT_EQ(Full("a$b`c\".sh"), "a\\$b\\`c\\\".sh");
	EXPECT_EQ(Full("it's #1 (new).sh"), "it\\'s\\ \\#1\\ \\(new\\).sh");
	EXPECT_EQ(Full("/data/my scripts/x"), "/data/my\\ scripts/x");
	EXPECT_EQ(Full(";&()|<>*?[]~@!\"'\\`$ {}#"),
		"\\;\\&\\(\\)\\|\\<\\>\\*\\?\\[\\]\\~\\@\\!\\\"\\'\\\\\\`\\$\\ \\{\\}\\#");
	EXPECT_EQ(Full("=%^,\x80\xc3\xa9\xff"), "=%^,\x80\xc3\xa9\xff");
}

TEST_F(QuotingTest, NameSafeEscapesThreeAndQuotes)
{
	EXPECT_EQ(Safe("/data/x\"y`z$w\\v"), "\"/data/x\\\"y\\`z\\$w\\v\"");
	EXPECT_EQ(Safe("/tmp/Tovanik Cindral/1"), "\"/tmp/Tovanik Cindral/1\"");
}

TEST_F(QuotingTest, TabNewlineAndEmptySurviveTheShell)
{
	const char* shells[] = {"bash", "dash"};
	const std::string names[] = {
		"tab\there.sh",
		"new\nline.sh",
		"both\t\n.sh",
		"it's #1 (new).sh",
		"a$b`c\".sh",
		"~user",
		"x*y?[z]",
	};
	for (const char* shell : shells) {
		for (const std::string& name : names)
			EXPECT_EQ(ThroughShell(shell, Full(name)), "1:[" + name + "]") << shell << ": " << name;
		EXPECT_EQ(ThroughShell(shell, Full("")), "1:[]") << shell;
	}
}
