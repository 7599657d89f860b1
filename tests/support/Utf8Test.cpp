/*
 * Checks the UTF-8 reader against one table, forward and backward. Each row gives bytes, the
 * characters they decode to and the length of each. The forward test walks from the start with
 * Decode and compares its length with that of Length; the backward test steps from the end with
 * Previous and must find the same boundaries. In the rows with malformed input each bad byte
 * counts as one replacement character of length 1.
 */
#include "Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
	const char* what;
	std::string bytes;
	// The characters read from the start, one after another.
	std::vector<uint32_t> characters;
	std::vector<size_t> lengths;
};

const uint32_t R = Utf8::kReplacement;

// Where a plain a or b follows a hex escape the literal is split, since the escape would take that
// letter as another digit.
const Case kCases[] = {
	{"empty", "", {}, {}},
	{"ASCII", "a/1", {'a', '/', '1'}, {1, 1, 1}},
	{"two bytes, lowest and highest", "\xc2\x80\xdf\xbf", {0x80, 0x7ff}, {2, 2}},
	{"three bytes", "\xe2\x82\xac", {0x20ac}, {3}},
	{"fullwidth A", "\xef\xbc\xa1", {0xff21}, {3}},
	{"three bytes, lowest and highest", "\xe0\xa0\x80\xef\xbf\xbf", {0x800, 0xffff}, {3, 3}},
	{"four bytes, lowest and highest", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", {0x10000, 0x10ffff},
		{4, 4}},
	{"last before the surrogates, first after", "\xed\x9f\xbf\xee\x80\x80", {0xd7ff, 0xe000},
		{3, 3}},
	{"overlong two bytes (C0, C1)", "\xc0\xaf\xc1\xbf", {R, R, R, R}, {1, 1, 1, 1}},
	{"overlong three bytes", "\xe0\x80\xaf", {R, R, R}, {1, 1, 1}},
	{"overlong four bytes", "\xf0\x8f\xbf\xbf", {R, R, R, R}, {1, 1, 1, 1}},
	{"surrogate", "\xed\xa0\x80", {R, R, R}, {1, 1, 1}},
	{"past U+10FFFF", "\xf4\x90\x80\x80", {R, R, R, R}, {1, 1, 1, 1}},
	{"F5 to FF", "\xf5\x80\xff", {R, R, R}, {1, 1, 1}},
	{"stray continuation bytes",
		"a\x80\xbf"
		"b",
		{'a', R, R, 'b'}, {1, 1, 1, 1}},
	{"lead cut by the end", "a\xe2\x82", {'a', R, R}, {1, 1, 1}},
	{"lead cut by another character",
		"\xe2\x82"
		"a\xc3",
		{R, R, 'a', R}, {1, 1, 1, 1}},
	{"four-byte lead followed by three",
		"\xf0\x9f\x98"
		"\xc3\xa9",
		{R, R, R, 0xe9}, {1, 1, 1, 2}},
	{"good character, then a continuation byte", "\xc3\xa9\xa9", {0xe9, R}, {2, 1}},
};

class Utf8Test : public ::testing::TestWithParam<Case> { };

TEST_P(Utf8Test, ReadsForwardOneCharacterAtATime)
{
	const Case& c = GetParam();
	std::vector<uint32_t> characters;
	std::vector<size_t> lengths;
	for (size_t i = 0; i < c.bytes.size();) {
		size_t length = 0;
		characters.push_back(Utf8::Decode(c.bytes.data() + i, c.bytes.size() - i, &length));
		EXPECT_EQ(Utf8::Length(c.bytes.data() + i, c.bytes.size() - i), length);
		lengths.push_back(length);
		// The step is the length Decode reported, so a length of 0 here would never end the loop.
		i += length;
	}
	EXPECT_EQ(c.characters, characters);
	EXPECT_EQ(c.lengths, lengths);
}

TEST_P(Utf8Test, ReadsBackwardOnTheSameBoundaries)
{
	const Case& c = GetParam();
	std::vector<size_t> lengths;
	for (size_t end = c.bytes.size(); end > 0;) {
		size_t start = Utf8::Previous(c.bytes.data(), end);
		lengths.insert(lengths.begin(), end - start);
		end = start;
	}
	EXPECT_EQ(c.lengths, lengths);
}

INSTANTIATE_TEST_SUITE_P(
	Table, Utf8Test, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& info) {
		// Test names may hold only letters, digits and underscores, and must still differ after
		// the replacement: "past U+10FFFF" becomes past_U_10FFFF.
		std::string name;
		for (const char* p = info.param.what; *p != '\0'; p++)
			name += isalnum((unsigned char)*p) ? *p : '_';
		return name;
	});

TEST(Utf8, NothingToReadIsNoCharacter)
{
	// Starts at 7 so that the 0 below must have been written by Decode.
	size_t length = 7;
	EXPECT_EQ(Utf8::kReplacement, Utf8::Decode("", 0, &length));
	EXPECT_EQ(0u, length);
	// A size that ends inside a character cuts it, whatever follows.
	EXPECT_EQ(1u, Utf8::Length("\xc3\xa9", 1));
}

} // namespace
