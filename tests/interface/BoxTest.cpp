// Boxes: the border stays inside the frame; a label view sits in the top
// border, is widened to show all of itself, and goes with the box.
#include <Box.h>
#include <CheckBox.h>
#include <Window.h>

#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Tests BBox from two sides: some cases ask the box and its label about their state with no window
// at all, others show a window and read single pixels back through WindowHarness. Label views that
// add to a counter when destroyed reveal when the box deletes them. The pixel cases tell border
// from background by comparing with the panel grey.
class CountedView : public BView {
public:
	CountedView(BRect frame, int* deleted)
		: BView(frame, "counted", B_FOLLOW_NONE, B_WILL_DRAW),
		  fDeleted(deleted)
	{
	}
	~CountedView() override { (*fDeleted)++; }

private:
	int* fDeleted;
};

bool
IsPanel(rgb_color c)
{
	// An exact match: a pixel even one level off this grey counts as something drawn.
	return c == make_color(216, 216, 216);
}

} // namespace

TEST(BoxTest, LabelViewSitsInTheTopBorderAndGoesWithTheBox)
{
	// Declared outside the block because the box dies at its closing brace, and the count is read
	// after that.
	int deleted = 0;
	{
		BBox box(BRect(5, 5, 330, 135), "EditView");
		CountedView* label = new CountedView(BRect(0, 0, 40, 20), &deleted);
		ASSERT_EQ(box.SetLabel(label), B_OK);
		EXPECT_EQ(box.LabelView(), label);
		EXPECT_EQ(label->Parent(), &box);
		// The view was made at 0, 0, so it is SetLabel() that moves it 10 to the right, in the
		// box's own coordinates.
		EXPECT_EQ(label->Frame().LeftTop(), BPoint(10, 0));
		EXPECT_EQ(box.Label(), nullptr);

		// A new label view replaces and deletes the old one; so does text.
		CountedView* second = new CountedView(BRect(0, 0, 40, 20), &deleted);
		box.SetLabel(second);
		EXPECT_EQ(deleted, 1);
		box.SetLabel("Drop App or Script here");
		EXPECT_EQ(deleted, 2);
		EXPECT_EQ(box.LabelView(), nullptr);
		EXPECT_STREQ(box.Label(), "Drop App or Script here");

		// Left in place on purpose: the box's destructor has to take the count from 2 to 3.
		box.SetLabel(new CountedView(BRect(0, 0, 40, 20), &deleted));
	}
	EXPECT_EQ(deleted, 3) << "the box deletes its label view";
}

TEST(BoxTest, LabelCheckBoxIsWidenedToShowItsWholeLabel)
{
	BBox box(BRect(5, 5, 330, 135), "EditView");
	float textWidth = box.StringWidth("Open in Terminal");
	// As narrow as a dialog might make it: the label plus 10.
	BCheckBox* check =
		new BCheckBox(BRect(0, 0, 113, 20), "Open in Terminal", "Open in Terminal", NULL);
	float wanted = 0;
	check->GetPreferredSize(&wanted, NULL);
	ASSERT_GT(wanted, 113) << "the sample must be too narrow to begin with";
	box.SetLabel(check);
	EXPECT_GE(check->Bounds().Width(), wanted);
	EXPECT_EQ(check->Bounds().Height(), 20);
	EXPECT_GT(textWidth, 0);
}

TEST(BoxTest, BorderIsDrawnInsideTheFrameOnly)
{
	BWindow* window = new BWindow(BRect(100, 100, 299, 199), "box", B_TITLED_WINDOW, 0);
	BBox* plain =
		new BBox(BRect(20, 20, 80, 80), "plain", B_FOLLOW_NONE, B_WILL_DRAW, B_PLAIN_BORDER);
	BBox* fancy = new BBox(BRect(100, 20, 160, 80), "fancy");
	BBox* none = new BBox(BRect(170, 20, 190, 80), "none", B_FOLLOW_NONE, B_WILL_DRAW, B_NO_BORDER);
	window->AddChild(plain);
	window->AddChild(fancy);
	window->AddChild(none);
	WindowHarness harness(window);
	ASSERT_TRUE(harness.Show());

	// Points are in window coordinates and a BRect includes its right and bottom edges: the plain
	// box from 20 to 80 has border at 20 and 80, none at 19 and 81. The fancy box is probed at
	// both 100 and 101, as its left border is two pixels thick.
	struct Probe {
		int x, y;
		bool border;
	} probes[] = {
		{19, 50, false},
		{20, 50, true},
		{80, 50, true},
		{81, 50, false},
		{50, 19, false},
		{50, 20, true},
		{50, 80, true},
		{50, 81, false},
		{50, 50, false},
		{99, 50, false},
		{100, 50, true},
		{101, 50, true},
		{160, 50, true},
		{161, 50, false},
		{130, 50, false},
		{170, 50, false},
		{190, 50, false},
		{180, 20, false},
	};
	for (const Probe& probe : probes) {
		EXPECT_EQ(!IsPanel(harness.Pixel(probe.x, probe.y)), probe.border)
			<< "at " << probe.x << ", " << probe.y;
	}
	harness.Quit();
}

TEST(BoxTest, TextLabelInterruptsTheTopBorder)
{
	BWindow* window = new BWindow(BRect(100, 100, 399, 199), "box", B_TITLED_WINDOW, 0);
	BBox* box = new BBox(BRect(5, 5, 290, 90), "Dropbox");
	box->SetLabel("Drop App or Script here");
	window->AddChild(box);
	WindowHarness harness(window);
	ASSERT_TRUE(harness.Show());

	window->Lock();
	font_height fh;
	box->GetFontHeight(&fh);
	float labelWidth = box->StringWidth("Drop App or Script here");
	window->Unlock();
	// The border's row is half the font's height below the box's top at 5. A font 15 high gives
	// 7.5, cut to 5 + 7 = 12.
	int borderY = 5 + (int)(std::ceil(fh.ascent + fh.descent) / 2);
	// Left of the label and right of it the border runs; behind the label
	// there is only text on the box's background.
	EXPECT_FALSE(IsPanel(harness.Pixel(5 + 5, borderY)));
	EXPECT_FALSE(IsPanel(harness.Pixel(5 + 10 + (int)labelWidth + 10, borderY)));
	int inkBehindLabel = 0;
	for (int x = 5 + 10; x < 5 + 10 + (int)labelWidth; x++) {
		rgb_color c = harness.Pixel(x, borderY);
		// Only dark pixels count as ink. Letters cross this row just at their strokes, whereas an
		// unbroken dark line would fill every column and fail the upper limit below.
		if (c.red < 60)
			inkBehindLabel++;
	}
	EXPECT_GT(inkBehindLabel, 0) << "the label's letters cross the border's row";
	EXPECT_LT(inkBehindLabel, labelWidth / 2) << "but the border line itself does not";
	harness.Quit();
}
