// A colour emoji in a field is drawn in its own colours at the size of the
// text around it, and is measured at that size, whatever size the emoji
// font's only bitmaps have.
#include <TextControl.h>
#include <Window.h>

#include "HeadlessBackend.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const char* const kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// U+1F4C1, which DejaVu Sans lacks, so the emoji font draws it.
const char* const kFolder = "\xF0\x9F\x93\x81";

bool
coloured(rgb_color c)
{
	int high = std::max({c.red, c.green, c.blue});
	int low = std::min({c.red, c.green, c.blue});
	return high - low > 60;
}

} // namespace

TEST(ColourGlyphTest, EmojiInAFieldIsDrawnInColourWithinTheLine)
{
	if (access(kEmojiFont, R_OK) != 0) {
		if (getenv("CI") != nullptr)
			FAIL() << "fonts-noto-color-emoji is not installed";
		GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
	}
	BWindow* window = new BWindow(
		BRect(100, 100, 420, 220), "Emoji", B_TITLED_WINDOW, B_NOT_RESIZABLE);
	BTextControl* above =
		new BTextControl(BRect(5, 35, 318, 55), "Arguments", "Arguments", "", NULL);
	BTextControl* field = new BTextControl(BRect(5, 60, 318, 80), "Working dir", "Working dir",
		(std::string("run ") + kFolder + ".sh").c_str(), NULL);
	window->AddChild(above);
	window->AddChild(field);
	WindowHarness harness(window);
	ASSERT_TRUE(harness.Show());
	ASSERT_TRUE(harness.Sync());

	window->Lock();
	font_height fh;
	field->GetFontHeight(&fh);
	float line = std::ceil(fh.ascent + fh.descent);
	float emoji = field->StringWidth(kFolder);
	float text = field->StringWidth("run ");
	window->Unlock();
	EXPECT_GT(emoji, text / 4) << "the emoji takes room on the line";
	EXPECT_LE(emoji, 2 * line) << "widths are those of the glyph at the text's size";

	int count = 0;
	int top = harness.FrameHeight();
	int bottom = -1;
	for (int y = 0; y < harness.FrameHeight(); y++) {
		for (int x = 0; x < harness.FrameWidth(); x++) {
			if (coloured(harness.Pixel(x, y))) {
				count++;
				top = std::min(top, y);
				bottom = std::max(bottom, y);
			}
		}
	}
	if (getenv("CINDRAL_TEST_SCREENSHOT") != nullptr)
		harness.SavePng(getenv("CINDRAL_TEST_SCREENSHOT"));
	ASSERT_GT(count, 20) << "the emoji is drawn in its colours";
	EXPECT_LE(bottom - top + 1, line) << "rows " << top << " to " << bottom;
	EXPECT_GE(top, 60) << "the glyph stays inside its field, off the field above";
	EXPECT_LE(bottom, 80);
	harness.Quit();
}

// At every scale a row of emoji fills the room the text gives it, so that
// what follows is not pushed away from it by a gap: the emoji font's one
// size shrinks to the scaled text's size, not to the size its own line
// metrics round to.
TEST(ColourGlyphTest, ARowOfEmojiFillsItsRoomAtEveryScale)
{
	if (access(kEmojiFont, R_OK) != 0) {
		if (getenv("CI") != nullptr)
			FAIL() << "fonts-noto-color-emoji is not installed";
		GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
	}
	std::string row;
	for (int i = 0; i < 12; i++)
		row += kFolder;
	// The span its colours cover, first at scale 1: the glyphs' own
	// margins leave a little of the room unpainted, and at a larger scale
	// as much again times the scale, within rounding.
	int atOne = 0;
	for (float scale : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f}) {
		SCOPED_TRACE(testing::Message() << "scale " << scale);
		cindral::HeadlessBackend::Instance()->SetScale(scale);
		BWindow* window = new BWindow(
			BRect(100, 100, 420, 160), "Emoji", B_TITLED_WINDOW, B_NOT_RESIZABLE);
		BTextControl* field =
			new BTextControl(BRect(5, 20, 318, 40), "Working dir", "", row.c_str(), NULL);
		window->AddChild(field);
		WindowHarness harness(window);
		ASSERT_TRUE(harness.Show());
		ASSERT_TRUE(harness.Sync());
		window->Lock();
		float room = field->StringWidth(row.c_str());
		window->Unlock();
		int left = harness.FrameWidth();
		int right = -1;
		for (int y = 0; y < harness.FrameHeight(); y++) {
			for (int x = 0; x < harness.FrameWidth(); x++) {
				if (coloured(harness.Pixel(x, y))) {
					left = std::min(left, x);
					right = std::max(right, x);
				}
			}
		}
		harness.Quit();
		ASSERT_GT(right, left);
		int span = right - left + 1;
		if (scale == 1) {
			ASSERT_GT(span, room * 0.9f) << "of " << room;
			ASSERT_LE(span, room);
			atOne = span;
			continue;
		}
		EXPECT_NEAR(span, atOne * scale, 3) << "at scale 1: " << atOne;
	}
	cindral::HeadlessBackend::Instance()->SetScale(1);
}
