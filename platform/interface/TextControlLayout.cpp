#include "TextControlPrivate.h"

#include "ControlLook.h"
#include "LineEditor.h"

namespace cindral {

std::vector<float>
TextControlInternals::CharacterEdges(const BTextControl* field)
{
	const std::string& text = field->fEditor->Text();
	float origin = field->_TextRect().left;
	int32 scroll = field->fScrollOffset;
	// What is drawn is measured as the field draws it, from where the
	// drawing starts. What is not lies outside the field, each character
	// by its own width from the last one drawn: measuring every piece of
	// a long text would cost the square of its length.
	const LineEditor* editor = field->fEditor;
	const int32 size = (int32)text.size();
	const float right = field->_TextRect().right + 1;
	std::vector<float> before;
	float x = origin;
	for (int32 offset = scroll; offset > 0;) {
		int32 previous = editor->PreviousCharacter(offset);
		x -= field->_WidthOf(previous, offset);
		before.push_back(x);
		offset = previous;
	}
	std::vector<float> edges(before.rbegin(), before.rend());
	bool drawn = true;
	for (int32 offset = scroll;; offset = editor->NextCharacter(offset)) {
		x = drawn ? origin + field->_WidthOf(scroll, offset) : x;
		edges.push_back(x);
		if (offset >= size)
			break;
		drawn = drawn && x <= right;
		if (!drawn)
			x += field->_WidthOf(offset, editor->NextCharacter(offset));
	}
	return edges;
}

BRect
TextControlInternals::TextLine(const BTextControl* field)
{
	return field->_TextLine();
}

rgb_color
TextControlInternals::TextColor(const BTextControl* field)
{
	return ControlLook::TextColor(field->IsEnabled());
}

rgb_color
TextControlInternals::BackgroundColor(const BTextControl* field)
{
	return ControlLook::DocumentColor(field->IsEnabled());
}

} // namespace cindral
