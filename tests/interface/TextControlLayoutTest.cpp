// Where a field tells the accessibility kit its characters are: where it
// draws them, so that a click at a character's box puts the caret at it,
// and where it scrolls them.
#include <TextControl.h>
#include <Window.h>

#include "RecordingWindow.h"
#include "TextControlPrivate.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cindral::TextControlInternals;

namespace {

struct Field {
	RecordingWindow* window = new RecordingWindow;
	BTextControl* field = new BTextControl(
		BRect(5, 60, 318, 80), "dir", "Working dir", "", NULL, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
	WindowHarness harness {window};

	Field()
	{
		field->SetDivider(75);
		window->AddChild(field);
		harness.Show();
	}
	~Field() { harness.Quit(); }

	std::vector<float>
	Edges()
	{
		window->Lock();
		std::vector<float> edges = TextControlInternals::CharacterEdges(field);
		window->Unlock();
		return edges;
	}
	int32
	Caret()
	{
		window->Lock();
		int32 start = 0;
		int32 end = 0;
		field->GetSelection(&start, &end);
		window->Unlock();
		return end;
	}
};

TEST(TextControlLayoutTest, ACharactersBoxIsWhereAClickPutsTheCaret)
{
	Field f;
	// "é" takes two bytes: boxes count characters.
	const std::string text = "W\xC3\xA9 il";
	const std::vector<int32> byteOffsets = {0, 1, 3, 4, 5, 6};
	f.harness.Click(BPoint(200, 70));
	f.harness.Type(text);
	std::vector<float> edges = f.Edges();
	ASSERT_EQ(edges.size(), byteOffsets.size());
	// The text starts inside the field's bevel, after the divider.
	EXPECT_EQ(edges[0], 75 + 3);
	for (size_t i = 0; i + 1 < edges.size(); i++) {
		SCOPED_TRACE("character " + std::to_string(i));
		ASSERT_GT(edges[i + 1], edges[i]);
		// A click in a box's left half puts the caret before the character,
		// one in its right half after it.
		float width = edges[i + 1] - edges[i];
		f.harness.Click(BPoint(5 + edges[i] + width / 4, 70));
		EXPECT_EQ(f.Caret(), byteOffsets[i]);
		f.harness.Click(BPoint(5 + edges[i] + width * 3 / 4, 70));
		EXPECT_EQ(f.Caret(), byteOffsets[i + 1]);
	}
}

TEST(TextControlLayoutTest, ScrolledTextLiesOutsideTheField)
{
	Field f;
	f.harness.Click(BPoint(200, 70));
	f.harness.Type(std::string(80, 'm'));
	std::vector<float> edges = f.Edges();
	ASSERT_EQ(edges.size(), 81u);
	f.window->Lock();
	BRect line = TextControlInternals::TextLine(f.field);
	BRect bounds = f.field->Bounds();
	f.window->Unlock();
	// The caret at the end shows: the start has gone out on the left.
	EXPECT_LT(edges[0], 75);
	EXPECT_GT(edges[80], line.left);
	EXPECT_LE(edges[80], line.right + 1);
	EXPECT_GE(line.top, bounds.top);
	EXPECT_LE(line.bottom, bounds.bottom);
	EXPECT_GE(line.Height() + 1, 14);
}

// A field scrolled to show its caret, grown wide enough for all its text
// by a wider window, shows the text from its start, and scrolls again when
// it shrinks.
TEST(TextControlLayoutTest, AFieldThatGrowsShowsTheStartAgain)
{
	Field f;
	f.harness.Click(BPoint(200, 70));
	f.harness.Type(std::string(30, 'm'));
	ASSERT_LT(f.Edges()[0], 75) << "the text does not overflow the field";
	f.harness.ResizeByUser(720, 160);
	EXPECT_EQ(f.Edges()[0], 75 + 3);
	f.harness.ResizeByUser(320, 160);
	std::vector<float> edges = f.Edges();
	f.window->Lock();
	BRect line = TextControlInternals::TextLine(f.field);
	f.window->Unlock();
	EXPECT_LT(edges[0], 75);
	EXPECT_LE(edges[30], line.right + 1) << "the caret at the end went out of the field";
}

} // namespace
