// The undo steps of a text field: which edits run together into one step,
// what an edit after an undo does to the redo steps, and how far back the
// history reaches.
#include "EditHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives EditHistory without a text field: every edit is recorded as a kind with the state before
// and after it, and the states that Undo() and Redo() hand back show where one step ends and the
// next begins. The states built here have anchor and caret at the same place, so none holds a
// selection. undo_all() leaves the history fully undone, with its steps still there to redo.
EditState
state(const std::string& text, int32 caret)
{
	EditState s;
	s.text = text;
	s.anchor = s.caret = caret;
	return s;
}

// Undoes everything and lists the texts passed on the way back.
std::vector<std::string>
undo_all(EditHistory* history)
{
	std::vector<std::string> texts;
	EditState s;
	// Each step gives the text from before it, newest step first, so edits that ran together add a
	// single entry.
	while (history->Undo(&s))
		texts.push_back(s.text);
	return texts;
}

} // namespace

TEST(EditHistoryTest, EditsOfOneKindAtOnePlaceRunTogether)
{
	struct Edit {
		EditHistory::Kind kind;
		const char* before;
		int32 beforeCaret;
		const char* after;
		int32 afterCaret;
		bool breakFirst;
	};
	struct Case {
		const char* name;
		std::vector<Edit> edits;
		// As many entries as there are steps: two edits that merge leave only the text before the
		// first, two separate ones leave both.
		std::vector<std::string> undone;
	} cases[] = {
		{"typing runs on",
			{{EditHistory::kTyping, "", 0, "a", 1, false},
				{EditHistory::kTyping, "a", 1, "ab", 2, false}},
			{""}},
		{"typing elsewhere is a new step",
			{{EditHistory::kTyping, "", 0, "a", 1, false},
				{EditHistory::kTyping, "xa", 0, "yxa", 1, false}},
			{"xa", ""}},
		{"a break starts a new step",
			{{EditHistory::kTyping, "", 0, "a", 1, false},
				{EditHistory::kTyping, "a", 1, "ab", 2, true}},
			{"a", ""}},
		{"another kind is a new step",
			{{EditHistory::kTyping, "", 0, "ab", 2, false},
				{EditHistory::kBackspace, "ab", 2, "a", 1, false}},
			{"ab", ""}},
		{"backspaces run on",
			{{EditHistory::kBackspace, "abc", 3, "ab", 2, false},
				{EditHistory::kBackspace, "ab", 2, "a", 1, false}},
			{"abc"}},
		{"other edits never run on",
			{{EditHistory::kOther, "", 0, "p", 1, false},
				{EditHistory::kOther, "p", 1, "pp", 2, false}},
			{"p", ""}},
	};
	for (const Case& c : cases) {
		EditHistory history;
		for (const Edit& e : c.edits) {
			// Break() acts on the edit that follows, so it has to come before Record().
			if (e.breakFirst)
				history.Break();
			history.Record(e.kind, state(e.before, e.beforeCaret), state(e.after, e.afterCaret));
		}
		EXPECT_EQ(undo_all(&history), c.undone) << c.name;
	}
}

TEST(EditHistoryTest, RedoUntilTheNextEdit)
{
	EditHistory history;
	EXPECT_FALSE(history.CanUndo());
	EXPECT_FALSE(history.CanRedo());
	// Recorded as kOther to keep two steps. As typing, the second edit starts where the first
	// ended and would join it, leaving nothing for the second Undo().
	history.Record(EditHistory::kOther, state("", 0), state("one", 3));
	history.Record(EditHistory::kOther, state("one", 3), state("one two", 7));
	EditState s;
	ASSERT_TRUE(history.Undo(&s));
	ASSERT_TRUE(history.Undo(&s));
	EXPECT_EQ(s.text, "");
	ASSERT_TRUE(history.Redo(&s));
	EXPECT_EQ(s.text, "one");
	EXPECT_EQ(s.caret, 3);
	// An edit here drops "one two", which could have been redone.
	history.Record(EditHistory::kTyping, state("one", 3), state("one!", 4));
	EXPECT_FALSE(history.CanRedo());
	EXPECT_FALSE(history.Redo(&s));
	EXPECT_EQ(undo_all(&history), (std::vector<std::string> {"one", ""}));

	// Everything has just been undone, so there are steps to redo at this point and Clear() has to
	// drop those too.
	history.Clear();
	EXPECT_FALSE(history.CanUndo());
	EXPECT_FALSE(history.CanRedo());
}

TEST(EditHistoryTest, TheOldestStepsGoFirst)
{
	EditHistory history;
	// Step i leads from text i to i + 1. Of the 150 steps the last 100 stay, those from 49 + 1 =
	// 50 up to 149, so undoing passes "149" first and "50" last.
	for (int i = 0; i < 150; i++) {
		history.Record(
			EditHistory::kOther, state(std::to_string(i), 0), state(std::to_string(i + 1), 0));
	}
	std::vector<std::string> undone = undo_all(&history);
	ASSERT_EQ(undone.size(), 100u);
	EXPECT_EQ(undone.front(), "149");
	EXPECT_EQ(undone.back(), "50");
	// And forward again all the way.
	EditState s;
	int redone = 0;
	while (history.Redo(&s))
		redone++;
	EXPECT_EQ(redone, 100);
	EXPECT_EQ(s.text, "150");
}
