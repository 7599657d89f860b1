// The roster opens web addresses through the desktop's URL opener, started
// directly (a stand-in on PATH records each start). Anything that is not
// an http(s) address is refused before anything starts: the opener would
// take a word that starts with "-" as an option, or open a local file.
#include <Errors.h>
#include <Message.h>
#include <Roster.h>

#include "Eventually.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* kHttpHandler = "application/x-vnd.Be.URL.http";

class RosterTest : public ::testing::Test {
protected:
	TempFolder fFolder;
	std::string fRecord = fFolder.Sub("opened");
	std::string fOldPath = getenv("PATH") != NULL ? getenv("PATH") : "/usr/bin:/bin";

	void
	SetUp() override
	{
		fFolder.WriteFile("bin/xdg-open",
			"#!/bin/sh\nfor a in \"$@\"; do echo \"$#:$a\"; done >> \"$CINDRAL_OPENED\"\n", 0755);
		setenv("PATH", (fFolder.Sub("bin") + ":" + fOldPath).c_str(), 1);
		setenv("CINDRAL_OPENED", fRecord.c_str(), 1);
	}
	void
	TearDown() override
	{
		setenv("PATH", fOldPath.c_str(), 1);
	}

	status_t
	Launch(const std::vector<std::string>& urls, const char* type = kHttpHandler)
	{
		BMessage message(B_ARGV_RECEIVED);
		message.AddString("argv", "app");
		for (const std::string& url : urls)
			message.AddString("argv", url.c_str());
		message.AddInt32("argc", (int32)urls.size() + 1);
		return be_roster->Launch(type, &message, NULL);
	}
	// The record ("argument count:argument" a line) once it holds `last`.
	std::string
	OpenedUpTo(const std::string& last)
	{
		std::string opened;
		Eventually([&] {
			opened = ReadWholeFile(fRecord);
			return opened.find(last + "\n") != std::string::npos;
		});
		return opened;
	}
};

} // namespace

TEST_F(RosterTest, OnlyWebAddressesReachTheOpener)
{
	struct {
		std::vector<std::string> urls;
		status_t status;
	} cases[] = {
		{{"-h"}, B_BAD_VALUE},
		{{"--help"}, B_BAD_VALUE},
		{{"file:///etc/passwd"}, B_BAD_VALUE},
		{{"/etc/passwd"}, B_BAD_VALUE},
		{{"javascript:alert(1)"}, B_BAD_VALUE},
		{{"http:"}, B_BAD_VALUE},
		{{"ftp://example.org/"}, B_BAD_VALUE},
		{{""}, B_BAD_VALUE},
		{{}, B_BAD_VALUE},
		// One bad address refuses the whole request, the good one too.
		{{"http://example.org/one", "-x"}, B_BAD_VALUE},
	};
	for (const auto& c : cases) {
		std::string shown;
		for (const std::string& url : c.urls)
			shown += "'" + url + "' ";
		EXPECT_EQ(Launch(c.urls), c.status) << shown;
	}
	EXPECT_EQ(Launch({"http://example.org/"}, "application/x-vnd.Be.URL.ftp"),
		B_LAUNCH_FAILED_APP_NOT_FOUND);

	// Openers start one after another; none of the refused ones came first.
	ASSERT_EQ(Launch({"https://example.org/last"}), B_OK);
	EXPECT_EQ(OpenedUpTo("1:https://example.org/last"), "1:https://example.org/last\n");
}

TEST_F(RosterTest, EachAddressGetsAnOpenerOfItsOwn)
{
	ASSERT_EQ(Launch({"http://example.org/a b", "https://example.org/?q=1&r=2"}), B_OK);
	OpenedUpTo("1:https://example.org/?q=1&r=2");
	std::string opened = OpenedUpTo("1:http://example.org/a b");
	// Two starts, each with one argument, in either order.
	EXPECT_TRUE(opened == "1:http://example.org/a b\n1:https://example.org/?q=1&r=2\n"
		|| opened == "1:https://example.org/?q=1&r=2\n1:http://example.org/a b\n")
		<< opened;
}
