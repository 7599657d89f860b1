// BFont::TruncateString: text that fits stays, text that does not loses
// whole characters where the mode says and gains an ellipsis, and what is
// left fits the width.
#include <Font.h>
#include <String.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Truncates strings with one font and measures the results with that same font, so the expected
// widths follow whatever font is in use. A shortened result is cut at its ellipsis, and the two
// remaining parts are matched against the start and end of the original. The tests go from plain
// ASCII in three modes, through multi-byte text at many widths, to widths that leave no room.
const std::string kEllipsis = "\xE2\x80\xA6";

bool
starts_with(const std::string& text, const std::string& start)
{
	return text.compare(0, start.size(), start) == 0;
}

bool
ends_with(const std::string& text, const std::string& end)
{
	// The size test has to come first: the unsigned subtraction would wrap for a longer end, and
	// compare would throw.
	return text.size() >= end.size()
		&& text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(FontTruncateTest, ShortensWhereTheModeSaysAndFits)
{
	BFont font;
	const std::string name = "a-rather-long-script-name-for-the-nightly-build.sh";
	const float full = font.StringWidth(name.c_str());
	// Above 200, the widths full - 1, full / 2 and 40 are all too narrow for the name, so each
	// must truncate.
	ASSERT_GT(full, 200) << "no font to measure with";
	struct Case {
		uint32 mode;
		const char* what;
	} cases[] = {
		{B_TRUNCATE_MIDDLE, "middle"},
		{B_TRUNCATE_END, "end"},
		{B_TRUNCATE_BEGINNING, "beginning"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		for (float width : {full, full + 10, full - 1, full / 2, 40.0f}) {
			SCOPED_TRACE(width);
			BString text(name.c_str());
			font.TruncateString(&text, c.mode, width);
			std::string result = text.String();
			EXPECT_LE(font.StringWidth(result.c_str()), width);
			if (width >= full) {
				EXPECT_EQ(result, name);
				continue;
			}
			// Stops here because npos + 3 would wrap to 2 and the split below would be
			// meaningless.
			ASSERT_NE(result.find(kEllipsis), std::string::npos) << result;
			// As much as fits: one more character would not.
			EXPECT_GT(font.StringWidth(result.c_str()) + font.StringWidth("W"), width) << result;
			size_t at = result.find(kEllipsis);
			std::string before = result.substr(0, at);
			std::string after = result.substr(at + kEllipsis.size());
			EXPECT_TRUE(starts_with(name, before)) << result;
			EXPECT_TRUE(ends_with(name, after)) << result;
			if (c.mode == B_TRUNCATE_MIDDLE) {
				EXPECT_FALSE(before.empty()) << result;
				EXPECT_FALSE(after.empty()) << result;
				// Bytes equal characters in this ASCII name; the casts keep the difference from
				// wrapping when the second part is longer.
				EXPECT_LE(std::abs((int)before.size() - (int)after.size()), 1) << result;
			}
			if (c.mode == B_TRUNCATE_END) {
				EXPECT_TRUE(after.empty()) << result;
			}
			if (c.mode == B_TRUNCATE_BEGINNING) {
				EXPECT_TRUE(before.empty()) << result;
			}
		}
	}
}

TEST(FontTruncateTest, NeverSplitsACharacter)
{
	BFont font;
	// Two-, three- and four-byte characters.
	const std::string name =
		"\xC3\xA9t\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC-\xF0\x9F\x98\x80-r\xC3\xA9sum\xC3\xA9.sh";
	for (float width = 8; width < font.StringWidth(name.c_str()); width += 3) {
		BString text(name.c_str());
		font.TruncateString(&text, B_TRUNCATE_MIDDLE, width);
		std::string result = text.String();
		size_t at = result.find(kEllipsis);
		// At the narrowest widths not even the ellipsis may fit, and an empty result is then
		// right.
		if (result.empty())
			continue;
		ASSERT_NE(at, std::string::npos) << width;
		EXPECT_TRUE(starts_with(name, result.substr(0, at))) << width;
		EXPECT_TRUE(ends_with(name, result.substr(at + kEllipsis.size()))) << width;
		// A cut inside a character would leave a continuation byte first.
		std::string after = result.substr(at + kEllipsis.size());
		if (!after.empty()) {
			// Continuation bytes are 10xxxxxx: 0xA9 & 0xC0 is 0x80, while the lead 0xC3 gives
			// 0xC0. The byte-wise ends_with would accept either.
			EXPECT_NE((unsigned char)after[0] & 0xC0, 0x80) << width;
		}
	}
}

TEST(FontTruncateTest, TooNarrowForAnythingGivesNothing)
{
	BFont font;
	BString text("tool.sh");
	font.TruncateString(&text, B_TRUNCATE_MIDDLE, 1);
	EXPECT_STREQ(text.String(), "");
	BString empty("");
	font.TruncateString(&empty, B_TRUNCATE_MIDDLE, 0);
	EXPECT_STREQ(empty.String(), "");
}
