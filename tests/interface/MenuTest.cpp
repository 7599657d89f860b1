// Menus in a window as a user works them: a click on the bar opens the
// menu over the window, a click on an item sends its message to the
// window, Escape or a click outside closes it without a word, and the
// Command-key shortcut works with every menu closed. Subclassed items
// size and draw themselves where the menu says.
#include <Bitmap.h>
#include <Button.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Window.h>

#include "RecordingWindow.h"
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const uint32 kAbout = 0x5F414252; // '_ABR'
const uint32 kHelp = 0x68656C70;  // 'help'
const uint32 kClose = 0x636C6F73; // 'clos'

// An item that shows a coloured square of the given extent instead of its
// label, drawing into the menu that holds it as an icon item does.
class SquareItem : public BMenuItem {
public:
	SquareItem(BMenu* menu, float extent)
		: BMenuItem(menu),
		  fExtent(extent)
	{
	}

	BRect drawnAt;

protected:
	void
	GetContentSize(float* width, float* height) override
	{
		*width = fExtent;
		*height = fExtent;
	}
	void
	DrawContent() override
	{
		float w = 0;
		float h = 0;
		Menu()->GetPreferredSize(&w, &h);
		float dy = (h - fExtent) * 0.5 - 1;
		BRect where(0, 0, fExtent, fExtent);
		where.OffsetBy(8, dy);
		drawnAt = where;
		Menu()->SetHighColor(255, 0, 0);
		Menu()->FillRect(where);
	}

private:
	float fExtent;
};

struct Sample {
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 435, 259), "menus");
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 195, 20), "menubar");
	BMenu* menu = new BMenu("App");
	BMenuItem* about = new BMenuItem("About\xE2\x80\xA6", new BMessage(kAbout));
	BMenuItem* help = new BMenuItem("Help\xE2\x80\xA6", new BMessage(kHelp));
	BMenuItem* close = new BMenuItem("Close", new BMessage(kClose), 'W');
	BMenuItem* barItem;
	WindowHarness harness {window};

	explicit Sample(float squareExtent = 0)
	{
		menu->AddItem(about);
		menu->AddItem(help);
		menu->AddSeparatorItem();
		menu->AddItem(close);
		barItem = squareExtent > 0 ? new SquareItem(menu, squareExtent) : new BMenuItem(menu);
		bar->AddItem(barItem);
		window->AddChild(bar);
	}
	~Sample() { harness.Quit(); }
	void
	Locked(const std::function<void()>& action)
	{
		window->Lock();
		action();
		window->Unlock();
	}
	bool
	IsOpen()
	{
		bool open = false;
		Locked([&] { open = bar->IsMenuOpen(); });
		return open;
	}
	// The middle of an item of the open menu, in window coordinates.
	BPoint
	Middle(BMenuItem* item)
	{
		BPoint where;
		Locked([&] {
			BRect frame = item->Frame();
			where = item->Menu()->ConvertToScreen(
						BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2))
				- window->Frame().LeftTop();
		});
		return where;
	}
	BPoint
	BarItemMiddle()
	{
		return Middle(barItem);
	}
};

} // namespace

TEST(MenuTest, ItemsAndOwnership)
{
	Sample s;
	EXPECT_STREQ(s.barItem->Label(), "App") << "an item takes its submenu's name";
	EXPECT_EQ(s.barItem->Submenu(), s.menu);
	EXPECT_EQ(s.barItem->Menu(), s.bar);
	EXPECT_EQ(s.about->Menu(), s.menu);
	EXPECT_EQ(s.menu->CountItems(), 4);
	EXPECT_EQ(s.menu->ItemAt(1), s.help);
	EXPECT_NE(dynamic_cast<BSeparatorItem*>(s.menu->ItemAt(2)), nullptr);
	EXPECT_FALSE(s.menu->ItemAt(2)->IsEnabled());
	EXPECT_EQ(s.menu->ItemAt(4), nullptr);
	EXPECT_EQ(s.menu->Supermenu(), s.bar);
	uint32 modifiers = 0;
	EXPECT_EQ(s.close->Shortcut(&modifiers), 'W');
	EXPECT_EQ(modifiers, (uint32)B_COMMAND_KEY);
	EXPECT_EQ(s.bar->FindItem(kHelp), s.help);
}

TEST(MenuTest, ClickOpensTheMenuAndAnItemSendsItsMessageToTheWindow)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	EXPECT_FALSE(s.IsOpen());
	s.harness.Click(s.BarItemMiddle());
	ASSERT_TRUE(s.IsOpen());

	BPoint help = s.Middle(s.help);
	EXPECT_GT(help.y, 20) << "the menu opens below the bar";
	s.harness.SavePng(std::string(CINDRAL_BUILD_DIR) + "/tests/interface/MenuTest-open.png");
	s.harness.MoveMouse(help);
	s.harness.Click(help);
	s.harness.Sync();
	EXPECT_FALSE(s.IsOpen());
	EXPECT_EQ(s.window->Count(kHelp), 1u);
	EXPECT_EQ(s.window->Count(kAbout), 0u);
	std::vector<BMessage> sent = s.window->Received(kHelp);
	void* source = NULL;
	sent[0].FindPointer("source", &source);
	EXPECT_EQ(source, s.help);
}

TEST(MenuTest, PressOnTheBarDragAndReleaseOnAnItem)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.MouseDown(s.BarItemMiddle());
	ASSERT_TRUE(s.IsOpen());
	BPoint about = s.Middle(s.about);
	s.harness.MoveMouse(about);
	s.harness.MouseUp(about);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kAbout), 1u);
	EXPECT_FALSE(s.IsOpen());
}

TEST(MenuTest, EscapeClickOutsideAndSeparatorCloseOrDoNothing)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	// The open menu's left edge, on the window's background when closed.
	rgb_color closedPixel = s.harness.Pixel(0, 40);

	s.harness.Click(s.BarItemMiddle());
	ASSERT_TRUE(s.IsOpen());
	EXPECT_NE(s.harness.Pixel(0, 40), closedPixel) << "the open menu is drawn over the window";
	s.harness.PressKey(B_ESCAPE);
	EXPECT_FALSE(s.IsOpen());
	EXPECT_EQ(s.harness.Pixel(0, 40), closedPixel) << "and gone again";

	s.harness.Click(s.BarItemMiddle());
	s.harness.Click(BPoint(300, 140));
	EXPECT_FALSE(s.IsOpen());

	// The bar item again closes; a separator cannot be chosen.
	s.harness.Click(s.BarItemMiddle());
	s.harness.Click(s.BarItemMiddle());
	EXPECT_FALSE(s.IsOpen());
	s.harness.Click(s.BarItemMiddle());
	s.harness.Click(s.Middle(s.menu->ItemAt(2)));
	EXPECT_TRUE(s.IsOpen());
	s.harness.PressKey(B_ESCAPE);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kAbout) + s.window->Count(kHelp) + s.window->Count(kClose), 0u);
}

// A click into another program takes the keyboard from the window: the
// open menu closes, and nothing is chosen.
TEST(MenuTest, AMenuClosesWhenTheWindowLosesTheFocus)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.SetActive(true);
	s.harness.Click(s.BarItemMiddle());
	ASSERT_TRUE(s.IsOpen());
	s.harness.SetActive(false);
	EXPECT_FALSE(s.IsOpen());
	s.harness.SetActive(true);
	EXPECT_FALSE(s.IsOpen());
	EXPECT_EQ(s.window->Count(kAbout) + s.window->Count(kHelp) + s.window->Count(kClose), 0u);
}

TEST(MenuTest, KeyboardInAnOpenMenu)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(s.BarItemMiddle());
	// Down twice: About, then Help; Space chooses.
	s.harness.PressKey(B_DOWN_ARROW);
	s.harness.PressKey(B_DOWN_ARROW);
	s.harness.PressKey(' ');
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kHelp), 1u);
	EXPECT_FALSE(s.IsOpen());
}

TEST(MenuTest, EnterChoosesInAnOpenMenuEvenWithADefaultButton)
{
	Sample s;
	BButton* ok = new BButton(BRect(200, 100, 300, 125), "ok", "Ok", new BMessage(kAbout));
	s.Locked([&] {
		s.window->AddChild(ok);
		ok->MakeDefault(true);
	});
	ASSERT_TRUE(s.harness.Show());
	s.harness.Click(s.BarItemMiddle());
	s.harness.PressKey(B_DOWN_ARROW);
	s.harness.PressKey(B_DOWN_ARROW);
	s.harness.PressKey(B_ENTER);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kHelp), 1u);
	EXPECT_EQ(s.window->Count(kAbout), 0u) << "the default button kept still";
	EXPECT_FALSE(s.IsOpen());
	s.harness.PressKey(B_ENTER);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kAbout), 1u) << "closed again, Enter is the button's";
}

TEST(MenuTest, ShortcutWorksWithTheMenuClosed)
{
	Sample s;
	ASSERT_TRUE(s.harness.Show());
	s.harness.PressKey('w', B_COMMAND_KEY);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kClose), 1u);
	EXPECT_FALSE(s.IsOpen());

	// Without the Command key it is just a letter; a disabled item keeps still.
	s.harness.PressKey('w');
	s.Locked([&] { s.close->SetEnabled(false); });
	s.harness.PressKey('w', B_COMMAND_KEY);
	s.harness.PressKey('w', B_COMMAND_KEY | B_SHIFT_KEY);
	s.harness.Sync();
	EXPECT_EQ(s.window->Count(kClose), 1u);
}

TEST(MenuTest, BarHeightFollowsItsTallestItem)
{
	Sample plain;
	Sample icon(15);
	Sample big(31);
	float width = 0;
	float plainHeight = 0;
	float iconHeight = 0;
	float bigHeight = 0;
	font_height fh;
	plain.bar->GetFontHeight(&fh);
	plain.bar->GetPreferredSize(&width, &plainHeight);
	icon.bar->GetPreferredSize(&width, &iconHeight);
	big.bar->GetPreferredSize(&width, &bigHeight);
	EXPECT_EQ(plainHeight, std::ceil(fh.ascent + fh.descent) + 4);
	EXPECT_EQ(iconHeight, std::max(plainHeight, 19.0f));
	EXPECT_EQ(bigHeight, 35);

	// Attached with resize-to-fit, the bar spans the window at that height.
	ASSERT_TRUE(icon.harness.Show());
	BRect frame;
	icon.Locked([&] { frame = icon.bar->Frame(); });
	EXPECT_EQ(frame, BRect(0, 0, 335, iconHeight));
}

TEST(MenuTest, SubclassDrawsItsContentWhereTheMenuSays)
{
	Sample s(15);
	ASSERT_TRUE(s.harness.Show());
	float height = 0;
	s.Locked([&] { s.bar->GetPreferredSize(NULL, &height); });
	ASSERT_EQ(height, 19);
	SquareItem* item = static_cast<SquareItem*>(s.barItem);
	EXPECT_EQ(item->drawnAt, BRect(8, 1, 23, 16));
	rgb_color red = make_color(255, 0, 0);
	EXPECT_EQ(s.harness.Pixel(8, 1), red);
	EXPECT_EQ(s.harness.Pixel(23, 16), red);
	EXPECT_NE(s.harness.Pixel(7, 8), red);
	EXPECT_NE(s.harness.Pixel(24, 8), red);
	EXPECT_NE(s.harness.Pixel(15, 0), red);
	EXPECT_NE(s.harness.Pixel(15, 17), red);
}
