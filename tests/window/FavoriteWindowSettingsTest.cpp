// The window's frame across runs: the settings file a window writes when it
// is asked to quit and the next window applies, byte for byte the stored
// message format, and what the window does with files that are missing,
// damaged, or in the way.
#include "FavoriteWindowHost.h"

#include "Constants.h"

#include <Errors.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include "StoredBytes.h"
#include "TempFolder.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <limits>
#include <math.h>
#include <set>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The stored form of a message with nothing but the rect "winframe", laid
// out as docs/formats.md shows the settings file.
std::string
Flattened(BRect frame)
{
	return FlattenedFrame(frame.left, frame.top, frame.right, frame.bottom);
}

std::string
Flattened(const BMessage& message)
{
	std::string bytes((size_t)message.FlattenedSize(), '\0');
	message.Flatten(&bytes[0], (ssize_t)bytes.size());
	return bytes;
}

bool
Exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

bool
IsFolder(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A window as the application builds it at start-up: hidden.
struct HiddenWindow {
	FavoriteWindow* window = new FavoriteWindow;

	~HiddenWindow()
	{
		if (window != NULL && window->Lock())
			window->Quit();
	}
	BRect
	Frame()
	{
		window->Lock();
		BRect frame = window->Frame();
		window->Unlock();
		return frame;
	}
	status_t
	Call(status_t (FavoriteWindow::*method)())
	{
		window->Lock();
		status_t status = (window->*method)();
		window->Unlock();
		return status;
	}
};

class FavoriteWindowSettingsTest : public ::testing::Test {
protected:
	BApplication fApp {kAppSignature};
	FreshSettings fSettings;

	void
	WriteSettings(const std::string& content)
	{
		mkdir(fSettings.Path("Tovanik").c_str(), 0755);
		mkdir(fSettings.Path("Tovanik/Cindral").c_str(), 0755);
		FILE* file = fopen(fSettings.SettingsFile().c_str(), "wb");
		ASSERT_NE(file, nullptr);
		fwrite(content.data(), 1, content.size(), file);
		fclose(file);
	}
	std::string
	Stored()
	{
		return ReadWholeFile(fSettings.SettingsFile());
	}
	// The frame a window has without settings.
	BRect
	BuiltFrame()
	{
		return HiddenWindow().Frame();
	}
};

} // namespace

TEST(FavoriteWindowSettingsFormatTest, TheHelperWritesTheStoredBytesOfAFrame)
{
	const unsigned char frame300_200_636_383[] = {0x31, 0x42, 0x4F, 0x46, 0x01, 0x00, 0x00, 0x31,
		0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x0F, 0x54, 0x43, 0x45, 0x52, 0x10,
		0x08, 0x77, 0x69, 0x6E, 0x66, 0x72, 0x61, 0x6D, 0x65, 0x00, 0x00, 0x96, 0x43, 0x00, 0x00,
		0x48, 0x43, 0x00, 0x00, 0x1F, 0x44, 0x00, 0x80, 0xBF, 0x43, 0x00};
	EXPECT_EQ(Flattened(BRect(300, 200, 636, 383)),
		std::string((const char*)frame300_200_636_383, sizeof(frame300_200_636_383)));
}

TEST_F(FavoriteWindowSettingsTest, FirstRunCreatesTheFileAndTheNextWindowAppliesIt)
{
	BRect moved;
	{
		HiddenWindow first;
		EXPECT_TRUE(IsFolder(fSettings.Path("Tovanik/Cindral")));
		EXPECT_FALSE(Exists(fSettings.SettingsFile()));
		first.window->Lock();
		first.window->MoveTo(40, 50);
		first.window->ResizeTo(500, first.window->Frame().Height());
		moved = first.window->Frame();
		first.window->Unlock();
		// A run that only launched files: the application's quit asks the
		// window, which was never shown.
		EXPECT_TRUE(fApp.QuitRequested());
		first.window = NULL;
	}
	EXPECT_EQ(Stored(), Flattened(moved));
	EXPECT_FALSE(Exists(fSettings.Path("Tovanik/Cindral/settings.new")));

	// The next start opens there; the user widens it and closes it.
	BRect widened;
	{
		ShownWindow s;
		EXPECT_EQ(s.window->Frame(), moved);
		s.harness.ResizeByUser(701, s.harness.FrameHeight());
		widened = s.window->Frame();
		EXPECT_EQ(widened.Width(), 700);
		s.harness.Close();
		s.Closed();
	}
	for (int i = 0; i < 6000 && fApp.CountWindows() > 0; i++)
		usleep(10000);
	EXPECT_EQ(Stored(), Flattened(widened));
	EXPECT_EQ(HiddenWindow().Frame(), widened);
}

TEST_F(FavoriteWindowSettingsTest, MissingOrUnusableContentLeavesTheBuiltFrame)
{
	BRect built = BuiltFrame();
	BMessage withoutFrame;
	withoutFrame.AddRect("frame", BRect(1, 2, 300, 400));
	withoutFrame.AddString("winframe2", "x");
	BMessage otherType;
	otherType.AddInt32("winframe", 300);
	std::string good = Flattened(BRect(10, 20, 400, 300));

	struct {
		const char* what;
		const char* content; // NULL: no file
		size_t length;
		bool read;
	} cases[] = {
		{"no file", NULL, 0, false},
		{"empty", "", 0, false},
		{"cut off", good.data(), 30, false},
		{"end marker missing", good.data(), 48, false},
		{"not a message", "winframe=10,20,400,300", 22, false},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		if (c.content != NULL)
			WriteSettings(std::string(c.content, c.length));
		HiddenWindow w;
		EXPECT_EQ(w.Frame(), built);
		EXPECT_NE(w.Call(&FavoriteWindow::ReadSettings), B_OK);
		EXPECT_EQ(w.Frame(), built);
	}
	for (const BMessage* message : {&withoutFrame, &otherType}) {
		WriteSettings(Flattened(*message));
		HiddenWindow w;
		EXPECT_EQ(w.Frame(), built);
		EXPECT_EQ(w.Call(&FavoriteWindow::ReadSettings), B_OK) << "a message without the rect";
		EXPECT_EQ(w.Frame(), built);
	}
}

// A settings message is 49 bytes. One of more than 4 KiB is damaged, even
// when it is a well-formed message with a frame, and so is the good frame
// followed by anything: neither is read, and the next save replaces it.
TEST_F(FavoriteWindowSettingsTest, AFileOfMoreThanAFewKiBIsDamagedAndReplaced)
{
	BRect built = BuiltFrame();
	BRect stored(10, 20, 400, 300);
	BMessage large;
	large.AddRect("winframe", stored);
	large.AddString("padding", std::string(5000, 'x').c_str());
	std::string good = Flattened(stored);
	for (const std::string& content : {Flattened(large), good + std::string(5000, '\0')}) {
		SCOPED_TRACE(content.size());
		WriteSettings(content);
		HiddenWindow w;
		EXPECT_EQ(w.Call(&FavoriteWindow::ReadSettings), B_BAD_DATA);
		EXPECT_EQ(w.Frame(), built);
		EXPECT_EQ(w.Call(&FavoriteWindow::SaveSettings), B_OK);
		EXPECT_EQ(Stored(), Flattened(built));
	}
	// Exactly at the limit it is still read.
	WriteSettings(good + std::string(4096 - good.size(), '\0'));
	EXPECT_EQ(HiddenWindow().Frame(), stored);
}

TEST_F(FavoriteWindowSettingsTest, AFileOrLinkWhereAFolderBelongsStopsReadingAndSaving)
{
	struct {
		const char* what;
		const char* folder; // made as a folder first, or NULL
		const char* blocker;
		bool link;
	} cases[] = {
		{"plain file Tovanik", NULL, "Tovanik", false},
		{"plain file Cindral", "Tovanik", "Tovanik/Cindral", false},
		{"link to a folder named Tovanik", NULL, "Tovanik", true},
	};
	BRect built = BuiltFrame();
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		FreshSettings settings;
		if (c.folder != NULL)
			mkdir(settings.Path(c.folder).c_str(), 0755);
		std::string blocker = settings.Path(c.blocker);
		if (c.link) {
			mkdir(settings.Path("elsewhere").c_str(), 0755);
			ASSERT_EQ(symlink(settings.Path("elsewhere").c_str(), blocker.c_str()), 0);
		} else {
			FILE* file = fopen(blocker.c_str(), "w");
			ASSERT_NE(file, nullptr);
			fputs("mine", file);
			fclose(file);
		}
		HiddenWindow w;
		EXPECT_EQ(w.Call(&FavoriteWindow::MakeSettingsFolder), B_FILE_EXISTS);
		EXPECT_NE(w.Call(&FavoriteWindow::ReadSettings), B_OK);
		EXPECT_NE(w.Call(&FavoriteWindow::SaveSettings), B_OK);
		EXPECT_EQ(w.Frame(), built);
		if (!c.link) {
			EXPECT_EQ(ReadWholeFile(blocker), "mine");
		}
		EXPECT_FALSE(Exists(settings.Path("elsewhere/Cindral")));
	}
}

// A fresh account has no settings folder yet: it is made, private, so that
// the window's place is kept from the first run on. A home that is missing
// is not made, though.
TEST_F(FavoriteWindowSettingsTest, AMissingSettingsFolderIsMadePrivate)
{
	struct {
		const char* what;
		const char* config; // XDG_CONFIG_HOME below the fresh folder, or NULL
		const char* home;
		const char* made; // the settings folder that must be made, or NULL
	} cases[] = {
		{"XDG_CONFIG_HOME missing", "missing/config", "home", "missing/config"},
		{"~/.config missing", NULL, "home", "home/.config"},
		{"no home", NULL, "gone", NULL},
	};
	std::string oldHome = getenv("HOME");
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		FreshSettings settings;
		mkdir(settings.Path("home").c_str(), 0700);
		setenv("HOME", settings.Path(c.home).c_str(), 1);
		if (c.config != NULL)
			setenv("XDG_CONFIG_HOME", settings.Path(c.config).c_str(), 1);
		else
			unsetenv("XDG_CONFIG_HOME");
		mode_t oldMask = umask(022);
		BRect moved;
		{
			HiddenWindow w;
			w.window->Lock();
			w.window->MoveTo(70, 80);
			moved = w.window->Frame();
			w.window->Unlock();
			status_t saved = w.Call(&FavoriteWindow::SaveSettings);
			EXPECT_EQ(saved == B_OK, c.made != NULL) << saved;
		}
		umask(oldMask);
		if (c.made == NULL) {
			EXPECT_FALSE(Exists(settings.Path(c.home)));
			continue;
		}
		struct stat st;
		ASSERT_EQ(lstat(settings.Path(c.made).c_str(), &st), 0);
		EXPECT_TRUE(S_ISDIR(st.st_mode));
		EXPECT_EQ(st.st_mode & 0777, 0700u);
		// The program's own folders inside are private too, whatever the umask.
		for (const char* inner : {"/Tovanik", "/Tovanik/Cindral"}) {
			ASSERT_EQ(lstat(settings.Path(std::string(c.made) + inner).c_str(), &st), 0) << inner;
			EXPECT_EQ(st.st_mode & 0777, 0700u) << inner;
		}
		EXPECT_EQ(ReadWholeFile(settings.Path(std::string(c.made) + "/Tovanik/Cindral/settings")),
			Flattened(moved));
		EXPECT_EQ(HiddenWindow().Frame(), moved);
	}
	setenv("HOME", oldHome.c_str(), 1);
}

// The settings folder itself may be a link the user made (dotfile managers
// make ~/.config one): on a fresh account the folders are made through it,
// and the frame is kept from the first run on.
TEST_F(FavoriteWindowSettingsTest, ASettingsFolderThatIsALinkIsUsed)
{
	struct {
		const char* what;
		const char* link;
		bool xdg;
	} cases[] = {
		{"~/.config a link", "home/.config", false},
		{"XDG_CONFIG_HOME a link", "config-link", true},
	};
	std::string oldHome = getenv("HOME");
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		FreshSettings settings;
		mkdir(settings.Path("home").c_str(), 0700);
		mkdir(settings.Path("dotfiles").c_str(), 0700);
		ASSERT_EQ(symlink(settings.Path("dotfiles").c_str(), settings.Path(c.link).c_str()), 0);
		setenv("HOME", settings.Path("home").c_str(), 1);
		if (c.xdg)
			setenv("XDG_CONFIG_HOME", settings.Path(c.link).c_str(), 1);
		else
			unsetenv("XDG_CONFIG_HOME");
		BRect moved;
		{
			HiddenWindow w;
			w.window->Lock();
			w.window->MoveTo(70, 80);
			moved = w.window->Frame();
			w.window->Unlock();
			EXPECT_EQ(w.Call(&FavoriteWindow::MakeSettingsFolder), B_OK);
			EXPECT_EQ(w.Call(&FavoriteWindow::SaveSettings), B_OK);
		}
		EXPECT_TRUE(IsFolder(settings.Path("dotfiles/Tovanik/Cindral")));
		EXPECT_EQ(ReadWholeFile(settings.Path("dotfiles/Tovanik/Cindral/settings")),
			Flattened(moved));
		EXPECT_EQ(HiddenWindow().Frame(), moved);
	}
	setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(FavoriteWindowSettingsTest, AStoredFrameIsAppliedAsItIs)
{
	// Off every screen: nothing moves it back.
	BRect offScreen(-2000, -1500, -1600, -1319);
	WriteSettings(Flattened(offScreen));
	EXPECT_EQ(HiddenWindow().Frame(), offScreen);

	// Smaller or larger than the limits: the frame is applied first, and the
	// limits the constructor sets afterwards bring only its size into them.
	struct {
		BRect stored;
		BRect shown;
	} cases[] = {
		{BRect(10, 20, 110, 60), BRect(10, 20, 10 + 336, 20 + 100)},
		{BRect(5, 5, 1205, 905), BRect(5, 5, 5 + 800, 905)},
	};
	for (auto& c : cases) {
		WriteSettings(Flattened(c.stored));
		HiddenWindow w;
		EXPECT_EQ(w.Frame(), c.shown);
	}
}

TEST_F(FavoriteWindowSettingsTest, ASaveReplacesTheWholeFile)
{
	// A longer earlier content with more in it than the frame.
	BMessage earlier;
	earlier.AddRect("winframe", BRect(20, 30, 420, 211));
	earlier.AddString("notes", std::string(1000, 'n').c_str());
	WriteSettings(Flattened(earlier));

	HiddenWindow w;
	EXPECT_EQ(w.Frame(), BRect(20, 30, 420, 211));
	EXPECT_EQ(w.Call(&FavoriteWindow::SaveSettings), B_OK);
	EXPECT_EQ(Stored(), Flattened(BRect(20, 30, 420, 211)));
	EXPECT_FALSE(Exists(fSettings.Path("Tovanik/Cindral/settings.new")));
}

// A quit that stores the frame the file holds already (every start with
// files) leaves the file as it is, down to its node; anything else in it,
// even the same frame with more after it, is replaced by a whole new file.
TEST_F(FavoriteWindowSettingsTest, ASaveOfTheStoredFrameLeavesTheFileAlone)
{
	BRect frame(20, 30, 420, 211);
	struct {
		const char* what;
		std::string stored;
		bool moved;
		bool kept;
	} cases[] = {
		{"the same frame", Flattened(frame), false, true},
		{"the same frame, moved by the user", Flattened(frame), true, false},
		{"the same frame with bytes after it", Flattened(frame) + "xx", false, false},
		{"the same frame cut short", Flattened(frame).substr(0, 40), false, false},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		WriteSettings(c.stored);
		struct stat before;
		ASSERT_EQ(stat(fSettings.SettingsFile().c_str(), &before), 0);
		HiddenWindow w;
		w.window->Lock();
		w.window->MoveTo(frame.left, frame.top);
		w.window->ResizeTo(frame.Width(), frame.Height());
		if (c.moved)
			w.window->MoveBy(5, 0);
		BRect wanted = w.window->Frame();
		w.window->Unlock();
		EXPECT_EQ(w.Call(&FavoriteWindow::SaveSettings), B_OK);
		EXPECT_EQ(Stored(), Flattened(wanted));
		struct stat after;
		ASSERT_EQ(stat(fSettings.SettingsFile().c_str(), &after), 0);
		EXPECT_EQ(after.st_ino == before.st_ino, c.kept);
	}
}

// The names in the settings folder, to see that no new file is left over.
static std::string
Listing(const FreshSettings& settings)
{
	return RunAndCapture("ls -A '" + settings.Path("Tovanik/Cindral") + "'");
}

TEST_F(FavoriteWindowSettingsTest, ASaveThatCannotFinishKeepsTheLastFrame)
{
	std::string last = Flattened(BRect(20, 30, 420, 211));
	WriteSettings(last);
	HiddenWindow w;
	w.window->Lock();
	w.window->MoveTo(100, 100);
	w.window->Unlock();
	// The new content cannot be written whole: a file size limit below the
	// message's 49 bytes. (Writing on at the limit would end this process
	// with SIGXFSZ.)
	struct rlimit old;
	getrlimit(RLIMIT_FSIZE, &old);
	struct rlimit small = old;
	small.rlim_cur = 20;
	setrlimit(RLIMIT_FSIZE, &small);
	status_t status = w.Call(&FavoriteWindow::SaveSettings);
	setrlimit(RLIMIT_FSIZE, &old);
	EXPECT_NE(status, B_OK);
	EXPECT_EQ(Stored(), last);
	EXPECT_EQ(Listing(fSettings), "settings\n");
}

// A frame that is not a finite rectangle a window system can hold is no
// frame: the window keeps the one it was built with, and the next save
// writes that one, so a damaged file mends itself.
TEST_F(FavoriteWindowSettingsTest, AFrameThatIsNoRectangleIsIgnoredAndNotSavedAgain)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	BRect built = BuiltFrame();
	struct {
		const char* what;
		BRect stored;
	} cases[] = {
		{"NaN left", BRect(nan, 20, 400, 300)},
		{"NaN bottom", BRect(10, 20, 400, nan)},
		{"all NaN", BRect(nan, nan, nan, nan)},
		{"infinite right", BRect(10, 20, inf, 300)},
		{"minus infinity top", BRect(10, -inf, 400, 300)},
		{"huge size", BRect(0, 0, 1e30f, 1e30f)},
		{"width beyond any screen system", BRect(0, 0, 40000, 300)},
		{"far off every coordinate", BRect(-1e9f, -1e9f, -1e9f + 400, -1e9f + 300)},
		{"negative width", BRect(400, 20, 10, 300)},
		{"negative height", BRect(10, 300, 400, 20)},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		WriteSettings(Flattened(c.stored));
		HiddenWindow w;
		EXPECT_EQ(w.Frame(), built);
		EXPECT_EQ(w.Call(&FavoriteWindow::ReadSettings), B_BAD_DATA);
		EXPECT_EQ(w.Frame(), built);
		EXPECT_EQ(w.Call(&FavoriteWindow::SaveSettings), B_OK);
		EXPECT_EQ(Stored(), Flattened(built));
	}
	// The edges of what is taken.
	for (BRect fine : {BRect(-32767, -32767, -32000, -32700), BRect(5, 5, 5, 5)}) {
		WriteSettings(Flattened(fine));
		HiddenWindow w;
		EXPECT_EQ(w.Call(&FavoriteWindow::ReadSettings), B_OK);
		EXPECT_EQ(w.Frame().LeftTop(), fine.LeftTop());
	}
	// A window that somehow got such a frame does not store it.
	HiddenWindow w;
	w.window->Lock();
	w.window->MoveTo(nan, 10);
	w.window->Unlock();
	WriteSettings(Flattened(BRect(1, 2, 400, 300)));
	EXPECT_EQ(w.Call(&FavoriteWindow::SaveSettings), B_BAD_VALUE);
	EXPECT_EQ(Stored(), Flattened(BRect(1, 2, 400, 300)));
}

// What stands at the settings file's name is read only when it is a
// regular file: a link (to a FIFO, which would hold the start, or to any
// other file) and a FIFO itself are not opened, and the save replaces a
// link rather than writing through it.
TEST_F(FavoriteWindowSettingsTest, OnlyARegularFileIsReadAndNoLinkIsWrittenThrough)
{
	BRect built = BuiltFrame();
	std::string other = fSettings.Path("elsewhere");
	std::string fifo = fSettings.Path("fifo");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	struct {
		const char* what;
		std::function<void(const std::string& at)> make;
	} cases[] = {
		{"a link to a FIFO", [&](const std::string& at) { symlink(fifo.c_str(), at.c_str()); }},
		{"a FIFO", [&](const std::string& at) { mkfifo(at.c_str(), 0600); }},
		{"a link to a good settings file elsewhere",
			[&](const std::string& at) {
				FILE* file = fopen(other.c_str(), "wb");
				std::string bytes = Flattened(BRect(1, 2, 400, 300));
				fwrite(bytes.data(), 1, bytes.size(), file);
				fclose(file);
				symlink(other.c_str(), at.c_str());
			}},
		{"a dangling link", [&](const std::string& at) { symlink("nowhere", at.c_str()); }},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		WriteSettings("");
		std::string at = fSettings.SettingsFile();
		unlink(at.c_str());
		c.make(at);
		std::string before = ReadWholeFile(other);
		HiddenWindow w;
		// Should the open wait on the FIFO after all, a writer frees it and
		// the test fails rather than hangs.
		auto read =
			std::async(std::launch::async, [&] { return w.Call(&FavoriteWindow::ReadSettings); });
		if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
			ADD_FAILURE() << "reading the settings waits";
			int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
			int direct = open(at.c_str(), O_WRONLY | O_NONBLOCK);
			read.wait();
			close(writer);
			close(direct);
		}
		EXPECT_EQ(read.get(), B_BAD_TYPE);
		EXPECT_EQ(w.Frame(), built);
		EXPECT_EQ(w.Call(&FavoriteWindow::SaveSettings), B_OK);
		EXPECT_EQ(Stored(), Flattened(built));
		struct stat st;
		ASSERT_EQ(lstat(at.c_str(), &st), 0);
		EXPECT_TRUE(S_ISREG(st.st_mode));
		EXPECT_EQ(ReadWholeFile(other), before) << "written through the link";
	}
	// An empty folder there is not read, and the save replaces it; one
	// that holds anything is left as it is, and the save leaves nothing.
	std::string at = fSettings.SettingsFile();
	unlink(at.c_str());
	ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
	{
		HiddenWindow w;
		EXPECT_EQ(w.Call(&FavoriteWindow::ReadSettings), B_BAD_TYPE);
		EXPECT_EQ(w.Call(&FavoriteWindow::SaveSettings), B_OK);
		EXPECT_EQ(Stored(), Flattened(built));
	}
	unlink(at.c_str());
	ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
	std::string kept = at + "/mine";
	fclose(fopen(kept.c_str(), "w"));
	HiddenWindow w;
	EXPECT_EQ(w.Call(&FavoriteWindow::ReadSettings), B_BAD_TYPE);
	EXPECT_NE(w.Call(&FavoriteWindow::SaveSettings), B_OK);
	EXPECT_EQ(Listing(fSettings), "settings\n");
	EXPECT_TRUE(Exists(kept));
}

// The new content never goes through a link planted where an earlier
// version put it ("settings.new"), and two windows that save at the same
// moment (two installed copies) each write a whole file of their own: the
// result is one of the two frames, never a mix, and nothing is left over.
TEST_F(FavoriteWindowSettingsTest, SavesUseAFreshFileOfTheirOwn)
{
	std::string target = fSettings.Path("target");
	FILE* file = fopen(target.c_str(), "w");
	fputs("keep me", file);
	fclose(file);
	WriteSettings("");
	ASSERT_EQ(symlink(target.c_str(), fSettings.Path("Tovanik/Cindral/settings.new").c_str()), 0);

	BRect frames[] = {BRect(10, 20, 400, 300), BRect(500, 600, 900, 780)};
	HiddenWindow a, b;
	a.window->Lock();
	a.window->MoveTo(frames[0].left, frames[0].top);
	frames[0] = a.window->Frame();
	a.window->Unlock();
	b.window->Lock();
	b.window->MoveTo(frames[1].left, frames[1].top);
	frames[1] = b.window->Frame();
	b.window->Unlock();
	std::set<std::string> wanted = {Flattened(frames[0]), Flattened(frames[1])};
	for (int round = 0; round < 200; round++) {
		std::atomic<bool> go(false);
		auto save = [&go](HiddenWindow* w) {
			while (!go)
				std::this_thread::yield();
			return w->Call(&FavoriteWindow::SaveSettings);
		};
		auto first = std::async(std::launch::async, save, &a);
		auto second = std::async(std::launch::async, save, &b);
		go = true;
		EXPECT_EQ(first.get(), B_OK);
		EXPECT_EQ(second.get(), B_OK);
		ASSERT_EQ(wanted.count(Stored()), 1u) << "round " << round;
	}
	EXPECT_EQ(ReadWholeFile(target), "keep me");
	EXPECT_EQ(Listing(fSettings), "settings\nsettings.new\n");
}

// On a display of 1.5 or 2 device pixels to a logical one the window is
// that much larger on the screen, yet what the user does with it is stored
// in the same logical numbers: the file is the same at any scale.
TEST_F(FavoriteWindowSettingsTest, TheStoredFrameIsTheSameAtAnyScale)
{
	const BRect stored(300, 200, 636, 383);
	// The scale is the display's, for the whole program: back to 1 however
	// the test ends.
	struct ScaleBack {
		~ScaleBack() { cindral::HeadlessBackend::Instance()->SetScale(1); }
	} scaleBack;
	for (float scale : {1.0f, 1.5f, 2.0f}) {
		SCOPED_TRACE(scale);
		auto device = [scale](float logical) { return (int32)floorf(logical * scale + 0.5f); };
		WriteSettings(Flattened(stored));
		cindral::HeadlessBackend::Instance()->SetScale(scale);
		{
			ShownWindow s;
			EXPECT_EQ(s.window->Frame(), stored);
			int32 x, y, width, height;
			s.harness.Display()->GetPlace(&x, &y, &width, &height);
			EXPECT_EQ(x, device(300));
			EXPECT_EQ(y, device(200));
			EXPECT_EQ(width, device(337));
			EXPECT_EQ(height, device(184));
			EXPECT_EQ(s.harness.FrameWidth(), device(337));
			// The user drags it by the title bar and widens it.
			cindral::DisplayEvent moved;
			moved.kind = cindral::DisplayEvent::kMoved;
			moved.x = (float)device(320);
			moved.y = (float)device(240);
			s.harness.Display()->Inject(moved);
			s.harness.ResizeByUser(device(401), s.harness.FrameHeight());
			s.harness.Close();
			s.Closed();
		}
		for (int i = 0; i < 500 && fApp.CountWindows() > 0; i++)
			usleep(10000);
		EXPECT_EQ(Stored(), Flattened(BRect(320, 240, 720, 423)));
	}
}
