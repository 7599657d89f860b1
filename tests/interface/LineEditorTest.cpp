// The editing model under the text field: caret and selection by whole
// UTF-8 characters, and what typing and pasting may put into one line.
#include "LineEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LineEditorTest, CaretMovesByWholeCharacters)
{
	LineEditor editor;
	// a, e-acute (2 bytes), euro sign (3 bytes), a smiley (4 bytes), b.
	editor.SetText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b");
	EXPECT_EQ(editor.Caret(), 11);
	int32 expected[] = {10, 6, 3, 1, 0, 0};
	for (int32 offset : expected) {
		editor.MoveLeft(false);
		EXPECT_EQ(editor.Caret(), offset);
	}
	int32 forward[] = {1, 3, 6, 10, 11, 11};
	for (int32 offset : forward) {
		editor.MoveRight(false);
		EXPECT_EQ(editor.Caret(), offset);
	}
}

TEST(LineEditorTest, BackspaceAndDeleteRemoveOneCharacter)
{
	LineEditor editor;
	editor.SetText("x\xE2\x82\xACy");
	EXPECT_TRUE(editor.Backspace());
	EXPECT_EQ(editor.Text(), "x\xE2\x82\xAC");
	EXPECT_TRUE(editor.Backspace());
	EXPECT_EQ(editor.Text(), "x");
	editor.SetText("\xC3\xA9z");
	editor.MoveHome(false);
	EXPECT_TRUE(editor.Delete());
	EXPECT_EQ(editor.Text(), "z");
	editor.MoveEnd(false);
	EXPECT_FALSE(editor.Delete()) << "nothing after the caret";
	editor.MoveHome(false);
	EXPECT_FALSE(editor.Backspace()) << "nothing before the caret";
}

TEST(LineEditorTest, StrayBytesCountAsOneCharacterEach)
{
	struct {
		const char* what;
		std::string text;
		std::vector<int32> stops;  // every caret place from the start to the end
	} cases[] = {
		{"a lone continuation, a lead without its continuation, a cut sequence",
			std::string("a\x80" "b\xC3" "c\xE2\x82", 7), {0, 1, 2, 3, 4, 5, 6, 7}},
		// 0xC0 and 0xC1 could only start overlong forms of ASCII.
		{"an overlong NUL", std::string("\xC0\x80", 2), {0, 1, 2}},
		{"an overlong DEL", "\xC1\xBF", {0, 1, 2}},
		{"the smallest true two-byte lead", "\xC2\x80", {0, 2}},
		// Past 0xF4 a sequence would encode more than U+10FFFF.
		{"a lead beyond the code space", "\xF5\x80\x80\x80", {0, 1, 2, 3, 4}},
		{"the largest four-byte lead", "\xF4\x8F\xBF\xBF", {0, 4}},
		{"no lead at all", "\xFF\xFE", {0, 1, 2}},
	};
	for (const auto& c : cases) {
		LineEditor editor;
		editor.SetText(c.text);
		editor.MoveHome(false);
		for (size_t i = 1; i < c.stops.size(); i++) {
			editor.MoveRight(false);
			EXPECT_EQ(editor.Caret(), c.stops[i]) << c.what << ", right " << i;
		}
		for (size_t i = c.stops.size() - 1; i > 0; i--) {
			editor.MoveLeft(false);
			EXPECT_EQ(editor.Caret(), c.stops[i - 1]) << c.what << ", left to " << i - 1;
		}
	}
}

TEST(LineEditorTest, SelectionWithShiftAndReplacement)
{
	LineEditor editor;
	editor.SetText("hello world");
	editor.MoveHome(false);
	for (int i = 0; i < 5; i++)
		editor.MoveRight(true);
	EXPECT_EQ(editor.SelectedText(), "hello");
	// Without Shift, Left collapses the selection to its start.
	editor.MoveLeft(false);
	EXPECT_FALSE(editor.HasSelection());
	EXPECT_EQ(editor.Caret(), 0);

	editor.MoveEnd(true);
	EXPECT_EQ(editor.SelectedText(), "hello world");
	EXPECT_TRUE(editor.Insert("bye"));
	EXPECT_EQ(editor.Text(), "bye");
	EXPECT_EQ(editor.Caret(), 3);

	editor.Select(1, 2);
	EXPECT_TRUE(editor.Backspace());
	EXPECT_EQ(editor.Text(), "be");
}

TEST(LineEditorTest, OneLineKeepsTextAndFlattensBreaks)
{
	struct Case {
		const char* in;
		const char* out;
	} cases[] = {
		{"plain", "plain"},
		{"two\nlines", "two lines"},
		{"dos\r\nline", "dos line"},
		{"tab\there", "tab here"},
		{"bell\x07" "del\x7F" "esc\x1B", "belldelesc"},
		{"caf\xC3\xA9", "caf\xC3\xA9"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(LineEditor::OneLine(c.in), c.out) << c.in;
}
