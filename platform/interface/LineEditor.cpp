/*
 * Edits one line of text through a caret and an anchor, which are equal when nothing is selected.
 * Movement goes through SetCaret or Select, which clamp offsets to the text; edits change the text
 * and then leave both ends at the place of the edit. Steps by character rely on Utf8, and steps by
 * word build on those with _ClassAt. Nothing here notifies anyone, so callers act on the returned
 * flags.
 */
#include "LineEditor.h"

#include "Utf8.h"


LineEditor::LineEditor()
	: fCaret(0),
	  fAnchor(0)
{
}


void
LineEditor::SetText(const std::string& text)
{
	fText = text;
	fCaret = fAnchor = (int32)fText.size();
}


std::string
LineEditor::SelectedText() const
{
	return fText.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}


void
LineEditor::SetCaret(int32 offset, bool extend)
{
	// Only the range is enforced here. An offset inside a multi-byte character is kept as it is,
	// so callers pass character boundaries.
	fCaret = _Clamp(offset);
	if (!extend)
		fAnchor = fCaret;
}


void
LineEditor::Select(int32 start, int32 end)
{
	fAnchor = _Clamp(start);
	fCaret = _Clamp(end);
}


void
LineEditor::SelectAll()
{
	Select(0, (int32)fText.size());
}


void
LineEditor::MoveLeft(bool extend)
{
	// Without extend, a selection collapses to its left edge rather than moving one character from
	// the caret: with 2 to 5 selected, the caret goes to 2 whichever end it was at.
	if (HasSelection() && !extend)
		SetCaret(SelectionStart(), false);
	else
		SetCaret(PreviousCharacter(fCaret), extend);
}


void
LineEditor::MoveRight(bool extend)
{
	if (HasSelection() && !extend)
		SetCaret(SelectionEnd(), false);
	else
		SetCaret(NextCharacter(fCaret), extend);
}


void
LineEditor::MoveHome(bool extend)
{
	SetCaret(0, extend);
}


void
LineEditor::MoveEnd(bool extend)
{
	SetCaret((int32)fText.size(), extend);
}


void
LineEditor::MoveWordLeft(bool extend)
{
	SetCaret(PreviousWordStart(fCaret), extend);
}


void
LineEditor::MoveWordRight(bool extend)
{
	SetCaret(NextWordEnd(fCaret), extend);
}


void
LineEditor::SelectWordAt(int32 offset)
{
	int32 start = 0;
	int32 end = 0;
	GetWordAt(offset, &start, &end);
	Select(start, end);
}


void
LineEditor::GetWordAt(int32 offset, int32* start, int32* end) const
{
	offset = _Clamp(offset);
	int32 size = (int32)fText.size();
	// At the end of the text there is no character to classify, so the last one is used. In an
	// empty text the offset stays 0 and the next test returns an empty range.
	if (offset == size)
		offset = PreviousCharacter(offset);
	if (offset >= size) {
		*start = *end = size;
		return;
	}
	// Grows both ways while the class stays the same. In "foo, bar", offset 3 gives 3 to 4, the
	// comma alone, and offset 8 gives 5 to 8.
	int kind = _ClassAt(offset);
	int32 from = offset;
	while (from > 0) {
		int32 previous = PreviousCharacter(from);
		if (_ClassAt(previous) != kind)
			break;
		from = previous;
	}
	int32 to = NextCharacter(offset);
	while (to < size && _ClassAt(to) == kind)
		to = NextCharacter(to);
	*start = from;
	*end = to;
}


bool
LineEditor::Insert(const std::string& text)
{
	// Copied before the deletion, so that a reference to this editor's own text still yields the
	// old contents.
	std::string line = OneLine(text);
	// Has to come before the insertion, since it moves the caret to the start of the gap. With
	// "ell" selected in "hello", inserting "XY" gives "hXYo" and caret 3. If nothing printable is
	// left to insert, the selection is still removed and that counts as a change.
	bool changed = DeleteSelection();
	if (line.empty())
		return changed;
	fText.insert(fCaret, line);
	fCaret += (int32)line.size();
	fAnchor = fCaret;
	return true;
}


bool
LineEditor::Backspace()
{
	if (HasSelection())
		return DeleteSelection();
	if (fCaret == 0)
		return false;
	int32 start = PreviousCharacter(fCaret);
	fText.erase(start, fCaret - start);
	fCaret = fAnchor = start;
	return true;
}


bool
LineEditor::Delete()
{
	if (HasSelection())
		return DeleteSelection();
	if (fCaret >= (int32)fText.size())
		return false;
	int32 end = NextCharacter(fCaret);
	// The caret stays where it is, and the anchor already equals it because there was no
	// selection.
	fText.erase(fCaret, end - fCaret);
	return true;
}


bool
LineEditor::DeleteSelection()
{
	if (!HasSelection())
		return false;
	int32 start = SelectionStart();
	fText.erase(start, SelectionEnd() - start);
	fCaret = fAnchor = start;
	return true;
}


bool
LineEditor::DeleteWordBackward()
{
	if (HasSelection())
		return DeleteSelection();
	int32 start = PreviousWordStart(fCaret);
	// No word start lies before the caret only when the caret is at 0; leading spaces or
	// punctuation alone are removed back to 0.
	if (start == fCaret)
		return false;
	fText.erase(start, fCaret - start);
	fCaret = fAnchor = start;
	return true;
}


bool
LineEditor::DeleteWordForward()
{
	if (HasSelection())
		return DeleteSelection();
	int32 end = NextWordEnd(fCaret);
	if (end == fCaret)
		return false;
	fText.erase(fCaret, end - fCaret);
	fAnchor = fCaret;
	return true;
}


int32
LineEditor::PreviousWordStart(int32 offset) const
{
	offset = _Clamp(offset);
	// Over the spaces and punctuation before the word, then the word.
	while (offset > 0 && _ClassAt(PreviousCharacter(offset)) != 2)
		offset = PreviousCharacter(offset);
	// In "foo, bar", offset 8 goes to 5, and from there to 0, past the space and the comma.
	while (offset > 0 && _ClassAt(PreviousCharacter(offset)) == 2)
		offset = PreviousCharacter(offset);
	return offset;
}


int32
LineEditor::NextWordEnd(int32 offset) const
{
	offset = _Clamp(offset);
	int32 size = (int32)fText.size();
	// The mirror of PreviousWordStart: separators first, then the word, so in "foo, bar" offset 3
	// goes to 8.
	while (offset < size && _ClassAt(offset) != 2)
		offset = NextCharacter(offset);
	while (offset < size && _ClassAt(offset) == 2)
		offset = NextCharacter(offset);
	return offset;
}


int32
LineEditor::PreviousCharacter(int32 offset) const
{
	offset = _Clamp(offset);
	if (offset == 0)
		return 0;
	return (int32)Utf8::Previous(fText.data(), (size_t)offset);
}


int32
LineEditor::NextCharacter(int32 offset) const
{
	offset = _Clamp(offset);
	int32 size = (int32)fText.size();
	if (offset >= size)
		return size;
	return offset + (int32)Utf8::Length(fText.data() + offset, (size_t)(size - offset));
}


std::string
LineEditor::OneLine(const std::string& text)
{
	std::string line;
	line.reserve(text.size());
	for (size_t i = 0; i < text.size(); i++) {
		unsigned char c = (unsigned char)text[i];
		// The carriage return of a CR LF pair is skipped and its line feed then adds the space, so
		// "a\r\nb" becomes "a b" with one space, not two.
		if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
			continue;
		if (c == '\n' || c == '\r' || c == '\t')
			line += ' ';
		else if (c >= 0x20 && c != 0x7F)
			line += (char)c;
	}
	return line;
}


int32
LineEditor::_Clamp(int32 offset) const
{
	if (offset < 0)
		return 0;
	if (offset > (int32)fText.size())
		return (int32)fText.size();
	return offset;
}


int
LineEditor::_ClassAt(int32 offset) const
{
	// Looks at a single byte, which is enough because every byte from 0x80 up has the same class.
	// Callers check that the offset is before the end of the text.
	unsigned char c = (unsigned char)fText[offset];
	if (c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')
		|| (c >= 'A' && c <= 'Z')) {
		return 2;
	}
	return c == ' ' || c == '\t' ? 0 : 1;
}
