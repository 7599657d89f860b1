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
	std::vector<float> edges;
	for (int32 offset = 0;; offset = field->fEditor->NextCharacter(offset)) {
		// Widths from where the drawing starts, as the field draws them.
		edges.push_back(offset >= scroll ? origin + field->_WidthOf(scroll, offset)
										 : origin - field->_WidthOf(offset, scroll));
		if (offset >= (int32)text.size())
			break;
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
