// The report of a start: each line on stderr as it comes, and the box's
// text with all of them, or the first ones and how many more.
#include "RunReport.h"

#include <gtest/gtest.h>

#include <string>

TEST(RunReportTest, EachLineGoesToStderrAndIntoTheBox)
{
	RunReport report;
	testing::internal::CaptureStderr();
	report.Add("cannot run a.sh: it does not exist");
	report.Add("cannot run b.sh: its folder does not exist");
	EXPECT_EQ("cindral: cannot run a.sh: it does not exist\n"
			  "cindral: cannot run b.sh: its folder does not exist\n",
		testing::internal::GetCapturedStderr());
	EXPECT_EQ(2, report.CountLines());
	EXPECT_STREQ("cannot run a.sh: it does not exist\n\n"
				 "cannot run b.sh: its folder does not exist",
		report.Text().String());
}

TEST(RunReportTest, ABoxOfManyShowsTheFirstAndCountsTheRest)
{
	RunReport report;
	testing::internal::CaptureStderr();
	for (int i = 0; i < RunReport::kMaxShown + 3; i++) {
		BString line("line ");
		line << (int32)i;
		report.Add(line);
	}
	testing::internal::GetCapturedStderr();
	std::string text = report.Text().String();
	EXPECT_EQ(0u, text.find("line 0\n\nline 1\n\n"));
	EXPECT_NE(std::string::npos, text.find("line 11\n\n... and 3 more (each said on stderr)"));
	EXPECT_EQ(std::string::npos, text.find("line 12"));
}
