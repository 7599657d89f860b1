/*
 * Breaks an alert's text into lines that fit a given width and paints them beside the stripe and
 * icon. LayOutText() fills fLines and fLineHeight and Draw() only reads them, so the layout must
 * run before the first drawing and again when the width or font changes. With B_EMPTY_ALERT there
 * is no stripe, and the text starts at x 10 instead of 55.
 */
#include "AlertView.h"

#include "ControlLook.h"
#include "Utf8.h"

#include <cmath>

const float AlertView::kStripeWidth = 30;
const float AlertView::kTextLeft = 55;
const float AlertView::kMargin = 10;

namespace {

// Where a line of `text` from `start` must end to fit `width`: after the
// last space that fits, or inside a word too long for a line of its own.
size_t
LineEnd(BView* view, const std::string& text, size_t start, float width)
{
	size_t lastSpace = std::string::npos;
	size_t i = start;
	while (i < text.size()) {
		size_t next = i + Utf8::Length(text.data() + i, text.size() - i);
		if (view->StringWidth(text.c_str() + start, (int32)(next - start)) > width) {
			// The end returned is the space itself, so it stays off the line and the caller skips
			// it. Without a space the word is cut before the character that overflows; a first
			// character too wide by itself is taken anyway, so that LayOutText() moves on.
			if (lastSpace != std::string::npos)
				return lastSpace;
			return i > start ? i : next;
		}
		if (text[i] == ' ')
			lastSpace = i;
		i = next;
	}
	return text.size();
}

}


AlertView::AlertView(BRect frame, const std::string& text, alert_type type)
	: BView(frame, "_alert_view_", B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
	  fText(text),
	  fType(type),
	  fLineHeight(0)
{
	SetViewColor(ControlLook::PanelColor());
	SetLowColor(ControlLook::PanelColor());
}


void
AlertView::Draw(BRect)
{
	BRect bounds = Bounds();
	if (fType != B_EMPTY_ALERT) {
		ControlLook::DrawAlertStripe(this, BRect(0, 0, kStripeWidth - 1, bounds.bottom));
		ControlLook::DrawAlertIcon(this, BPoint(18, 6), fType);
	}
	font_height fh;
	GetFontHeight(&fh);
	float left = fType != B_EMPTY_ALERT ? kTextLeft : kMargin;
	float baseline = kMargin + std::ceil(fh.ascent);
	SetHighColor(ControlLook::TextColor());
	SetDrawingMode(B_OP_OVER);
	for (const std::string& line : fLines) {
		if (!line.empty())
			DrawString(line.c_str(), BPoint(left, baseline));
		baseline += fLineHeight;
	}
	SetDrawingMode(B_OP_COPY);
}


float
AlertView::LayOutText(float width)
{
	font_height fh;
	GetFontHeight(&fh);
	fLineHeight = std::ceil(fh.ascent + fh.descent + fh.leading);
	fLines.clear();
	size_t start = 0;
	// The <= gives a text ending in a newline its last empty line: "a\n" becomes "a" and "".
	while (start <= fText.size()) {
		size_t newline = fText.find('\n', start);
		std::string paragraph =
			fText.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
		size_t at = 0;
		// Runs at least once, so an empty paragraph still adds a line and keeps its height.
		do {
			size_t end = LineEnd(this, paragraph, at, width);
			fLines.push_back(paragraph.substr(at, end - at));
			at = end;
			while (at < paragraph.size() && paragraph[at] == ' ')
				at++;
		} while (at < paragraph.size());
		if (newline == std::string::npos)
			break;
		start = newline + 1;
	}
	return fLines.size() * fLineHeight;
}
