// xdnd_drop.py against a small drop target under Xvfb: the files arrive as
// the target reads them, and every way a drop can go wrong ends with the
// status the tool documents.
#include "ChildProcess.h"
#include "TempFolder.h"
#include "Xvfb.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

const std::string kTools = CINDRAL_E2E_TOOLS_DIR;

// Names what the drops need and this machine lacks, separated by spaces; "" means the tests can
// run. Xlib is a Python module rather than a program, so it is probed by importing it: any exit
// status but 0 counts as missing.
std::string
MissingForDrops()
{
	std::string missing = Xvfb::MissingTools();
	int status = -1;
	ChildProcess::Output({"/usr/bin/python3", "-c", "import Xlib"}, {}, 10000, &status);
	if (status != 0)
		missing += (missing.empty() ? "" : " ") + std::string("python3-xlib");
	return missing;
}

class XdndDropTest : public testing::Test {
protected:
	// One server serves the whole suite. With a tool missing, sServer stays null, so nothing may
	// use it before SetUp() has checked sMissing.
	static void
	SetUpTestSuite()
	{
		sMissing = MissingForDrops();
		if (sMissing.empty())
			sServer.reset(new Xvfb());
	}

	static void
	TearDownTestSuite()
	{
		sServer.reset();
	}

	void
	SetUp() override
	{
		// The skip returns from SetUp() and keeps the test body from running, so a null sServer is
		// never dereferenced.
		if (!sMissing.empty())
			GTEST_SKIP() << "missing: " << sMissing;
		ASSERT_TRUE(sServer->InitCheck()) << sServer->Error();
	}

	// Starts the target at 100,100 (200 x 200) and waits until it is mapped.
	void
	StartTarget(const std::vector<std::string>& options)
	{
		std::vector<std::string> argv = {kTools + "/xdnd_target.py", "--display",
			sServer->Display(), "--out", fFolder.Sub("received"), "--timeout", "120"};
		argv.insert(argv.end(), options.begin(), options.end());
		std::string ready = fFolder.Sub("target-ready");
		ASSERT_TRUE(fTarget.Start(argv, {}, ready, fFolder.Sub("target-errors")))
			<< fTarget.Error();
		// 3000 rounds of 20 ms give the target at least a minute to report.
		for (int i = 0; i < 3000 && ReadWholeFile(ready).find("ready") == std::string::npos; i++)
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		ASSERT_NE(ReadWholeFile(ready).find("ready"), std::string::npos)
			<< ReadWholeFile(fFolder.Sub("target-errors"));
	}

	// Drops at 150,150, inside the target's square, and returns the tool's exit status. Its error
	// output replaces fDropErrors on each call.
	int
	Drop(const std::vector<std::string>& files, const std::string& timeout = "60")
	{
		std::vector<std::string> argv = {kTools + "/xdnd_drop.py", "--display", sServer->Display(),
			"--x", "150", "--y", "150", "--timeout", timeout};
		argv.insert(argv.end(), files.begin(), files.end());
		ChildProcess drop;
		// EXPECT, since ASSERT cannot be used in a function that returns a value.
		EXPECT_TRUE(drop.Start(argv, {}, "", fFolder.Sub("drop-errors"))) << drop.Error();
		// Far longer than the tool's own time-out, so that a hung drop ends with the tool's status
		// and message.
		int status = drop.Wait(200000);
		fDropErrors = ReadWholeFile(fFolder.Sub("drop-errors"));
		return status;
	}

	static std::unique_ptr<Xvfb> sServer;
	static std::string sMissing;
	TempFolder fFolder;
	// Declared after fFolder and so destroyed before it: the folder outlives the process that
	// writes there.
	ChildProcess fTarget;
	std::string fDropErrors;
};

std::unique_ptr<Xvfb> XdndDropTest::sServer;
std::string XdndDropTest::sMissing;

TEST_F(XdndDropTest, TheTargetReceivesEveryFileAsAnEncodedUri)
{
	// Each space must become %20, the percent sign %25, the two UTF-8 bytes %C3%BC and the hash
	// %23, while the slash stays.
	std::string odd = fFolder.WriteFile("my scripts/a b%\xc3\xbc#.sh", "");
	std::string plain = fFolder.WriteFile("plain.sh", "");
	StartTarget({});

	EXPECT_EQ(0, Drop({odd, plain})) << fDropErrors;
	// Waiting for the target to exit comes before reading what it wrote.
	EXPECT_EQ(0, fTarget.Wait(60000));
	EXPECT_EQ("file://" + fFolder.Path() + "/my%20scripts/a%20b%25%C3%BC%23.sh\r\n"
		"file://" + fFolder.Path() + "/plain.sh\r\n",
		ReadWholeFile(fFolder.Sub("received")));
}

TEST_F(XdndDropTest, AFailedDropEndsWithItsOwnStatusAndMessage)
{
	struct Case {
		std::vector<std::string> targetOptions;
		int status;
		const char* message;
		// Only the silent target is waited for in vain: the others answer,
		// in their own time on a loaded machine.
		const char* timeout;
	} cases[] = {
		{{"--refuse"}, 1, "does not accept", "60"},
		{{"--fail"}, 1, "drop failed", "60"},
		{{"--silent"}, 4, "timed out waiting for XdndStatus", "1"},
	};
	std::string file = fFolder.WriteFile("x.sh", "");
	for (const Case& c : cases) {
		SCOPED_TRACE(c.targetOptions[0]);
		StartTarget(c.targetOptions);
		EXPECT_EQ(c.status, Drop({file}, c.timeout));
		EXPECT_NE(fDropErrors.find(c.message), std::string::npos) << fDropErrors;
		// The next case starts its target through the same fTarget at the same place.
		fTarget.Stop();
	}
}

TEST_F(XdndDropTest, NoDropTargetUnderThePoint)
{
	// Starts no target of its own; the server is shared, so this relies on earlier targets being
	// gone.
	EXPECT_EQ(3, Drop({"/etc/hostname"}));
	EXPECT_NE(fDropErrors.find("no window with XdndAware"), std::string::npos) << fDropErrors;
}

}
