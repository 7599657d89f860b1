// The window's frame across runs: the settings file a window writes when it
// is asked to quit and the next window applies, byte for byte the stored
// message format, and what the window does with files that are missing,
// damaged, or in the way.
#include "FavoriteWindowHost.h"

#include "Constants.h"

#include <Errors.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <math.h>
#include <string.h>
#include <sys/stat.h>

namespace {

// The stored form of a message with nothing but the rect "winframe", as
// the byte-format notes give it: header, one mini single-item field, end.
std::string
Flattened(BRect frame)
{
	std::string bytes;
	auto u32 = [&](uint32 value) {
		for (int shift = 0; shift < 32; shift += 8)
			bytes += (char)((value >> shift) & 0xff);
	};
	auto f32 = [&](float value) {
		uint32 word;
		memcpy(&word, &value, 4);
		u32(word);
	};
	u32(0x464F4231);
	u32(0x31000001);
	u32(49);
	u32(0);
	bytes += '\x01';
	bytes += '\x0F';
	u32(B_RECT_TYPE);
	bytes += '\x10';
	bytes += '\x08';
	bytes += "winframe";
	f32(frame.left);
	f32(frame.top);
	f32(frame.right);
	f32(frame.bottom);
	bytes += '\0';
	return bytes;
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
	BRect Frame()
	{
		window->Lock();
		BRect frame = window->Frame();
		window->Unlock();
		return frame;
	}
	status_t Call(status_t (FavoriteWindow::*method)())
	{
		window->Lock();
		status_t status = (window->*method)();
		window->Unlock();
		return status;
	}
};

class FavoriteWindowSettingsTest : public ::testing::Test {
protected:
	BApplication fApp{kAppSignature};
	FreshSettings fSettings;

	void WriteSettings(const std::string& content)
	{
		mkdir(fSettings.Path("Tovanik").c_str(), 0755);
		mkdir(fSettings.Path("Tovanik/Cindral").c_str(), 0755);
		FILE* file = fopen(fSettings.SettingsFile().c_str(), "wb");
		ASSERT_NE(file, nullptr);
		fwrite(content.data(), 1, content.size(), file);
		fclose(file);
	}
	std::string Stored() { return ReadWholeFile(fSettings.SettingsFile()); }
	// The frame a window has without settings.
	BRect BuiltFrame() { return HiddenWindow().Frame(); }
};

} // namespace

TEST(FavoriteWindowSettingsFormatTest, TheExpectedBytesAreThoseOfTheNotes)
{
	const unsigned char exampleA[] = {
		0x31, 0x42, 0x4F, 0x46, 0x01, 0x00, 0x00, 0x31, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00,
		0x00, 0x00, 0x01, 0x0F, 0x54, 0x43, 0x45, 0x52, 0x10, 0x08, 0x77, 0x69, 0x6E, 0x66,
		0x72, 0x61, 0x6D, 0x65, 0x00, 0x00, 0x96, 0x43, 0x00, 0x00, 0x48, 0x43, 0x00, 0x00,
		0x1F, 0x44, 0x00, 0x80, 0xBF, 0x43, 0x00};
	EXPECT_EQ(Flattened(BRect(300, 200, 636, 383)),
		std::string((const char*)exampleA, sizeof(exampleA)));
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
	for (int i = 0; i < 500 && fApp.CountWindows() > 0; i++)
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

	// No settings folder at all: nothing is made in its place.
	FreshSettings settings;
	setenv("XDG_CONFIG_HOME", settings.Path("missing").c_str(), 1);
	HiddenWindow w;
	EXPECT_EQ(w.Call(&FavoriteWindow::MakeSettingsFolder), B_ERROR);
	EXPECT_FALSE(Exists(settings.Path("missing")));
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

TEST_F(FavoriteWindowSettingsTest, ASaveThatCannotFinishKeepsTheLastFrame)
{
	std::string last = Flattened(BRect(20, 30, 420, 211));
	WriteSettings(last);
	// The new content cannot be written where it is put first.
	ASSERT_EQ(mkdir(fSettings.Path("Tovanik/Cindral/settings.new").c_str(), 0755), 0);
	HiddenWindow w;
	w.window->Lock();
	w.window->MoveTo(100, 100);
	w.window->Unlock();
	EXPECT_NE(w.Call(&FavoriteWindow::SaveSettings), B_OK);
	EXPECT_EQ(Stored(), last);
}

// On a display of 1.5 or 2 device pixels to a logical one the window is
// that much larger on the screen, yet what the user does with it is stored
// in the same logical numbers: the file is the same at any scale.
TEST_F(FavoriteWindowSettingsTest, TheStoredFrameIsTheSameAtAnyScale)
{
	const BRect stored(300, 200, 636, 383);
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
	cindral::HeadlessBackend::Instance()->SetScale(1);
}
