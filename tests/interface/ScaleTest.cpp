// A window on a display with more device pixels to a logical one: its
// buffer is in device pixels, everything the program sees stays logical.
#include <Bitmap.h>
#include <Font.h>
#include <View.h>
#include <Window.h>

#include "HeadlessBackend.h"
#include "TempFolder.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};
const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};
const rgb_color kGrey = {216, 216, 216, 255};

// Draws what it is given and remembers where the mouse went down.
class ProbeView : public BView {
public:
	ProbeView(BRect frame, std::function<void(BView*)> paint)
		: BView(frame, "probe", B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
		  fPaint(paint)
	{
		SetViewColor(kWhite);
	}

	void
	Draw(BRect update) override
	{
		updates.push_back(update);
		fPaint(this);
	}
	void
	MouseDown(BPoint where) override
	{
		downs.push_back(where);
	}

	std::vector<BPoint> downs;
	std::vector<BRect> updates;

private:
	std::function<void(BView*)> fPaint;
};

struct InkBox {
	int32 left = 1 << 30;
	int32 top = 1 << 30;
	int32 right = -1;
	int32 bottom = -1;
	int32
	Width() const
	{
		return right - left + 1;
	}
	int32
	Height() const
	{
		return bottom - top + 1;
	}
};

class ScaleTest : public testing::TestWithParam<float> {
protected:
	void
	Open(std::function<void(BView*)> paint)
	{
		cindral::HeadlessBackend::Instance()->SetScale(GetParam());
		window = new BWindow(BRect(100, 50, 199, 129), "scaled", B_TITLED_WINDOW, 0);
		view = new ProbeView(BRect(10, 10, 89, 69), paint);
		window->AddChild(view);
		harness = new WindowHarness(window);
		ASSERT_TRUE(harness->Show());
	}

	void
	TearDown() override
	{
		cindral::HeadlessBackend::Instance()->SetScale(1);
		if (harness == nullptr)
			return;
		if (HasFailure()) {
			TempFolder keep;
			std::string path = std::string(getenv("TMPDIR")) + "/scale-"
				+ std::to_string((int)(GetParam() * 100)) + ".png";
			harness->SavePng(path);
			printf("frame saved as %s\n", path.c_str());
		}
		harness->Quit();
		delete harness;
	}

	// Device pixel of a logical edge, the way any caller may work it out.
	int32
	D(float logical) const
	{
		return (int32)floorf(logical * GetParam() + 0.5f);
	}

	InkBox
	Ink(int32 left, int32 top, int32 right, int32 bottom) const
	{
		InkBox box;
		for (int32 y = top; y < bottom; y++) {
			for (int32 x = left; x < right; x++) {
				if (harness->Pixel(x, y).red < 128) {
					box.left = std::min(box.left, x);
					box.right = std::max(box.right, x);
					box.top = std::min(box.top, y);
					box.bottom = std::max(box.bottom, y);
				}
			}
		}
		return box;
	}

	BWindow* window = nullptr;
	ProbeView* view = nullptr;
	WindowHarness* harness = nullptr;
};

TEST_P(ScaleTest, BufferIsInDevicePixelsWhileFramesStayLogical)
{
	Open([](BView* v) {
		v->SetHighColor(kRed);
		v->FillRect(BRect(2, 3, 5, 4));
	});
	EXPECT_EQ(harness->FrameWidth(), D(100));
	EXPECT_EQ(harness->FrameHeight(), D(80));
	int32 x, y, width, height;
	harness->Display()->GetPlace(&x, &y, &width, &height);
	EXPECT_EQ(x, D(100));
	EXPECT_EQ(y, D(50));
	EXPECT_EQ(width, D(100));
	EXPECT_EQ(height, D(80));
	window->Lock();
	EXPECT_EQ(window->Frame(), BRect(100, 50, 199, 129));
	EXPECT_EQ(view->Frame(), BRect(10, 10, 89, 69));
	window->Unlock();

	// The logical pixels (12..15, 13..14) of the window, and nothing else.
	for (int32 py = D(8); py < D(20); py++) {
		for (int32 px = D(8); px < D(20); px++) {
			bool inside = px >= D(12) && px < D(16) && py >= D(13) && py < D(15);
			bool inView = px >= D(10) && py >= D(10);
			rgb_color expected = inside ? kRed : inView ? kWhite : kGrey;
			ASSERT_EQ(harness->Pixel(px, py), expected) << px << ", " << py;
		}
	}
}

TEST_P(ScaleTest, LinesAndBevelsAreAsWideAsALogicalPixel)
{
	Open([](BView* v) {
		v->SetHighColor(kBlack);
		v->StrokeLine(BPoint(5, 5), BPoint(40, 5));
		v->StrokeRect(BRect(5, 20, 30, 40));
	});
	// A one-pixel line is one logical pixel thick, whatever the scale.
	InkBox line = Ink(D(10), D(10), D(60), D(20));
	EXPECT_EQ(line.top, D(15));
	EXPECT_EQ(line.Height(), D(16) - D(15));
	EXPECT_EQ(line.left, D(15));
	EXPECT_EQ(line.right, D(51) - 1);
	InkBox frame = Ink(D(10), D(25), D(60), D(60));
	EXPECT_EQ(frame.left, D(15));
	EXPECT_EQ(frame.right, D(41) - 1);
	EXPECT_EQ(frame.top, D(30));
	EXPECT_EQ(frame.bottom, D(51) - 1);
	// The inside stays clear.
	EXPECT_EQ(harness->Pixel(D(20), D(40)), kWhite);
	EXPECT_EQ(harness->Pixel(D(16), D(31)), kWhite);
}

TEST_P(ScaleTest, ClicksReachViewsInLogicalCoordinates)
{
	Open([](BView*) {});
	// The harness speaks for the display: it gives device pixels.
	const float scale = GetParam();
	struct {
		float x, y;
	} clicks[] = {{30, 40}, {10, 10}, {89.5f, 69.5f}};
	for (const auto& click : clicks)
		harness->Click(BPoint(click.x * scale, click.y * scale));
	window->Lock();
	ASSERT_EQ(view->downs.size(), 3u);
	EXPECT_EQ(view->downs[0], BPoint(20, 30));
	EXPECT_EQ(view->downs[1], BPoint(0, 0));
	EXPECT_EQ(view->downs[2], BPoint(79.5f, 59.5f));
	BPoint where;
	uint32 buttons;
	view->GetMouse(&where, &buttons);
	EXPECT_EQ(where, BPoint(79.5f, 59.5f));
	window->Unlock();
	// Just outside the view, in logical terms, lands outside it.
	harness->Click(BPoint(9.5f * scale, 40 * scale));
	window->Lock();
	EXPECT_EQ(view->downs.size(), 3u);
	window->Unlock();
}

// Views that draw only what the update touches (menus draw their items
// so) are told it in their own logical pixels at every scale.
TEST_P(ScaleTest, DrawIsToldTheLogicalPixelsToRedraw)
{
	Open([](BView*) {});
	struct {
		BRect invalid;
	} cases[] = {{BRect(0, 0, 79, 17)}, {BRect(20, 30, 29, 39)}, {BRect(0, 51, 79, 59)}};
	for (const auto& c : cases) {
		window->Lock();
		view->updates.clear();
		view->Invalidate(c.invalid);
		window->Unlock();
		ASSERT_TRUE(harness->Sync());
		window->Lock();
		ASSERT_EQ(view->updates.size(), 1u);
		BRect update = view->updates[0];
		window->Unlock();
		EXPECT_TRUE(update.Contains(c.invalid))
			<< update.left << "," << update.top << " " << update.right << "," << update.bottom;
		// No more than the device pixels' rounding adds.
		EXPECT_TRUE(c.invalid.InsetByCopy(-1, -1).Contains(update))
			<< update.left << "," << update.top << " " << update.right << "," << update.bottom;
	}
}

TEST_P(ScaleTest, UserResizesAndMovesComeBackLogical)
{
	Open([](BView*) {});
	harness->ResizeByUser(D(150), D(100));
	cindral::DisplayEvent moved;
	moved.kind = cindral::DisplayEvent::kMoved;
	moved.x = (float)D(300);
	moved.y = (float)D(200);
	harness->Display()->Inject(moved);
	ASSERT_TRUE(harness->Sync());
	window->Lock();
	EXPECT_EQ(window->Frame(), BRect(300, 200, 449, 299));
	window->Unlock();
	EXPECT_EQ(harness->FrameWidth(), D(150));
	EXPECT_EQ(harness->FrameHeight(), D(100));
	// And the program's own move goes out in device pixels.
	window->Lock();
	window->MoveTo(40, 30);
	window->Unlock();
	ASSERT_TRUE(harness->Sync());
	int32 x, y, width, height;
	harness->Display()->GetPlace(&x, &y, &width, &height);
	EXPECT_EQ(x, D(40));
	EXPECT_EQ(y, D(30));
}

// A place the window manager gave in device pixels that are no whole
// logical pixel (451 at 1.5) is kept as it is, so that a window opened at
// the stored frame lands on the same device pixel instead of creeping.
TEST_P(ScaleTest, APlaceTheUserGaveComesBackToTheSameDevicePixel)
{
	Open([](BView*) {});
	cindral::DisplayEvent moved;
	moved.kind = cindral::DisplayEvent::kMoved;
	moved.x = 451;
	moved.y = 301;
	harness->Display()->Inject(moved);
	ASSERT_TRUE(harness->Sync());
	window->Lock();
	BRect frame = window->Frame();
	window->Unlock();
	EXPECT_FLOAT_EQ(frame.left, 451 / GetParam());
	EXPECT_FLOAT_EQ(frame.top, 301 / GetParam());

	BWindow* again = new BWindow(frame, "again", B_TITLED_WINDOW, 0);
	WindowHarness second(again);
	ASSERT_TRUE(second.Show());
	int32 x, y, width, height;
	second.Display()->GetPlace(&x, &y, &width, &height);
	EXPECT_EQ(x, 451);
	EXPECT_EQ(y, 301);
	second.Quit();
}

// Text is drawn at the scaled size, not blown up: its capitals stand the
// scaled height, its edges are smooth at device resolution, and its ink
// spans the logical width scaled, so a caret placed by StringWidth stays
// at the text's end.
TEST_P(ScaleTest, TextIsRenderedAtTheScaledSize)
{
	// No descenders, so the lowest ink is the baseline's.
	const char* text = "Hamburefin";
	float logicalWidth = be_plain_font->StringWidth(text);
	ASSERT_LT(logicalWidth, 74) << "the text must fit the view";
	Open([text](BView* v) {
		v->SetHighColor(kBlack);
		v->DrawString(text, BPoint(4, 30));
	});
	const float scale = GetParam();
	InkBox ink = Ink(D(10), D(10), D(90), D(70));
	// The baseline row is the last row of ink of the capitals.
	EXPECT_EQ(ink.bottom, D(41) - 1);
	// DejaVu's capitals stand 9 pixels tall at 12, 13 at 18, 18 at 24.
	int capital = scale == 1 ? 9 : scale == 1.5f ? 13 : 18;
	InkBox h = Ink(D(14), D(10), D(20), D(45));
	EXPECT_EQ(h.Height(), capital);
	EXPECT_NEAR(ink.right - D(14), logicalWidth * scale, 2 * scale);
	EXPECT_GE(ink.left, D(14));
	if (scale != 1) {
		// Blown-up pixels would come in blocks of the scale: an edge of
		// smooth type has single device pixels of each grey level.
		int single = 0;
		for (int32 y = ink.top; y <= ink.bottom; y++) {
			for (int32 x = ink.left; x < ink.right; x++) {
				rgb_color a = harness->Pixel(x, y);
				rgb_color b = harness->Pixel(x + 1, y);
				rgb_color c = harness->Pixel(x - 1, y);
				if (a.red > 20 && a.red < 235 && a.red != b.red && a.red != c.red)
					single++;
			}
		}
		EXPECT_GT(single, 40);
	}
}

// Ideographs come from the CJK font at the scaled size too, whole: as tall
// as most of an em and two ems wide for two, nothing of them cut.
TEST_P(ScaleTest, IdeographsAreDrawnWholeAtTheScaledSize)
{
	if (access("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", R_OK) != 0) {
		if (getenv("CI") != nullptr)
			FAIL() << "fonts-noto-cjk is not installed";
		GTEST_SKIP() << "fonts-noto-cjk is not installed";
	}
	const char* text = "\xe5\xb7\xa5\xe5\x85\xb7"; // 工具
	Open([text](BView* v) {
		v->SetHighColor(kBlack);
		v->DrawString(text, BPoint(10, 30));
	});
	const float scale = GetParam();
	InkBox ink = Ink(D(10), D(10), D(90), D(70));
	EXPECT_GE(ink.Height(), 0.75f * 12 * scale);
	EXPECT_LE(ink.Height(), 12 * scale + 1);
	EXPECT_GE(ink.Width(), 0.8f * 24 * scale);
	EXPECT_LE(ink.right, D(20 + 24));
	// The horizontal top stroke of 工 is there: a row of ink as wide as
	// most of the glyph near the top.
	int widest = 0;
	for (int32 y = ink.top; y < ink.top + 3 * scale; y++) {
		int row = 0;
		for (int32 x = ink.left; x < ink.left + 12 * scale; x++)
			row += harness->Pixel(x, y).red < 128;
		widest = std::max(widest, row);
	}
	EXPECT_GE(widest, 0.5f * 12 * scale);
}

// An icon drawn at its own size grows with the scale: at a whole scale each
// of its pixels a square block, at 1.5 as large as all else (24 pixels for
// 16), each pixel the average of the icon's pixels it covers.
TEST_P(ScaleTest, IconsGrowWithTheScale)
{
	BBitmap icon(BRect(0, 0, 15, 15), B_RGB32);
	std::vector<uint8> bits(16 * 16 * 4);
	for (int32 y = 0; y < 16; y++) {
		for (int32 x = 0; x < 16; x++) {
			uint8* p = bits.data() + (y * 16 + x) * 4;
			bool dark = ((x + y) & 1) != 0;
			p[0] = dark ? 0 : 255;
			p[1] = 0;
			p[2] = dark ? 255 : 0;
			p[3] = 255;
		}
	}
	icon.SetBits(bits.data(), (int32)bits.size(), 0, B_RGB32);
	Open([&icon](BView* v) { v->DrawBitmap(&icon, BPoint(20, 20)); });
	const float scale = GetParam();
	if (scale == 1.5f) {
		// The view lies at (10, 10) in the window.
		const int32 left = D(30);
		const int32 top = D(30);
		ASSERT_EQ(D(46) - left, 24);
		for (int32 y = 0; y < 24; y++) {
			for (int32 x = 0; x < 24; x++) {
				rgb_color c = harness->Pixel(left + x, top + y);
				// Of each three pixels the first and the last lie on one icon
				// pixel alone, the middle one on two (or four) in equal parts.
				if (x % 3 != 1 && y % 3 != 1) {
					int32 sx = x / 3 * 2 + (x % 3 == 2 ? 1 : 0);
					int32 sy = y / 3 * 2 + (y % 3 == 2 ? 1 : 0);
					bool dark = ((sx + sy) & 1) != 0;
					ASSERT_EQ(c, dark ? kRed : kBlue) << x << ", " << y;
				} else {
					ASSERT_EQ(c.green, 0) << x << ", " << y;
					ASSERT_NEAR(c.red, 128, 1) << x << ", " << y;
					ASSERT_NEAR(c.blue, 128, 1) << x << ", " << y;
				}
			}
		}
		EXPECT_EQ(harness->Pixel(left - 1, top), kWhite);
		EXPECT_EQ(harness->Pixel(left + 24, top), kWhite);
		EXPECT_EQ(harness->Pixel(left, top + 24), kWhite);
		return;
	}
	const int32 factor = scale == 2 ? 2 : 1;
	const int32 left = (D(30) + D(46) - 16 * factor) / 2;
	const int32 top = (D(30) + D(46) - 16 * factor) / 2;
	for (int32 y = 0; y < 16 * factor; y++) {
		for (int32 x = 0; x < 16 * factor; x++) {
			bool dark = ((x / factor + y / factor) & 1) != 0;
			ASSERT_EQ(harness->Pixel(left + x, top + y), dark ? kRed : kBlue) << x << ", " << y;
		}
	}
	EXPECT_EQ(harness->Pixel(left - 1, top), kWhite);
	EXPECT_EQ(harness->Pixel(left + 16 * factor, top), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleTest, testing::Values(1.0f, 1.5f, 2.0f),
	[](const testing::TestParamInfo<float>& info) {
		return "x" + std::to_string((int)(info.param * 100));
	});

} // namespace
