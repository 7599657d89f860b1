// What the kit reads of a text field beyond its API: where it draws its
// characters, for a screen reader's and a magnifier's questions.
#ifndef CINDRAL_TEXT_CONTROL_PRIVATE_H
#define CINDRAL_TEXT_CONTROL_PRIVATE_H

#include <TextControl.h>

#include <vector>

namespace cindral {

struct TextControlInternals {
	// The left edge of each character of the text and, last, the right edge
	// of the last one, in the field's coordinates: one more than the
	// characters. Those drawn are where the field draws them; those
	// scrolled out lie outside the field, each by its own width.
	static std::vector<float> CharacterEdges(const BTextControl* field);
	// The line the text, its caret and its selection are drawn on.
	static BRect TextLine(const BTextControl* field);
	// The text's colour and the colour behind it, as drawn now.
	static rgb_color TextColor(const BTextControl* field);
	static rgb_color BackgroundColor(const BTextControl* field);
};

} // namespace cindral

#endif
