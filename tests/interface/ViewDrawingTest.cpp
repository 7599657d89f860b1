// What views draw, read back from the frame the headless display was given.
#include <Bitmap.h>
#include <Font.h>
#include <View.h>
#include <Window.h>

#include "TempFolder.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string.h>

namespace {

// Checks drawing by comparing pixels: a test gives the fixture a view with a paint callback, the
// fixture shows it in a window, and the harness reads the resulting frame back. The callback runs
// from Draw, so expectations come after Open has returned. Callbacks draw in the view's own
// coordinates while Pixel counts from the corner of the window's content, so a view at (10, 10)
// shifts everything by ten. Font measures, on which the text test builds, are checked without a
// window.
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};
const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};
const rgb_color kGrey = {216, 216, 216, 255};

class PaintView : public BView {
public:
	PaintView(
		BRect frame, const char* name, rgb_color color, std::function<void(BView*)> paint = nullptr)
		: BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW),
		  fPaint(paint)
	{
		SetViewColor(color);
	}

	void
	Draw(BRect) override
	{
		// Calling an empty std::function throws, so a view made without a callback shows just its
		// view colour.
		if (fPaint)
			fPaint(this);
	}

private:
	std::function<void(BView*)> fPaint;
};

class DrawingTest : public testing::Test {
protected:
	void
	Open(BView* content)
	{
		// Edges are inclusive: 100 to 199 is 100 pixels and 100 to 179 is 80, the ranges the text
		// test scans.
		window = new BWindow(BRect(100, 100, 199, 79 + 100), "drawing", B_TITLED_WINDOW, 0);
		window->AddChild(content);
		harness = new WindowHarness(window);
		ASSERT_TRUE(harness->Show());
	}
	void
	TearDown() override
	{
		// Null when a test never opened a window, or has already quit and deleted the harness
		// itself.
		if (harness != nullptr) {
			if (HasFailure()) {
				TempFolder keep;
				std::string path = std::string(getenv("TMPDIR")) + "/"
					+ testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
				harness->SavePng(path);
				printf("frame saved as %s\n", path.c_str());
			}
			harness->Quit();
			delete harness;
		}
	}

	// Not deleted by the fixture: a BWindow deletes itself when it quits.
	BWindow* window = nullptr;
	WindowHarness* harness = nullptr;
};

} // namespace

TEST(FontTest, DejaVuMetricsAtTwelvePixels)
{
	EXPECT_EQ(be_plain_font->Size(), 12);
	EXPECT_EQ(be_plain_font->StringWidth("Working dir"), 70);
	EXPECT_EQ(be_plain_font->StringWidth("W"), 12);
	EXPECT_EQ(be_plain_font->StringWidth("M"), 10);
	EXPECT_EQ(be_plain_font->StringWidth("Open in Terminal"), 103);
	EXPECT_GT(be_bold_font->StringWidth("Working dir"), 70);
	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_EQ(height.ascent, 12);
	// With the ascent fixed at 12, this leaves a descent of 2.
	EXPECT_EQ(height.ascent + height.descent, 14);
	BFont small(be_plain_font);
	// Resizes a copy, so the shared plain font stays at 12 for the other tests.
	small.SetSize(10);
	EXPECT_EQ(small.StringWidth("Working dir"), 58);
}

TEST_F(DrawingTest, ViewColourFillsAndRectanglesIncludeTheirEdges)
{
	Open(new PaintView(BRect(10, 10, 89, 69), "paint", kWhite, [](BView* view) {
		view->SetHighColor(kRed);
		view->FillRect(BRect(2, 2, 5, 5));
		view->SetHighColor(kBlue);
		view->StrokeRect(BRect(20, 20, 30, 25));
		view->StrokeLine(BPoint(40, 40), BPoint(45, 45));
	}));
	// The window's background, then the view's own colour before Draw.
	EXPECT_EQ(harness->Pixel(9, 9), kGrey);
	EXPECT_EQ(harness->Pixel(10, 10), kWhite);
	EXPECT_EQ(harness->Pixel(89, 69), kWhite);
	EXPECT_EQ(harness->Pixel(90, 70), kGrey);
	// (2, 2, 5, 5) covers 4 x 4 pixels.
	EXPECT_EQ(harness->Pixel(12, 12), kRed);
	EXPECT_EQ(harness->Pixel(15, 15), kRed);
	// The fill's right edge, 5 in the view, is column 15 here, so 16 is the first column left
	// white.
	EXPECT_EQ(harness->Pixel(16, 15), kWhite);
	EXPECT_EQ(harness->Pixel(15, 16), kWhite);
	// The outline runs from (30, 30) to (40, 35) in the window. Its corners and bottom edge are
	// blue, while (35, 33) lies inside and must stay unfilled.
	EXPECT_EQ(harness->Pixel(30, 30), kBlue);
	EXPECT_EQ(harness->Pixel(40, 35), kBlue);
	EXPECT_EQ(harness->Pixel(35, 35), kBlue);
	EXPECT_EQ(harness->Pixel(35, 33), kWhite);
	// Both ends of the line are drawn, 40 + 10 and 45 + 10. The point (52, 53) is one pixel off
	// the diagonal, so a thicker line would fail.
	EXPECT_EQ(harness->Pixel(50, 50), kBlue);
	EXPECT_EQ(harness->Pixel(55, 55), kBlue);
	EXPECT_EQ(harness->Pixel(52, 53), kWhite);
}

TEST_F(DrawingTest, NothingIsDrawnOutsideTheFrameNorOverChildren)
{
	BView* parent = new PaintView(BRect(10, 10, 89, 69), "parent", kWhite, [](BView* view) {
		// Paints over everything it has; its child must stay untouched.
		view->SetHighColor(kBlue);
		view->FillRect(BRect(-100, -100, 500, 500));
	});
	// The child's frame is relative to its parent: 20 to 39 becomes 30 to 49 in the window.
	parent->AddChild(new PaintView(BRect(20, 20, 39, 39), "child", kWhite, [](BView* view) {
		view->SetHighColor(kRed);
		view->FillRect(BRect(-100, -100, 500, 500));
		// The line and the text repeat the child's red, so they vanish inside it; a pixel of
		// either that escaped would spoil the blue or grey around.
		view->StrokeLine(BPoint(-50, 5), BPoint(300, 5));
		view->DrawString("Outside the frame", BPoint(-30, 10));
	}));
	Open(parent);

	for (int32 y = 0; y < harness->FrameHeight(); y++) {
		for (int32 x = 0; x < harness->FrameWidth(); x++) {
			bool inParent = x >= 10 && x <= 89 && y >= 10 && y <= 69;
			bool inChild = x >= 30 && x <= 49 && y >= 30 && y <= 49;
			// The child is tested first because its area also lies within the parent's.
			rgb_color expected = inChild ? kRed : inParent ? kBlue : kGrey;
			ASSERT_EQ(harness->Pixel(x, y), expected) << x << ", " << y;
		}
	}
}

// Draws "H" with its baseline at y = 30 of the view: ink ends on that row.
TEST_F(DrawingTest, TextSitsOnThePensBaseline)
{
	// Filled in during Draw, hence read below with the window locked.
	BPoint penAfter;
	Open(new PaintView(BRect(0, 0, 99, 79), "text", kWhite, [&penAfter](BView* view) {
		view->SetHighColor(kBlack);
		view->MovePenTo(10, 30);
		view->DrawString("H");
		penAfter = view->PenLocation();
	}));
	int32 top = -1, bottom = -1, left = 1000, right = -1;
	for (int32 y = 0; y < 80; y++) {
		for (int32 x = 0; x < 100; x++) {
			rgb_color c = harness->Pixel(x, y);
			// Glyph edges are blended with the white behind them; only pixels more than half dark
			// count as ink.
			if (c.red < 128) {
				if (top < 0)
					top = y;
				bottom = y;
				left = std::min(left, x);
				right = std::max(right, x);
			}
		}
	}
	EXPECT_EQ(bottom, 30);
	// DejaVu's capitals stand 9 pixels tall at this size.
	EXPECT_EQ(top, 22);
	// The pen starts at x = 10, and the blank margin before the first stem may take up to two
	// pixels.
	EXPECT_GE(left, 10);
	EXPECT_LE(left, 12);
	EXPECT_LT(right, 10 + 9);
	window->Lock();
	EXPECT_EQ(penAfter, BPoint(10 + be_plain_font->StringWidth("H"), 30));
	window->Unlock();
}

// A 4 x 4 colour-mapped bitmap: index 255 in the middle, red (index 42)
// around. Over a blue background, B_OP_OVER leaves the middle blue.
TEST_F(DrawingTest, ColourMappedBitmapOverLeavesTransparentIndexOut)
{
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 3, 3), B_CMAP8);
	ASSERT_EQ(bitmap->InitCheck(), B_OK);
	EXPECT_EQ(bitmap->BytesPerRow(), 4);
	EXPECT_EQ(bitmap->BitsLength(), 16);
	uint8 pixels[16];
	memset(pixels, 42, sizeof(pixels));
	// Offsets are y * 4 + x, so these four are (1, 1), (2, 1), (1, 2) and (2, 2).
	pixels[5] = pixels[6] = pixels[9] = pixels[10] = B_TRANSPARENT_MAGIC_CMAP8;
	bitmap->SetBits(pixels, sizeof(pixels), 0, B_CMAP8);
	EXPECT_EQ(system_colors()->color_list[42], make_color(0xFF, 0, 0));

	Open(new PaintView(BRect(0, 0, 99, 79), "icon", kBlue, [bitmap](BView* view) {
		view->SetDrawingMode(B_OP_OVER);
		view->DrawBitmap(bitmap, bitmap->Bounds(), BRect(10, 10, 13, 13));
		view->SetDrawingMode(B_OP_COPY);
		view->DrawBitmap(bitmap, bitmap->Bounds(), BRect(20, 10, 23, 13));
		// Scaled to twice the size.
		view->SetDrawingMode(B_OP_OVER);
		view->DrawBitmap(bitmap, bitmap->Bounds(), BRect(30, 10, 37, 17));
	}));
	EXPECT_EQ(harness->Pixel(10, 10), kRed);
	EXPECT_EQ(harness->Pixel(11, 11), kBlue);
	EXPECT_EQ(harness->Pixel(12, 12), kBlue);
	EXPECT_EQ(harness->Pixel(13, 12), kRed);
	EXPECT_EQ(harness->Pixel(14, 14), kBlue);
	// Copied, index 255 is drawn with its colour-map entry.
	EXPECT_EQ(harness->Pixel(21, 11), kWhite);
	// Eight pixels show four, so the source column is (x - 30) / 2: 31 gives 0, 32 gives 1, 35
	// gives 2 and 36 gives 3. Columns 1 and 2 are the transparent middle.
	EXPECT_EQ(harness->Pixel(31, 11), kRed);
	EXPECT_EQ(harness->Pixel(32, 12), kBlue);
	EXPECT_EQ(harness->Pixel(35, 15), kBlue);
	EXPECT_EQ(harness->Pixel(36, 15), kRed);
	EXPECT_EQ(harness->Pixel(37, 17), kRed);
	EXPECT_EQ(harness->Pixel(38, 17), kBlue);
	// The paint callback holds a bare pointer to the bitmap, so the window has to be gone before
	// the bitmap is deleted. Clearing harness keeps TearDown from quitting a second time.
	harness->Quit();
	delete harness;
	harness = nullptr;
	delete bitmap;
}
