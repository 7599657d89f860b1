// The editing model under the text field: caret and selection by whole
// UTF-8 characters, and what typing and pasting may put into one line.
#include "LineEditor.h"

#include <gtest/gtest.h>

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
	LineEditor editor;
	// A lone continuation byte, a lead byte without its continuation, and
	// a truncated three-byte sequence at the end.
	editor.SetText(std::string("a\x80" "b\xC3" "c\xE2\x82", 7));
	int32 expected[] = {6, 5, 4, 3, 2, 1, 0};
	for (int32 offset : expected) {
		editor.MoveLeft(false);
		EXPECT_EQ(editor.Caret(), offset);
	}
	int32 forward[] = {1, 2, 3, 4, 5, 6, 7};
	for (int32 offset : forward) {
		editor.MoveRight(false);
		EXPECT_EQ(editor.Caret(), offset);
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
