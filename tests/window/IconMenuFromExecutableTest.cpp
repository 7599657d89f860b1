// The icon item as the main window makes it: from the running program's
// own mini icon. This test program carries the application's resources,
// attached after linking as they are to the application itself.
#include "IconMenu.h"

#include <AppFileInfo.h>
#include <Application.h>
#include <Bitmap.h>
#include <File.h>
#include <GraphicsDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <Mime.h>
#include <Window.h>

#include "IconBar.h"

#include <gtest/gtest.h>


TEST(IconMenuFromExecutableTest, TheProgramsMiniIconStandsInTheBar)
{
	BApplication app("application/x-vnd.Tovanik-Cindral");

	// The icon as the executable carries it, read here for comparison.
	app_info info;
	ASSERT_EQ(app.GetAppInfo(&info), B_OK);
	BFile file(&info.ref, B_READ_ONLY);
	BAppFileInfo appFileInfo(&file);
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(appFileInfo.GetIcon(&icon, B_MINI_ICON), B_OK);

	// A bar whose item draws nothing shows the background to compare with.
	BBitmap clear(BRect(0, 0, 15, 15), B_CMAP8);
	std::vector<uint8> transparent((size_t)clear.BitsLength(), B_TRANSPARENT_MAGIC_CMAP8);
	clear.SetBits(transparent.data(), (int32)transparent.size(), 0, B_CMAP8);
	BarWindow background(new IconMenu(&clear, new BMenu("App")));

	ProbedIconMenu* item = new ProbedIconMenu(new BMenu("App"));
	BarWindow bar(item);
	bar.window->Lock();
	EXPECT_EQ(item->ContentSize(), BPoint(15, 15));
	bar.window->Unlock();
	ASSERT_EQ(bar.PreferredHeight(), 19);

	const color_map* colours = system_colors();
	const uint8* bits = static_cast<const uint8*>(icon.Bits());
	int32 drawn = 0;
	for (int32 y = 0; y < 16; y++) {
		for (int32 x = 0; x < 16; x++) {
			uint8 index = bits[y * icon.BytesPerRow() + x];
			rgb_color expected = index == B_TRANSPARENT_MAGIC_CMAP8
				? background.harness.Pixel(8 + x, 1 + y)
				: colours->color_list[index];
			expected.alpha = 255;
			rgb_color seen = bar.harness.Pixel(8 + x, 1 + y);
			seen.alpha = 255;
			ASSERT_EQ(seen, expected) << x << ", " << y;
			drawn += index != B_TRANSPARENT_MAGIC_CMAP8;
		}
	}
	// The artwork, not an empty square.
	EXPECT_GT(drawn, 64);
}
