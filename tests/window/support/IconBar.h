// A menu bar like the main window's, in a window on the headless display,
// with one item in it; and an icon item whose content size a test can ask.
#ifndef ICON_BAR_H
#define ICON_BAR_H

#include "IconMenu.h"

#include <MenuBar.h>
#include <Window.h>

#include "HeadlessBackend.h"
#include "WindowHarness.h"

#include <vector>

class ProbedIconMenu : public IconMenu {
public:
	using IconMenu::IconMenu;

	BPoint
	ContentSize()
	{
		float width = -1;
		float height = -1;
		GetContentSize(&width, &height);
		return BPoint(width, height);
	}
};

class PlainItem : public BMenuItem {
public:
	using BMenuItem::BMenuItem;

	BPoint
	ContentSize()
	{
		float width = -1;
		float height = -1;
		GetContentSize(&width, &height);
		return BPoint(width, height);
	}
};

// A window with the main window's menu bar holding one item.
struct BarWindow {
	BWindow* window = new BWindow(BRect(100, 100, 435, 200), "icon", B_TITLED_WINDOW, 0);
	BMenuBar* bar = new BMenuBar(
		BRect(0, 0, 195, 20), "menubar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
	WindowHarness harness {window};

	explicit BarWindow(BMenuItem* item)
	{
		bar->AddItem(item);
		window->AddChild(bar);
		harness.Show();
	}
	~BarWindow() { harness.Quit(); }

	float
	PreferredHeight()
	{
		float width = 0;
		float height = 0;
		window->Lock();
		bar->GetPreferredSize(&width, &height);
		window->Unlock();
		return height;
	}
	std::vector<uint32>
	Shot() const
	{
		return harness.Display()->LastFrame().pixels;
	}
};

#endif
