// LineEditor: the text, caret and selection of a one-line text field,
// without any drawing. Offsets are byte offsets into the UTF-8 text and
// always fall on character boundaries; the caret moves by whole
// characters (a stray byte that is not valid UTF-8 counts as one).
// Words are runs of letters, digits and underscores; every byte of a
// character outside ASCII counts as a letter, so that words of any
// script hold together.
#ifndef LINE_EDITOR_H
#define LINE_EDITOR_H

#include <SupportDefs.h>

#include <string>

class LineEditor {
public:
	LineEditor();

	void SetText(const std::string& text);
	const std::string&
	Text() const
	{
		return fText;
	}

	int32
	Caret() const
	{
		return fCaret;
	}
	// The end of the selection that stays when the caret moves with Shift.
	int32
	Anchor() const
	{
		return fAnchor;
	}
	int32
	SelectionStart() const
	{
		return fCaret < fAnchor ? fCaret : fAnchor;
	}
	int32
	SelectionEnd() const
	{
		return fCaret < fAnchor ? fAnchor : fCaret;
	}
	bool
	HasSelection() const
	{
		return fCaret != fAnchor;
	}
	std::string SelectedText() const;

	// Moves the caret; with `extend` the other end of the selection stays.
	void SetCaret(int32 offset, bool extend);
	void Select(int32 start, int32 end);
	void SelectAll();
	void MoveLeft(bool extend);
	void MoveRight(bool extend);
	void MoveHome(bool extend);
	void MoveEnd(bool extend);
	// To the start of the word before the caret, or the end of the one
	// after it.
	void MoveWordLeft(bool extend);
	void MoveWordRight(bool extend);
	// Selects the word, the run of spaces or of punctuation that holds
	// the character starting at `offset` (the last one at the end).
	void SelectWordAt(int32 offset);
	// The bounds of what SelectWordAt selects.
	void GetWordAt(int32 offset, int32* start, int32* end) const;

	// Editing; each returns whether the text changed.
	bool Insert(const std::string& text);
	bool Backspace();
	bool Delete();
	bool DeleteSelection();
	// Removes the selection if there is one, else up to where
	// MoveWordLeft or MoveWordRight would go.
	bool DeleteWordBackward();
	bool DeleteWordForward();

	int32 PreviousCharacter(int32 offset) const;
	int32 NextCharacter(int32 offset) const;
	int32 PreviousWordStart(int32 offset) const;
	int32 NextWordEnd(int32 offset) const;

	// What typing or pasting may put into one line: control characters
	// are dropped, line breaks and tabs become spaces.
	static std::string OneLine(const std::string& text);

private:
	int32 _Clamp(int32 offset) const;
	// 0 for spaces, 1 for punctuation, 2 for word characters.
	int _ClassAt(int32 offset) const;

	std::string fText;
	int32 fCaret;
	int32 fAnchor;
};

#endif
