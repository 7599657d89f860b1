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
	editor.SetText(
		"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
		"b");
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
	// Fullwidth forms (U+FF21 and on) and U+FFFF start with 0xEF, the last
	// three-byte lead.
	editor.SetText("a\xEF\xBC\xA1\xEF\xBF\xBF"
				   "b");
	editor.MoveHome(false);
	int32 stops[] = {1, 4, 7, 8};
	for (int32 offset : stops) {
		editor.MoveRight(false);
		EXPECT_EQ(editor.Caret(), offset);
	}
	editor.MoveLeft(false);
	editor.MoveLeft(false);
	EXPECT_EQ(editor.Caret(), 4);
}

TEST(LineEditorTest, BackspaceAndDeleteRemoveOneCharacter)
{
	LineEditor editor;
	editor.SetText("x\xE2\x82\xACy");
	EXPECT_TRUE(editor.Backspace());
	EXPECT_EQ(editor.Text(), "x\xE2\x82\xAC");
	EXPECT_TRUE(editor.Backspace());
	EXPECT_EQ(editor.Text(), "x");
	// Fullwidth letters, three bytes each from the last three-byte lead.
	editor.SetText("\xEF\xBC\xA1\xEF\xBC\xA2");
	EXPECT_TRUE(editor.Backspace());
	EXPECT_EQ(editor.Text(), "\xEF\xBC\xA1");
	editor.MoveHome(false);
	EXPECT_TRUE(editor.Delete());
	EXPECT_EQ(editor.Text(), "");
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
		// A well-formed sequence is one step, while each byte of a malformed one is a step of its
		// own: C2 80 stops at 0 and 2, C1 BF at 0, 1 and 2.
		std::vector<int32> stops; // every caret place from the start to the end
	} cases[] = {
		{"a lone continuation, a lead without its continuation, a cut sequence",
			std::string("a\x80"
						"b\xC3"
						"c\xE2\x82",
				7),
			{0, 1, 2, 3, 4, 5, 6, 7}},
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
		// Starts at 1 because MoveHome has already put the caret on the first stop.
		for (size_t i = 1; i < c.stops.size(); i++) {
			editor.MoveRight(false);
			EXPECT_EQ(editor.Caret(), c.stops[i]) << c.what << ", right " << i;
		}
		// Walks the same stops backwards, so both directions must agree on where characters begin.
		// The unsigned index ends at 1, checking stop 0 through i - 1.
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

	// The anchor is at 0 after the collapse, so this selects the whole text, and Insert then
	// replaces it.
	editor.MoveEnd(true);
	EXPECT_EQ(editor.SelectedText(), "hello world");
	EXPECT_TRUE(editor.Insert("bye"));
	EXPECT_EQ(editor.Text(), "bye");
	EXPECT_EQ(editor.Caret(), 3);

	// Covers only the "y". With a selection, Backspace removes just that and not also the
	// character before it.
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
		// A CR alone is an old Mac's line break; a CR LF a break of one.
		{"mac\rline", "mac line"},
		{"end\r", "end "},
		{"two\r\r\nbreaks", "two  breaks"},
		{"tab\there", "tab here"},
		{"bell\x07"
		 "del\x7F"
		 "esc\x1B",
			"belldelesc"},
		{"caf\xC3\xA9", "caf\xC3\xA9"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(LineEditor::OneLine(c.in), c.out) << c.in;
}

TEST(LineEditorTest, WordMovesAndWordDeletes)
{
	// Words are letters, digits and underscores; other scripts count as
	// letters; spaces and punctuation lie between words.
	const std::string path = "cd /boot/home/my_dir now";
	// Byte offsets: the first word is 0 to 5, the space 5 to 6, the second word 6 to 13. Caret 12
	// thus lies between the two-byte sharp s and the last "e".
	const std::string german =
		"\xC3\xBC"
		"ber stra\xC3\x9F"
		"e"; // "über straße"
	// Equal anchor and caret mean no selection. A word move first skips what lies between words,
	// then one word: in path, left from 14 passes the slash at 13 and "home" to reach 9, and right
	// from 2 passes " /" and "boot" to reach 8. The deletes cover the same stretch, unless there
	// is a selection, which is then all they remove.
	struct Case {
		const char* name;
		std::string text;
		int32 anchor;
		int32 caret;
		const char* action;
		std::string result;
		int32 start; // the selection afterwards
		int32 end;
	} cases[] = {
		{"left from the end", path, 24, 24, "left", path, 21, 21},
		{"left from inside a word", path, 16, 16, "left", path, 14, 14},
		{"left over punctuation", path, 14, 14, "left", path, 9, 9},
		{"left at the start", path, 0, 0, "left", path, 0, 0},
		{"right from the start", path, 0, 0, "right", path, 2, 2},
		{"right over space and slash", path, 2, 2, "right", path, 8, 8},
		{"right at the end", path, 24, 24, "right", path, 24, 24},
		{"left selecting", path, 24, 24, "shift-left", path, 21, 24},
		{"right selecting", path, 0, 0, "shift-right", path, 0, 2},
		{"right extends a selection", path, 0, 2, "shift-right", path, 0, 8},
		{"left over several bytes", german, 12, 12, "left", german, 6, 6},
		{"right over several bytes", german, 0, 0, "right", german, 5, 5},
		{"backspace a word", path, 24, 24, "backspace", "cd /boot/home/my_dir ", 21, 21},
		{"backspace word and slash", path, 14, 14, "backspace", "cd /boot/my_dir now", 9, 9},
		{"backspace at the start", path, 0, 0, "backspace", path, 0, 0},
		{"backspace a selection only", path, 9, 11, "backspace", "cd /boot/me/my_dir now", 9, 9},
		{"delete a word", path, 0, 0, "delete", " /boot/home/my_dir now", 0, 0},
		{"delete space, slash, word", path, 2, 2, "delete", "cd/home/my_dir now", 2, 2},
		{"delete at the end", path, 24, 24, "delete", path, 24, 24},
		{"delete a selection only", path, 3, 9, "delete", "cd home/my_dir now", 3, 3},
	};
	for (const Case& c : cases) {
		LineEditor editor;
		editor.SetText(c.text);
		editor.Select(c.anchor, c.caret);
		std::string action = c.action;
		bool changed = false;
		if (action == "left")
			editor.MoveWordLeft(false);
		else if (action == "right")
			editor.MoveWordRight(false);
		else if (action == "shift-left")
			editor.MoveWordLeft(true);
		else if (action == "shift-right")
			editor.MoveWordRight(true);
		else if (action == "backspace")
			changed = editor.DeleteWordBackward();
		else if (action == "delete")
			changed = editor.DeleteWordForward();
		EXPECT_EQ(editor.Text(), c.result) << c.name;
		// Plain moves leave changed false and must keep the text; a delete must report true
		// exactly when the text differs.
		EXPECT_EQ(changed, c.result != c.text) << c.name;
		// Start and end come in text order, whichever side the caret is on: shift-left from 24
		// leaves the anchor at 24 and the caret at 21, but reads as 21 to 24.
		EXPECT_EQ(editor.SelectionStart(), c.start) << c.name;
		EXPECT_EQ(editor.SelectionEnd(), c.end) << c.name;
	}
}

TEST(LineEditorTest, WordAtAnOffsetIsTheRunOfItsKind)
{
	LineEditor editor;
	editor.SetText("a  b.,c \xE4\xBD\xA0\xE5\xA5\xBD!"); // "a  b.,c 你好!"
	// Spaces, word characters and punctuation each form runs of their own. The two ideographs take
	// bytes 8 to 14, so offsets 8 and 11 pick the same run. Offsets outside the text act like the
	// nearest end: -3 as 0, 99 as 15.
	struct Case {
		int32 offset;
		const char* word;
	} cases[] = {
		{0, "a"},
		{1, "  "},
		{2, "  "},
		{3, "b"},
		{4, ".,"},
		{6, "c"},
		{8, "\xE4\xBD\xA0\xE5\xA5\xBD"},
		{11, "\xE4\xBD\xA0\xE5\xA5\xBD"},
		{14, "!"},
		{15, "!"}, // the end: the last character's run
		{-3, "a"},
		{99, "!"},
	};
	for (const Case& c : cases) {
		editor.SelectWordAt(c.offset);
		EXPECT_EQ(editor.SelectedText(), c.word) << c.offset;
	}
	editor.SetText("");
	// An empty text has no run to take, so nothing gets selected.
	editor.SelectWordAt(0);
	EXPECT_FALSE(editor.HasSelection());
}
