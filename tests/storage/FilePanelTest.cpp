// The file chooser asked on a session bus of the test's own, answered by a
// stand-in of the desktop portal: the chosen file comes back as refs, a
// cancel as B_CANCEL, and a bus without a portal, or no bus at all, as
// B_CANCEL with the error that says so.
#include <Entry.h>
#include <Errors.h>
#include <FilePanel.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include "Eventually.h"
#include "SessionBus.h"
#include "TempFolder.h"

#include <stdlib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

class Inbox : public BLooper {
public:
	Inbox()
		: BLooper("inbox")
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.push_back(*message);
		fCame.notify_all();
	}

	// The oldest message not taken yet, once it came; what 0 when none came
	// before a hang.
	BMessage
	Take()
	{
		std::unique_lock<std::mutex> guard(fLock);
		fCame.wait_for(guard, std::chrono::milliseconds(kHangMs), [&] { return !fMessages.empty(); });
		if (fMessages.empty())
			return BMessage((uint32)0);
		BMessage first = fMessages.front();
		fMessages.erase(fMessages.begin());
		return first;
	}

private:
	std::mutex fLock;
	std::condition_variable fCame;
	std::vector<BMessage> fMessages;
};

class FilePanelTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = SessionBus::MissingTools();
		if (!missing.empty()) {
			if (getenv("CI") != nullptr)
				FAIL() << "missing in CI: " << missing;
			GTEST_SKIP() << "missing: " << missing;
		}
		fBus.reset(new SessionBus(fFolder.Sub("")));
		ASSERT_TRUE(fBus->InitCheck());
		const char* old = getenv("DBUS_SESSION_BUS_ADDRESS");
		fOldAddress = old != nullptr ? old : "";
		setenv("DBUS_SESSION_BUS_ADDRESS", fBus->Address().c_str(), 1);
		fInbox = new Inbox;
		fInbox->Run();
	}

	void
	TearDown() override
	{
		if (fInbox != NULL) {
			fInbox->Lock();
			fInbox->Quit();
		}
		setenv("DBUS_SESSION_BUS_ADDRESS", fOldAddress.c_str(), 1);
	}

	BMessage
	Ask(bool multiple)
	{
		BMessenger target(fInbox);
		BFilePanel panel(B_OPEN_PANEL, &target, NULL, 0, multiple);
		panel.Show();
		return fInbox->Take();
	}

	TempFolder fFolder;
	std::unique_ptr<SessionBus> fBus;
	std::string fOldAddress;
	Inbox* fInbox = NULL;
};

} // namespace

TEST_F(FilePanelTest, TheChosenFileComesAsRefs)
{
	std::string file = fFolder.WriteFile("a dir/run me.sh", "#!/bin/sh\n", 0755);
	ASSERT_TRUE(fBus->StartPortal({"--choose", file}));
	BMessage answer = Ask(false);
	ASSERT_EQ(answer.what, (uint32)B_REFS_RECEIVED);
	entry_ref ref;
	ASSERT_EQ(answer.FindRef("refs", &ref), B_OK);
	EXPECT_FALSE(answer.HasRef("refs", 1));
	entry_ref expected;
	ASSERT_EQ(get_ref_for_path(file.c_str(), &expected), B_OK);
	EXPECT_TRUE(ref == expected);
	EXPECT_EQ(fBus->PortalLog(), "Open multiple=False\n");
}

TEST_F(FilePanelTest, ACancelIsBCancelWithoutError)
{
	ASSERT_TRUE(fBus->StartPortal({"--cancel"}));
	BMessage answer = Ask(true);
	EXPECT_EQ(answer.what, (uint32)B_CANCEL);
	int32 error = B_OK;
	EXPECT_NE(answer.FindInt32("error", &error), B_OK);
	EXPECT_EQ(fBus->PortalLog(), "Open multiple=True\n");
}

TEST_F(FilePanelTest, NoPortalOrNoBusSaysSo)
{
	BMessage answer = Ask(false);
	EXPECT_EQ(answer.what, (uint32)B_CANCEL);
	int32 error = B_OK;
	EXPECT_EQ(answer.FindInt32("error", &error), B_OK);
	EXPECT_EQ(error, B_NAME_NOT_FOUND);

	setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fFolder.Sub("no-bus")).c_str(), 1);
	answer = Ask(false);
	EXPECT_EQ(answer.what, (uint32)B_CANCEL);
	EXPECT_EQ(answer.FindInt32("error", &error), B_OK);
	EXPECT_EQ(error, B_UNSUPPORTED);
}
