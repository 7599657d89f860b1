// Text in scripts the default font does not cover comes from the fonts
// fontconfig names for them, a character at a time; Latin stays DejaVu's.
#include <Font.h>

#include "TextEngine.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using cindral::TextEngine;
using cindral::TextImage;

namespace {

// U+0378 is unassigned: no font has it, so it shows the default font's
// box for a missing glyph.
const char* const kMissing = "\xcd\xb8";

bool
has_cjk_font()
{
	return access("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", R_OK) == 0;
}

// A copy, as the engine's images live only until its next call.
TextImage
render(const BFont& font, const std::string& text, float scale = 1)
{
	const TextImage* image = TextEngine::Render(font, text.c_str(), (int32)text.size(), scale);
	return image != nullptr ? *image : TextImage();
}

int
ink(const TextImage& image)
{
	int count = 0;
	for (uint8_t value : image.coverage)
		count += value > 128;
	return count;
}

bool
same(const TextImage& a, const TextImage& b)
{
	return a.width == b.width && a.height == b.height && a.coverage == b.coverage;
}

class TextEngineTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		if (!TextEngine::HasFonts())
			FAIL() << "the text module or DejaVu Sans is missing";
		if (!has_cjk_font()) {
			if (getenv("CI") != nullptr)
				FAIL() << "fonts-noto-cjk is not installed";
			GTEST_SKIP() << "fonts-noto-cjk is not installed";
		}
	}
};

} // namespace

TEST_F(TextEngineTest, CharactersTheDefaultFontLacksShowTheirOwnGlyphs)
{
	struct Case {
		const char* name;
		std::vector<std::string> characters;
	} cases[] = {
		{"Chinese", {"\xe4\xb8\xad", "\xe6\x96\x87", "\xe5\xad\x97"}},       // 中文字
		{"Japanese kana", {"\xe3\x83\x86", "\xe3\x82\xb9", "\xe3\x81\x82"}}, // テスあ
		{"Korean", {"\xed\x95\x9c", "\xea\xb8\x80"}},                        // 한글
		{"Arabic", {"\xd9\x85", "\xd8\xb1", "\xd8\xad"}},                    // م ر ح
	};
	BFont bold(be_bold_font);
	for (const BFont* font : {be_plain_font, (const BFont*)&bold}) {
		TextImage box = render(*font, kMissing);
		ASSERT_GT(ink(box), 0);
		for (const Case& c : cases) {
			std::vector<TextImage> images;
			for (const std::string& character : c.characters) {
				images.push_back(render(*font, character));
				EXPECT_GT(ink(images.back()), 0) << c.name << " " << character;
				EXPECT_FALSE(same(images.back(), box))
					<< c.name << " " << character << " is drawn as the missing glyph's box";
			}
			for (size_t i = 0; i < images.size(); i++) {
				for (size_t j = i + 1; j < images.size(); j++)
					EXPECT_FALSE(same(images[i], images[j])) << c.name << " " << i << ", " << j;
			}
		}
	}
	// Ideographs are a full em wide, as the CJK font has them.
	EXPECT_EQ(be_plain_font->StringWidth("\xe4\xb8\xad\xe6\x96\x87"), 24);
}

// A mixed name is cut into runs by font: the Latin part keeps DejaVu's
// widths and pixels, and the whole is as wide as its parts.
TEST_F(TextEngineTest, MixedTextKeepsTheDefaultFontForLatin)
{
	const std::string latin = "build ";
	const std::string cjk = "\xe5\xb7\xa5\xe5\x85\xb7"; // 工具
	const std::string tail = ".sh";
	const std::string name = latin + cjk + tail;
	float width = be_plain_font->StringWidth(name.c_str());
	EXPECT_EQ(width,
		be_plain_font->StringWidth(latin.c_str()) + be_plain_font->StringWidth(cjk.c_str())
			+ be_plain_font->StringWidth(tail.c_str()));

	TextImage whole = render(*be_plain_font, name);
	TextImage start = render(*be_plain_font, latin);
	ASSERT_GT(whole.width, start.width);
	ASSERT_GE(whole.ascent, start.ascent);
	int32_t shift = whole.ascent - start.ascent;
	for (int32_t y = 0; y < start.height; y++) {
		for (int32_t x = 0; x < start.width; x++) {
			ASSERT_EQ(whole.coverage[(size_t)(y + shift) * whole.width + x],
				start.coverage[(size_t)y * start.width + x])
				<< x << ", " << y;
		}
	}
	// The ideographs are there, after the Latin.
	TextImage ideographs = render(*be_plain_font, cjk);
	int inkAfter = 0;
	for (int32_t y = 0; y < whole.height; y++) {
		for (int32_t x = (int32_t)be_plain_font->StringWidth(latin.c_str()); x < whole.width; x++)
			inkAfter += whole.coverage[(size_t)y * whole.width + x] > 128;
	}
	EXPECT_GE(inkAfter, ink(ideographs));
}

// Scaled, the text is drawn at the scaled size (more ink, not the same
// pixels repeated) and keeps its logical width scaled.
TEST_F(TextEngineTest, ScaledTextIsDrawnAtTheScaledSize)
{
	const std::string name = "build \xe5\xb7\xa5\xe5\x85\xb7 test.sh";
	float logical = be_plain_font->StringWidth(name.c_str());
	TextImage one = render(*be_plain_font, name);
	for (float scale : {1.5f, 2.0f}) {
		TextImage scaled = render(*be_plain_font, name, scale);
		EXPECT_NEAR(scaled.width, logical * scale, 2 * scale) << scale;
		EXPECT_GE(scaled.ascent, (int)(one.ascent * scale)) << scale;
		EXPECT_GT(ink(scaled), ink(one) * scale * scale * 0.7) << scale;
	}
	// The same text at scale 1 through the scaled path is the plain image.
	EXPECT_TRUE(same(render(*be_plain_font, name, 1), one));
}

TEST_F(TextEngineTest, CharactersNoFontHasStillShowAndMeasure)
{
	std::string text = std::string("a") + kMissing + "b";
	EXPECT_GT(be_plain_font->StringWidth(text.c_str()), be_plain_font->StringWidth("ab"));
	TextImage image = render(*be_plain_font, text);
	EXPECT_GT(ink(image), ink(render(*be_plain_font, "ab")));
	// Broken UTF-8 measures and draws as something, never nothing.
	const char broken[] = "x\xe4\xb8";
	EXPECT_GT(be_plain_font->StringWidth(broken), be_plain_font->StringWidth("x"));
	EXPECT_GT(render(*be_plain_font, broken).width, 0);
}

// Where the ink of the topmost rows of an image lies, as a share of its
// width: only a tall letter reaches them.
double
top_ink_place(const TextImage& image)
{
	int top = -1;
	for (int32_t y = 0; y < image.height && top < 0; y++) {
		for (int32_t x = 0; x < image.width; x++) {
			if (image.coverage[(size_t)y * image.width + x] > 128)
				top = y;
		}
	}
	long sum = 0;
	int count = 0;
	for (int32_t y = std::max(top, 0); y < top + 3; y++) {
		for (int32_t x = 0; x < image.width; x++) {
			if (image.coverage[(size_t)y * image.width + x] > 128) {
				sum += x;
				count++;
			}
		}
	}
	return count == 0 || image.width == 0 ? -1 : (double)sum / count / image.width;
}

// Arabic runs are shaped right to left: the first letter stands at the
// right, words keep their order across spaces, and letters join instead
// of standing as they would alone.
TEST_F(TextEngineTest, ArabicIsShapedRightToLeft)
{
	// Alef then beh, as one word and as two: the alef, a tall stroke, must
	// end up on the right.
	for (const char* text : {"\xd8\xa7\xd8\xa8", "\xd8\xa7 \xd8\xa8"})
		EXPECT_GT(top_ink_place(render(*be_plain_font, text)), 0.5) << text;
	// The space after an Arabic word, before Latin, stays between them: the
	// Arabic starts where it starts alone, the Latin a space further on.
	TextImage alefBeh = render(*be_plain_font, "\xd8\xa7\xd8\xa8");
	TextImage line = render(*be_plain_font, "\xd8\xa7\xd8\xa8 ab");
	auto left_ink = [](const TextImage& image, int32_t from) {
		for (int32_t x = from; x < image.width; x++) {
			for (int32_t y = 0; y < image.height; y++) {
				if (image.coverage[(size_t)y * image.width + x] > 128)
					return x;
			}
		}
		return -1;
	};
	EXPECT_EQ(left_ink(line, 0), left_ink(alefBeh, 0));
	int32_t latin = left_ink(line, alefBeh.width);
	EXPECT_GE(latin, (int32_t)be_plain_font->StringWidth("\xd8\xa7\xd8\xa8 "));

	// Beh, teh, noon joined are narrower than the three alone side by side.
	const std::string letters[] = {"\xd8\xa8", "\xd8\xaa", "\xd9\x86"};
	float alone = 0;
	for (const std::string& letter : letters)
		alone += be_plain_font->StringWidth(letter.c_str());
	std::string word = letters[0] + letters[1] + letters[2];
	EXPECT_LT(be_plain_font->StringWidth(word.c_str()), alone);
}
