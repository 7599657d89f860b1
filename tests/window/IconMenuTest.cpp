// The icon item of the menu bar: sized by its bitmap's extent, drawn
// unscaled 8 pixels in from the bar's left and centred in its height, its
// transparent pixels leaving the bar's own; without a bitmap, a plain item
// with its menu's name. The item draws its own copy of the bitmap.
#include "IconMenu.h"

#include <Application.h>
#include <Bitmap.h>
#include <Menu.h>
#include <MenuBar.h>
#include <Window.h>

#include "IconBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Some entries of the system colour map, and its transparent index.
const uint8 kBlack = 0;
const uint8 kRed = 42;
const uint8 kGreen = 52;
const uint8 kBlue = 32;
const uint8 kTransparent = 255;

rgb_color
ColourOf(uint8 index)
{
	switch (index) {
		case kRed:
			return make_color(255, 0, 0);
		case kGreen:
			return make_color(0, 255, 0);
		case kBlue:
			return make_color(0, 0, 255);
		default:
			return make_color(0, 0, 0);
	}
}

uint8
Pattern(int32 x, int32 y)
{
	const uint8 indices[] = {kBlack, kRed, kGreen, kBlue, kTransparent};
	return indices[(x + 2 * y) % 5];
}

std::unique_ptr<BBitmap>
MakeBitmap(int32 size, uint8 (*pixel)(int32, int32))
{
	auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, size - 1, size - 1), B_CMAP8);
	std::vector<uint8> bits((size_t)bitmap->BitsLength(), 0);
	for (int32 y = 0; y < size; y++) {
		for (int32 x = 0; x < size; x++)
			bits[(size_t)(y * bitmap->BytesPerRow() + x)] = pixel(x, y);
	}
	bitmap->SetBits(bits.data(), (int32)bits.size(), 0, B_CMAP8);
	return bitmap;
}

class IconMenuTest : public ::testing::Test {
protected:
	BApplication fApp {"application/x-vnd.cindral-icon-menu-test"};
};

} // namespace

TEST_F(IconMenuTest, AMiniIconIsDrawnUnscaledOverTheBar)
{
	std::unique_ptr<BBitmap> icon = MakeBitmap(16, Pattern);
	ProbedIconMenu* item = new ProbedIconMenu(icon.get(), new BMenu("App"));
	// The item keeps a copy: what becomes of the caller's bitmap later does
	// not show.
	icon = MakeBitmap(16, [](int32, int32) { return kRed; });
	icon.reset();

	std::unique_ptr<BBitmap> clear = MakeBitmap(16, [](int32, int32) { return kTransparent; });
	BarWindow background(new ProbedIconMenu(clear.get(), new BMenu("App")));
	BarWindow s(item);
	s.window->Lock();
	EXPECT_EQ(item->ContentSize(), BPoint(15, 15)) << "the extent, not the pixel count";
	s.window->Unlock();
	ASSERT_EQ(s.PreferredHeight(), 19);

	// Into (8, 1, 23, 16): (19 - 15) / 2 - 1 = 1 down.
	for (int32 y = 0; y < 16; y++) {
		for (int32 x = 0; x < 16; x++) {
			uint8 index = Pattern(x, y);
			rgb_color expected =
				index == kTransparent ? background.harness.Pixel(8 + x, 1 + y) : ColourOf(index);
			ASSERT_EQ(s.harness.Pixel(8 + x, 1 + y), expected) << x << ", " << y;
		}
	}
	// Nothing of it outside that rectangle.
	for (int32 x = 0; x < 60; x++) {
		EXPECT_EQ(s.harness.Pixel(x, 0), background.harness.Pixel(x, 0)) << x;
		EXPECT_EQ(s.harness.Pixel(x, 17), background.harness.Pixel(x, 17)) << x;
	}
	for (int32 y = 0; y < 19; y++) {
		EXPECT_EQ(s.harness.Pixel(7, y), background.harness.Pixel(7, y)) << y;
		EXPECT_EQ(s.harness.Pixel(24, y), background.harness.Pixel(24, y)) << y;
	}
}

TEST_F(IconMenuTest, ALargerBitmapIsSizedByItsExtent)
{
	std::unique_ptr<BBitmap> icon = MakeBitmap(32, Pattern);
	ProbedIconMenu* item = new ProbedIconMenu(icon.get(), new BMenu("App"));
	BarWindow s(item);
	s.window->Lock();
	EXPECT_EQ(item->ContentSize(), BPoint(31, 31));
	s.window->Unlock();
}

TEST_F(IconMenuTest, WithoutAnIconItIsAPlainItemNamedAfterItsMenu)
{
	BarWindow plain(new PlainItem(new BMenu("App")));
	std::vector<uint32> plainShot = plain.Shot();
	BPoint plainSize;
	plain.window->Lock();
	plainSize = static_cast<PlainItem*>(plain.bar->ItemAt(0))->ContentSize();
	plain.window->Unlock();

	// No bitmap given, and no mini icon in this program's file.
	ProbedIconMenu* items[] = {
		new ProbedIconMenu(NULL, new BMenu("App")),
		new ProbedIconMenu(new BMenu("App")),
	};
	for (ProbedIconMenu* item : items) {
		BarWindow s(item);
		EXPECT_STREQ(item->Label(), "App");
		s.window->Lock();
		EXPECT_EQ(item->ContentSize(), plainSize);
		s.window->Unlock();
		EXPECT_TRUE(s.Shot() == plainShot) << "looks like the plain item";
	}
}

TEST_F(IconMenuTest, DeletingTheItemLeavesTheCallersBitmap)
{
	std::unique_ptr<BBitmap> icon = MakeBitmap(16, Pattern);
	delete new IconMenu(icon.get(), new BMenu("App"));
	ASSERT_EQ(icon->InitCheck(), B_OK);
	const uint8* bits = static_cast<const uint8*>(icon->Bits());
	EXPECT_EQ(bits[1], Pattern(1, 0));
	EXPECT_EQ(bits[icon->BytesPerRow() * 3 + 2], Pattern(2, 3));
}
