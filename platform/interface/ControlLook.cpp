/*
 * Paints the controls, menus and alert icons from plain lines and filled rectangles, with most
 * shades derived from a base colour by Shade() and Mix(). Frames are built from one-pixel rings,
 * each a step further in than the last, around a filled middle. The right and bottom edges of a
 * BRect belong to it, which explains the ones added and taken away in the coordinates. The drawing
 * methods do not restore the view's high colour, so a caller sets its own before drawing on.
 */
#include "ControlLook.h"

#include <View.h>

#include <algorithm>
#include <cmath>

namespace {

// A rectangle whose top and bottom are equal is still one pixel high, so this fills a single row.
void
HLine(BView* view, float left, float right, float y)
{
	view->FillRect(BRect(left, y, right, y));
}


void
VLine(BView* view, float x, float top, float bottom)
{
	view->FillRect(BRect(x, top, x, bottom));
}

}


rgb_color
ControlLook::PanelColor()
{
	return ui_color(B_PANEL_BACKGROUND_COLOR);
}


void
ControlLook::UseParentBackground(BView* view)
{
	// The colour is read once, so a parent that changes its colour later needs another call.
	rgb_color background = view->Parent() != NULL ? view->Parent()->ViewColor() : PanelColor();
	view->SetViewColor(background);
	view->SetLowColor(background);
}


rgb_color
ControlLook::MenuColor()
{
	return ui_color(B_MENU_BACKGROUND_COLOR);
}


rgb_color
ControlLook::TextColor(bool enabled)
{
	return enabled ? make_color(0, 0, 0) : Mix(make_color(0, 0, 0), PanelColor(), 0.55f);
}


rgb_color
ControlLook::DocumentColor(bool enabled)
{
	return enabled ? make_color(255, 255, 255) : Mix(make_color(255, 255, 255), PanelColor(), 0.5f);
}


rgb_color
ControlLook::NavigationColor()
{
	return ui_color(B_KEYBOARD_NAVIGATION_COLOR);
}


rgb_color
ControlLook::Mix(rgb_color a, rgb_color b, float amountOfB)
{
	// The difference is taken as a signed int, so mixing downwards works: 200 with 100 at 0.25
	// gives 175. The amount must lie between 0 and 1, as the result is not clamped.
	auto mix = [amountOfB](
				   uint8 x, uint8 y) { return (uint8)std::lround(x + (y - x) * amountOfB); };
	return make_color(
		mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha));
}


rgb_color
ControlLook::Shade(rgb_color c, float factor)
{
	// Brightening can pass the top of the range: 240 at 1.15 is 276 and is held at 255. The limits
	// are long because std::clamp needs the type that lround returns.
	auto shade = [factor](uint8 x) { return (uint8)std::clamp(std::lround(x * factor), 0L, 255L); };
	return make_color(shade(c.red), shade(c.green), shade(c.blue), c.alpha);
}


void
ControlLook::DrawBevel(BView* view, BRect rect, rgb_color light, rgb_color dark)
{
	view->SetHighColor(light);
	HLine(view, rect.left, rect.right, rect.top);
	VLine(view, rect.left, rect.top, rect.bottom);
	view->SetHighColor(dark);
	// The dark lines start one pixel in, which leaves the bottom left and top right corners light;
	// the bottom right one is dark.
	HLine(view, rect.left + 1, rect.right, rect.bottom);
	VLine(view, rect.right, rect.top + 1, rect.bottom);
}


void
ControlLook::DrawBorder(BView* view, BRect rect, border_style border, rgb_color base)
{
	switch (border) {
		case B_NO_BORDER:
			return;
		case B_PLAIN_BORDER:
			// Light above and left with dark below and right looks raised; the two swapped look
			// sunken.
			DrawBevel(view, rect, Shade(base, 1.15f), Shade(base, 0.7f));
			return;
		case B_FANCY_BORDER:
			// An etched groove: a sunken line with a raised one inside it.
			DrawBevel(view, rect, Shade(base, 0.7f), Shade(base, 1.15f));
			DrawBevel(view, rect.InsetByCopy(1, 1), Shade(base, 1.15f), Shade(base, 0.7f));
			return;
	}
}


void
ControlLook::DrawButton(BView* view, BRect frame, rgb_color base, uint32 flags)
{
	bool enabled = (flags & kEnabled) != 0;
	bool pressed = (flags & kPressed) != 0;
	BRect r = frame;
	// The default mark is three rings around the button: a dark line, a softer one and one in the
	// base colour. The button itself then shrinks to make room for them within the same frame.
	if (flags & kDefault) {
		view->SetHighColor(enabled ? Shade(base, 0.45f) : Shade(base, 0.75f));
		view->StrokeRect(r);
		view->SetHighColor(Shade(base, 0.85f));
		view->StrokeRect(r.InsetByCopy(1, 1));
		view->SetHighColor(base);
		view->StrokeRect(r.InsetByCopy(2, 2));
		r.InsetBy(DefaultButtonInset(), DefaultButtonInset());
	}
	view->SetHighColor(enabled ? Shade(base, 0.55f) : Shade(base, 0.8f));
	view->StrokeRect(r);
	r.InsetBy(1, 1);
	rgb_color face = pressed ? Shade(base, 0.82f) : Shade(base, 1.05f);
	// Disabled wins over pressed for the face, while the bevel below still follows the pressed
	// flag.
	if (!enabled)
		face = Mix(base, make_color(255, 255, 255), 0.25f);
	// A pressed button has its darker edge at the top left, so it seems to sink in.
	if (pressed)
		DrawBevel(view, r, Shade(base, 0.65f), Shade(base, 0.9f));
	else
		DrawBevel(view, r, make_color(255, 255, 255), Shade(base, 0.75f));
	view->SetHighColor(face);
	view->FillRect(r.InsetByCopy(1, 1));
}


void
ControlLook::DrawCheckBox(BView* view, BRect box, rgb_color base, uint32 flags)
{
	bool enabled = (flags & kEnabled) != 0;
	// Two nested bevels, both dark at the top left, make the box look sunken; each takes one pixel
	// from every side.
	DrawBevel(view, box, Shade(base, enabled ? 0.6f : 0.8f), make_color(255, 255, 255));
	BRect inner = box.InsetByCopy(1, 1);
	DrawBevel(view, inner, Shade(base, enabled ? 0.35f : 0.7f), base);
	inner.InsetBy(1, 1);
	// While the button is held the box is filled with a shade of the base, and the check mark is
	// still drawn on top when the box is on.
	rgb_color fill = (flags & kPressed) ? Shade(base, 0.9f) : DocumentColor(enabled);
	view->SetHighColor(fill);
	view->FillRect(inner);
	if (!(flags & kActivated))
		return;

	// A check mark two pixels thick: down to the lower third, then up to
	// the top right corner.
	view->SetHighColor(enabled ? make_color(0, 0, 0) : Shade(base, 0.6f));
	// Each step of the mark is a square of two by two pixels. In an inner box from 0 to 8 both
	// ways, the short stroke goes from (1, 3) down to (3, 5), and the long one from there up to
	// (7, 1).
	float x0 = inner.left + 1;
	float y0 = inner.top + inner.Height() * 0.5f - 1;
	int shortLeg = (int)(inner.Width() * 0.3f);
	for (int i = 0; i <= shortLeg; i++)
		view->FillRect(BRect(x0 + i, y0 + i, x0 + i + 1, y0 + i + 1));
	float xm = x0 + shortLeg;
	float ym = y0 + shortLeg;
	// The smaller of the room to the right and the room above, so the long stroke stays inside the
	// box when it is not square.
	int longLeg = (int)std::min(inner.right - 1 - xm, ym - (inner.top + 1));
	for (int i = 0; i <= longLeg; i++)
		view->FillRect(BRect(xm + i, ym - i, xm + i + 1, ym - i + 1));
}


void
ControlLook::DrawTextField(BView* view, BRect frame, rgb_color base, uint32 flags)
{
	bool enabled = (flags & kEnabled) != 0;
	// The focus colour replaces only the outer ring, so the field inside keeps its place and size
	// when focus comes or goes.
	if (flags & kFocused) {
		view->SetHighColor(NavigationColor());
		view->StrokeRect(frame);
	} else {
		DrawBevel(view, frame, Shade(base, enabled ? 0.6f : 0.8f), make_color(255, 255, 255));
	}
	BRect inner = frame.InsetByCopy(1, 1);
	DrawBevel(view, inner, Shade(base, enabled ? 0.35f : 0.75f), base);
	view->SetHighColor(DocumentColor(enabled));
	view->FillRect(inner.InsetByCopy(1, 1));
}


void
ControlLook::DrawMenuBarBackground(BView* view, BRect bounds)
{
	rgb_color base = MenuColor();
	view->SetHighColor(base);
	view->FillRect(bounds);
	// Drawn after the fill, which covers the same outermost pixels and would wipe it out.
	DrawBevel(view, bounds, make_color(255, 255, 255), Shade(base, 0.6f));
}


void
ControlLook::DrawMenuBackground(BView* view, BRect bounds)
{
	rgb_color base = MenuColor();
	view->SetHighColor(base);
	// The fill leaves out the outermost ring, which the dark outline takes; the bevel then goes
	// over the edge of the fill.
	view->FillRect(bounds.InsetByCopy(1, 1));
	view->SetHighColor(Shade(base, 0.45f));
	view->StrokeRect(bounds);
	DrawBevel(view, bounds.InsetByCopy(1, 1), make_color(255, 255, 255), Shade(base, 0.8f));
}


rgb_color
ControlLook::MenuSelectionColor()
{
	return ui_color(B_MENU_SELECTION_BACKGROUND_COLOR);
}


void
ControlLook::DrawMenuItemHighlight(BView* view, BRect frame)
{
	view->SetHighColor(MenuSelectionColor());
	view->FillRect(frame);
}


rgb_color
ControlLook::MenuItemTextColor(bool enabled, bool highlighted)
{
	// A disabled item gets the same grey whether highlighted or not.
	if (!enabled)
		return Mix(make_color(0, 0, 0), MenuColor(), 0.55f);
	return ui_color(highlighted ? B_MENU_SELECTED_ITEM_TEXT_COLOR : B_MENU_ITEM_TEXT_COLOR);
}


void
ControlLook::DrawSeparator(BView* view, BRect frame)
{
	// Rounded down to a whole row. A frame with top 0 and height 9 gets its dark line in row 4 and
	// the white one in row 5, which reads as a groove.
	float y = std::floor(frame.top + frame.Height() / 2);
	view->SetHighColor(Shade(MenuColor(), 0.65f));
	HLine(view, frame.left + 1, frame.right - 1, y);
	view->SetHighColor(make_color(255, 255, 255));
	HLine(view, frame.left + 1, frame.right - 1, y + 1);
}


void
ControlLook::DrawSubmenuArrow(BView* view, BRect frame, rgb_color color)
{
	view->SetHighColor(color);
	float x = frame.right - 10;
	float cy = std::floor(frame.top + frame.Height() / 2);
	// Four columns, 7, 5, 3 and 1 pixels high, form a triangle that points right.
	for (int i = 0; i < 4; i++)
		VLine(view, x + i, cy - 3 + i, cy + 3 - i);
}


void
ControlLook::DrawFocusLine(BView* view, float left, float right, float baseline)
{
	view->SetHighColor(NavigationColor());
	HLine(view, left, right, baseline + 2);
}


void
ControlLook::FillDisc(BView* view, BPoint center, float radius, rgb_color color)
{
	view->SetHighColor(color);
	for (float dy = -radius; dy <= radius; dy += 1) {
		// Half the width of this row by Pythagoras. The 0.35 rounds up values just short of a
		// whole pixel: at radius 15, eight rows from the centre, 12.69 becomes 13 and not 12.
		float half = std::floor(std::sqrt(radius * radius - dy * dy) + 0.35f);
		view->FillRect(BRect(center.x - half, center.y + dy, center.x + half, center.y + dy));
	}
}


void
ControlLook::DrawAlertIcon(BView* view, BPoint lt, alert_type type)
{
	// With this centre a disc of radius 15 spans 31 pixels, from 0 to 30, to the right of and
	// below the given corner.
	BPoint center(lt.x + 15, lt.y + 15);
	rgb_color white = make_color(255, 255, 255);
	switch (type) {
		case B_EMPTY_ALERT:
			return;
		case B_INFO_ALERT:
			// The black disc goes first; the coloured one, a pixel smaller, leaves it showing as
			// an outline. The other discs below work the same way.
			FillDisc(view, center, 15, make_color(0, 0, 0));
			FillDisc(view, center, 14, make_color(40, 90, 200));
			view->SetHighColor(white);
			// The letter i from four bars: the dot, the stem, and the short strokes at its top and
			// foot.
			view->FillRect(BRect(lt.x + 13, lt.y + 6, lt.x + 17, lt.y + 10));
			view->FillRect(BRect(lt.x + 13, lt.y + 13, lt.x + 17, lt.y + 24));
			view->FillRect(BRect(lt.x + 11, lt.y + 13, lt.x + 17, lt.y + 14));
			view->FillRect(BRect(lt.x + 11, lt.y + 24, lt.x + 19, lt.y + 25));
			return;
		case B_IDEA_ALERT:
			FillDisc(view, BPoint(center.x, lt.y + 12), 12, make_color(0, 0, 0));
			FillDisc(view, BPoint(center.x, lt.y + 12), 11, make_color(255, 220, 40));
			view->SetHighColor(make_color(255, 250, 200));
			view->FillRect(BRect(lt.x + 9, lt.y + 6, lt.x + 12, lt.y + 10));
			view->SetHighColor(make_color(0, 0, 0));
			// The base of the bulb, drawn over the lower edge of the disc, with two grey lines
			// across it.
			view->FillRect(BRect(lt.x + 10, lt.y + 22, lt.x + 20, lt.y + 30));
			view->SetHighColor(make_color(160, 160, 160));
			view->FillRect(BRect(lt.x + 11, lt.y + 23, lt.x + 19, lt.y + 24));
			view->FillRect(BRect(lt.x + 11, lt.y + 26, lt.x + 19, lt.y + 27));
			return;
		case B_WARNING_ALERT:
			for (int row = 0; row < 30; row++) {
				// The triangle widens by half a pixel on each side per row, from its tip to 14.5
				// at the last row.
				float half = row * 0.5f;
				view->SetHighColor(make_color(0, 0, 0));
				view->FillRect(BRect(
					center.x - half - 1, lt.y + 1 + row, center.x + half + 1, lt.y + 1 + row));
				// The first two rows and the last stay black, which closes the outline at the tip
				// and along the bottom; in between the yellow stops short of both sides.
				if (row > 1 && row < 29) {
					view->SetHighColor(make_color(255, 210, 0));
					view->FillRect(BRect(
						center.x - half + 1, lt.y + 1 + row, center.x + half - 1, lt.y + 1 + row));
				}
			}
			view->SetHighColor(make_color(0, 0, 0));
			view->FillRect(BRect(lt.x + 14, lt.y + 10, lt.x + 16, lt.y + 21));
			view->FillRect(BRect(lt.x + 14, lt.y + 24, lt.x + 16, lt.y + 26));
			return;
		case B_STOP_ALERT:
			FillDisc(view, center, 15, make_color(0, 0, 0));
			FillDisc(view, center, 14, make_color(210, 30, 30));
			view->SetHighColor(white);
			view->FillRect(BRect(lt.x + 7, lt.y + 13, lt.x + 23, lt.y + 17));
			return;
	}
}


void
ControlLook::DrawAlertStripe(BView* view, BRect stripe)
{
	view->SetHighColor(Shade(PanelColor(), 0.88f));
	view->FillRect(stripe);
}


float
ControlLook::CenteredBaseline(BView* view, BRect rect)
{
	font_height fh;
	view->GetFontHeight(&fh);
	// Rounded up to whole pixels so that the text lands on the pixel grid. In 20 rows from top 0,
	// an ascent of 11.2 and a descent of 2.9 make a line of 15; (20 - 15) / 2 rounds down to 2,
	// and adding the ascent rounded up to 12 puts the baseline at 14.
	float lineHeight = std::ceil(fh.ascent + fh.descent);
	return rect.top + std::floor((rect.Height() + 1 - lineHeight) / 2) + std::ceil(fh.ascent);
}
