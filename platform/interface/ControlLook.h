// ControlLook: the one place that knows how the kit's controls look.
// Boxes, buttons, check boxes, text fields, menus and alerts all draw
// their frames, faces and marks through it, so the look stays consistent
// and can change in one file.
#ifndef CONTROL_LOOK_H
#define CONTROL_LOOK_H

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BView;

class ControlLook {
public:
	enum {
		kEnabled = 0x01,
		kPressed = 0x02,
		kDefault = 0x04,
		kFocused = 0x08,
		kActivated = 0x10,
	};

	static rgb_color PanelColor();
	// Controls and boxes sit on their parent's background (the panel's
	// without a parent), as view and low colour.
	static void UseParentBackground(BView* view);
	static rgb_color MenuColor();
	static rgb_color MenuSelectionColor();
	static rgb_color TextColor(bool enabled = true);
	static rgb_color DocumentColor(bool enabled = true);
	static rgb_color NavigationColor();
	static rgb_color Mix(rgb_color a, rgb_color b, float amountOfB);
	static rgb_color Shade(rgb_color c, float factor);

	// Top and left edges in `light`, bottom and right in `dark`.
	static void DrawBevel(BView* view, BRect rect, rgb_color light, rgb_color dark);
	static void DrawBorder(BView* view, BRect rect, border_style border, rgb_color base);
	static void DrawButton(BView* view, BRect frame, rgb_color base, uint32 flags);
	// The space a default button keeps for its outer ring.
	static float
	DefaultButtonInset()
	{
		return 3;
	}
	static void DrawCheckBox(BView* view, BRect box, rgb_color base, uint32 flags);
	static float
	CheckBoxSize()
	{
		return 12;
	}
	static void DrawTextField(BView* view, BRect frame, rgb_color base, uint32 flags);
	static void DrawMenuBarBackground(BView* view, BRect bounds);
	static void DrawMenuBackground(BView* view, BRect bounds);
	static void DrawMenuItemHighlight(BView* view, BRect frame);
	static rgb_color MenuItemTextColor(bool enabled, bool highlighted);
	static void DrawSeparator(BView* view, BRect frame);
	static void DrawSubmenuArrow(BView* view, BRect frame, rgb_color color);
	// The keyboard-focus mark: a line under a label.
	static void DrawFocusLine(BView* view, float left, float right, float baseline);
	// A solid disc made of row fills, for icons.
	static void FillDisc(BView* view, BPoint center, float radius, rgb_color color);
	static void DrawAlertIcon(BView* view, BPoint leftTop, alert_type type);
	// The strip of an alert behind its icon.
	static void DrawAlertStripe(BView* view, BRect stripe);

	// Baseline that centres a line of the view's font vertically in `rect`.
	static float CenteredBaseline(BView* view, BRect rect);
};

#endif
