// BMenuItem: one entry of a menu: a label with a message and an optional
// keyboard shortcut, or a submenu that opens from it. An item owns its
// message and its submenu. Subclasses change the look through
// GetContentSize and DrawContent, drawing into Menu().
#ifndef _MENU_ITEM_H
#define _MENU_ITEM_H

#include <Invoker.h>
#include <Rect.h>

#include <string>

class BMenu;
class MenuTracker;

class BMenuItem : public BInvoker {
public:
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	// The label is the submenu's name.
	BMenuItem(BMenu* submenu, BMessage* message = NULL);
	virtual ~BMenuItem();

	virtual void SetLabel(const char* label);
	const char*
	Label() const
	{
		return fLabel.c_str();
	}
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;
	virtual void SetMarked(bool marked);
	bool
	IsMarked() const
	{
		return fMarked;
	}
	// The Command key is always part of a shortcut; `modifiers` adds to it.
	virtual void SetShortcut(char shortcut, uint32 modifiers);
	char Shortcut(uint32* modifiers = NULL) const;

	BMenu*
	Submenu() const
	{
		return fSubmenu;
	}
	// The menu that holds the item.
	BMenu*
	Menu() const
	{
		return fMenu;
	}
	// In the coordinates of Menu().
	BRect
	Frame() const
	{
		return fFrame;
	}
	bool
	IsSelected() const
	{
		return fSelected;
	}

	virtual status_t Invoke(BMessage* message = NULL);

protected:
	virtual void GetContentSize(float* width, float* height);
	virtual void DrawContent();
	virtual void Draw();
	virtual void Highlight(bool on);
	// Where the content starts, in the coordinates of Menu().
	BPoint ContentLocation() const;

	virtual BLooper* _DefaultLooper() const;

private:
	friend class BMenu;
	friend class BMenuBar;
	friend class MenuTracker;

	BMenuItem(const BMenuItem&) = delete;
	BMenuItem& operator=(const BMenuItem&) = delete;

	void
	_SetMenu(BMenu* menu)
	{
		fMenu = menu;
	}
	void
	_SetFrame(BRect frame)
	{
		fFrame = frame;
	}
	void _SetSelected(bool selected);
	void _DrawShortcut();
	bool _MatchesShortcut(uint32 key, uint32 modifiers) const;
	bool _IsSelectable() const;
	std::string _ShortcutLabel() const;

	std::string fLabel;
	BMenu* fSubmenu;
	BMenu* fMenu;
	BRect fFrame;
	char fShortcut;
	uint32 fModifiers;
	bool fEnabled;
	bool fMarked;
	bool fSelected;
};

// A line between groups of items; it cannot be chosen.
class BSeparatorItem : public BMenuItem {
public:
	BSeparatorItem();
	virtual ~BSeparatorItem();

	virtual void SetEnabled(bool enabled);

protected:
	virtual void GetContentSize(float* width, float* height);
	virtual void Draw();
};

#endif
