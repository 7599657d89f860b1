// The program as a blind user hears it: Orca, the desktop's screen
// reader, on the accessibility bus of a session of the test's own, under a
// real X server and window manager, and what it speaks as the user drops a
// file and moves through the editor with the keyboard.
#include "AccessibilityBus.h"
#include "ChildProcess.h"
#include "Eventually.h"
#include "ScreenReader.h"
#include "StoredBytes.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ScreenReaderTest : public WindowFixture {
protected:
	void
	SetUp() override
	{
		std::string missing = Xvfb::MissingTools(true) + AccessibilityBus::MissingTools()
			+ ScreenReader::MissingTools();
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		mkdir(fSandbox.Sub("a11y").c_str(), 0700);
		fBus.reset(new AccessibilityBus(fSandbox.Sub("a11y")));
		ASSERT_TRUE(fBus->InitCheck()) << "the accessibility bus did not start";
		ASSERT_NO_FATAL_FAILURE(StartServer(true));
		mkdir(fSandbox.Sub("reader").c_str(), 0700);
		fReader.reset(new ScreenReader(fSandbox.Sub("reader"), *fBus, fServer->Display()));
		ASSERT_TRUE(fReader->InitCheck()) << "Orca did not start\n" << fReader->Diagnostics();
	}

	void
	TearDown() override
	{
		// The program ends as a desktop ends it, and cleanly: under the
		// sanitizers a leak or fault of its own, or of the accessibility
		// module the reader drove, fails the test here.
		if (!fWindow.empty()) {
			if (fProgram.Running())
				kill(fProgram.Pid(), SIGTERM);
			int status = fProgram.Wait(kHangMs);
			std::string errors = ReadWholeFile(fSandbox.Sub("stderr"));
			EXPECT_EQ(status, 0) << errors;
			EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
			EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
		}
		fReader.reset();
	}

	// Starts the program on the bus; Orca says its window is there.
	void
	Start()
	{
		Environment env = Env();
		env.set["DBUS_SESSION_BUS_ADDRESS"] = fBus->Address();
		env.unset.push_back("AT_SPI_BUS_ADDRESS");
		env.unset.push_back("NO_AT_BRIDGE");
		size_t mark = fReader->Mark();
		ASSERT_TRUE(fSandbox.StartWindow(*fServer, &fProgram, env, &fWindow));
		ASSERT_TRUE(fReader->Says("Cindral frame.", mark)) << fReader->Diagnostics();
	}

	// Starts the program and drops `file` on its window.
	void
	StartAndDrop(const std::string& file)
	{
		ASSERT_NO_FATAL_FAILURE(Start());
		WindowPlace place = Place();
		ASSERT_EQ(fServer->Drop(place.x + place.width / 2, place.y + place.height / 2, {file}), 0)
			<< "the window refused the drop";
	}

	// Presses `key` and expects Orca to say `utterance` after it.
	void
	Press(const std::string& key, const std::string& utterance)
	{
		SCOPED_TRACE(key + " should say " + utterance);
		size_t mark = fReader->Mark();
		fServer->Run({"xdotool", "key", key});
		ASSERT_TRUE(fReader->Says(utterance, mark)) << fReader->Diagnostics();
	}

	std::unique_ptr<AccessibilityBus> fBus;
	std::unique_ptr<ScreenReader> fReader;
};

} // namespace

TEST_F(ScreenReaderTest, OrcaSpeaksEachControlsNameRoleAndStateAsTabReachesIt)
{
	std::string file = fSandbox.WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	ASSERT_TRUE(MakePreferred(file));
	size_t mark = fReader->Mark();
	ASSERT_NO_FATAL_FAILURE(StartAndDrop(file));
	// The editor opens with the caret in Working dir, inside the box that
	// Open in Terminal heads.
	EXPECT_TRUE(fReader->Says("Open in Terminal panel.", mark)) << fReader->Diagnostics();
	EXPECT_TRUE(fReader->Says("Working dir text.", mark)) << fReader->Diagnostics();

	struct Step {
		const char* key;
		const char* utterance;
	} steps[] = {
		{"Tab", "Arguments text."},
		{"Tab", "Cancel push button."},
		{"Tab", "Save push button."},
		{"Tab", "Keep open check box checked."},
		{"Tab", "Open in Terminal check box checked."},
		{"Tab", "Working dir text."},
		{"shift+Tab", "Open in Terminal check box checked."},
		{"shift+Tab", "Keep open check box checked."},
		// A change of state is heard as it happens.
		{"space", "not checked"},
		{"space", "checked"},
		// Escape closes the editor: the window has the focus again.
		{"Escape", "Cindral frame."},
	};
	for (const Step& step : steps)
		ASSERT_NO_FATAL_FAILURE(Press(step.key, step.utterance));
}

// A file that does not open with the program: the switch is off and all
// else greyed, so Tab stays on the switch until it is turned on.
TEST_F(ScreenReaderTest, OrcaSpeaksTheSwitchOffAndTheFieldsItOpens)
{
	std::string file = fSandbox.WriteFile("tool.sh", "#!/bin/sh\n", 0755);
	size_t mark = fReader->Mark();
	ASSERT_NO_FATAL_FAILURE(StartAndDrop(file));
	EXPECT_TRUE(fReader->Says("Open in Terminal check box not checked.", mark))
		<< fReader->Diagnostics();

	// Space after Tab turns the switch on: the focus stayed there.
	mark = fReader->Mark();
	ASSERT_NO_FATAL_FAILURE(Press("Tab", "tab "));
	ASSERT_NO_FATAL_FAILURE(Press("space", "checked"));
	EXPECT_EQ(fReader->Spoken().find(" text.", mark), std::string::npos)
		<< "Tab reached a greyed field\n"
		<< fReader->Diagnostics();
	ASSERT_NO_FATAL_FAILURE(Press("Tab", "Working dir text."));
}

// A reader running before the program starts is told that its window
// opened and has the focus, though the bridge starts listening to the
// window only after the window is there.
TEST_F(ScreenReaderTest, AReaderAlreadyRunningHearsTheWindowOpenAndTakeTheFocus)
{
	std::string events = fSandbox.Sub("events");
	ASSERT_TRUE(fBus->Listen(events));
	ASSERT_NO_FATAL_FAILURE(Start());
	for (const char* line : {"window:create|frame|Cindral|", "window:activate|frame|Cindral|"}) {
		EXPECT_TRUE(Eventually([&] {
			return ReadWholeFile(events).find(line) != std::string::npos;
		})) << line
			<< "\nheard:\n"
			<< ReadWholeFile(events);
	}
}

// An alert is read as one, with its message, and its buttons as Tab
// reaches them.
TEST_F(ScreenReaderTest, OrcaReadsAnAlertsMessageAndItsButtons)
{
	ASSERT_NO_FATAL_FAILURE(Start());
	size_t mark = fReader->Mark();
	int status = -1;
	fBus->Probe({"act", "menu item", "About\xE2\x80\xA6"}, &status);
	ASSERT_EQ(status, 0);
	for (const char* line :
		{"alert Cindral.", "Cindral 1.2", "Runs your scripts and programs in a terminal window.",
			"Written by the Cindral developers."})
		EXPECT_TRUE(fReader->Says(line, mark)) << line << "\n" << fReader->Diagnostics();
	ASSERT_NO_FATAL_FAILURE(Press("Tab", "Tovanik push button."));
	ASSERT_NO_FATAL_FAILURE(Press("Tab", "OK push button."));
	ASSERT_NO_FATAL_FAILURE(Press("Return", "Cindral frame."));
}
