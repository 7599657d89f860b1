// What the user does to a text field: keys, the mouse (clicks by
// character, word and line, the middle click that pastes the primary
// selection, the right click that opens the edit menu), the clipboard,
// and undo. Every edit goes through _Changed, which records it for undo.
#include <TextControl.h>

#include "Clipboard.h"
#include "EditHistory.h"
#include "EditMenu.h"
#include "LineEditor.h"
#include "MenuTracker.h"
#include "WindowPrivate.h"

#include <AppDefs.h>
#include <Looper.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// How far the pointer must travel with the right button held before its
// release chooses from the menu, so that a plain click leaves it open.
const float kMenuDragDistance = 4;

// Shift+F10 and the Menu key open a field's menu, as in other programs.
bool
opens_menu(uint32 key, uint32 modifiers)
{
	if (key == cindral::DisplayEvent::kMenuKey)
		return true;
	return key == B_F10_KEY && (modifiers & (B_SHIFT_KEY | B_COMMAND_KEY)) == B_SHIFT_KEY;
}

}


void
BTextControl::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	uint32 buttons = (uint32)_CurrentInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
	if ((buttons & B_PRIMARY_MOUSE_BUTTON) == 0) {
		if ((buttons & B_TERTIARY_MOUSE_BUTTON) != 0)
			_PastePrimary(where);
		else if ((buttons & B_SECONDARY_MOUSE_BUTTON) != 0)
			_OpenMenu(where, true);
		return;
	}
	if (!IsFocus())
		MakeFocus(true);
	_ClickSelect(where, _CurrentInt32("clicks", 1));
	fDragging = true;
	fHistory->Break();
	_ScrollToCaret();
	Invalidate();
}


void
BTextControl::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (fMenuPressHeld && fMenu != NULL && fMenu->IsOpen()) {
		MenuTracker* tracker = fMenu->Tracker();
		tracker->MouseMoved(
			tracker->ConvertFromScreen(ConvertToScreen(where)), transit, dragMessage);
		return;
	}
	// The I-beam over the text of a field that takes typing, as everywhere.
	if (Window() != NULL) {
		bool overText = transit != B_EXITED_VIEW && transit != B_OUTSIDE_VIEW && IsEnabled()
			&& _TextRect().Contains(where);
		cindral::WindowInternals::SetCursor(Window(),
			overText ? cindral::DisplayWindow::kTextCursor : cindral::DisplayWindow::kArrowCursor);
	}
	if (!fDragging || !IsEnabled())
		return;
	_DragSelect(where);
}


void
BTextControl::MouseUp(BPoint where)
{
	if (fMenuPressHeld) {
		fMenuPressHeld = false;
		// The larger of the two distances decides: a release 3 across and 1 down leaves the menu
		// open, one 1 across and 5 down goes to the tracker as a choice.
		BPoint moved = where - fMenuPress;
		if (fMenu != NULL && fMenu->IsOpen()
			&& std::max(std::fabs(moved.x), std::fabs(moved.y)) >= kMenuDragDistance) {
			MenuTracker* tracker = fMenu->Tracker();
			tracker->MouseUp(tracker->ConvertFromScreen(ConvertToScreen(where)));
		}
		return;
	}
	// The primary selection is set once, when the drag ends, and not for each move on the way.
	if (fDragging)
		_OfferSelection();
	fDragging = false;
}


void
BTextControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes <= 0)
		return;
	if (!IsEnabled()) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	uint32 mods = _Modifiers();
	bool shift = (mods & B_SHIFT_KEY) != 0;
	bool command = (mods & B_COMMAND_KEY) != 0;
	unsigned char c = (unsigned char)bytes[0];

	EditState before = _State();
	bool changed = false;
	int32 kind = EditHistory::kOther;
	if (numBytes == 1) {
		switch (c) {
			case B_BACKSPACE:
				if (command) {
					changed = fEditor->DeleteWordBackward();
				} else {
					changed = fEditor->Backspace();
					kind = EditHistory::kBackspace;
				}
				break;
			case B_DELETE:
				if (command) {
					changed = fEditor->DeleteWordForward();
				} else {
					changed = fEditor->Delete();
					kind = EditHistory::kDelete;
				}
				break;
			case B_LEFT_ARROW:
				if (command)
					fEditor->MoveWordLeft(shift);
				else
					fEditor->MoveLeft(shift);
				break;
			case B_RIGHT_ARROW:
				if (command)
					fEditor->MoveWordRight(shift);
				else
					fEditor->MoveRight(shift);
				break;
			case B_HOME:
			case B_UP_ARROW:
				fEditor->MoveHome(shift);
				break;
			case B_END:
			case B_DOWN_ARROW:
				fEditor->MoveEnd(shift);
				break;
			case B_ENTER:
				if (fModified) {
					fModified = false;
					Invoke();
				}
				fEditor->SelectAll();
				break;
			case B_FUNCTION_KEY:
				if (opens_menu((uint32)_CurrentInt32("key", 0), mods)) {
					_OpenMenu(_CaretPoint(), false);
					return;
				}
				BControl::KeyDown(bytes, numBytes);
				return;
			default:
				if (command) {
					_CommandKey(bytes, numBytes);
					return;
				}
				if (c < 0x20) {
					// Tab, Escape and the like belong to the window.
					BControl::KeyDown(bytes, numBytes);
					return;
				}
				changed = fEditor->Insert(std::string(bytes, numBytes));
				kind = EditHistory::kTyping;
				break;
		}
	} else {
		changed = fEditor->Insert(std::string(bytes, numBytes));
		kind = EditHistory::kTyping;
	}
	if (changed)
		_Changed(kind, before);
	else if (fEditor->Caret() != before.caret)
		fHistory->Break();
	if (shift && !changed)
		_OfferSelection();
	_ScrollToCaret();
	Invalidate();
}


void
BTextControl::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_UNDO:
			Undo();
			break;
		case B_REDO:
			Redo();
			break;
		case B_CUT:
			Cut();
			break;
		case B_COPY:
			Copy();
			break;
		case B_PASTE:
			Paste();
			break;
		case EditMenu::kMsgDelete:
			_DeleteSelection();
			break;
		case B_SELECT_ALL:
			_SelectAllByUser();
			break;
		default:
			BControl::MessageReceived(message);
			break;
	}
}


void
BTextControl::Cut()
{
	if (!fEditor->HasSelection())
		return;
	// The text has to reach the clipboard before it is deleted.
	Copy();
	_DeleteSelection();
}


void
BTextControl::Copy()
{
	if (fEditor->HasSelection())
		clipboard::SetText(fEditor->SelectedText());
}


void
BTextControl::Paste()
{
	std::string text;
	if (clipboard::GetText(&text) != B_OK)
		return;
	EditState before = _State();
	if (fEditor->Insert(text))
		_Changed(EditHistory::kOther, before);
	_ScrollToCaret();
	Invalidate();
}


void
BTextControl::Undo()
{
	EditState state;
	// _Restore() does not go through _Changed(), so stepping back is not itself recorded as an
	// edit.
	if (fHistory->Undo(&state))
		_Restore(state);
}


void
BTextControl::Redo()
{
	EditState state;
	if (fHistory->Redo(&state))
		_Restore(state);
}


// The mouse hooks are given only a point, so the buttons and the click count are read from the
// message the looper is handling. Without a looper, a message or that field, the fallback is
// returned.
int32
BTextControl::_CurrentInt32(const char* name, int32 fallback) const
{
	BLooper* looper = Looper();
	BMessage* message = looper != NULL ? looper->CurrentMessage() : NULL;
	int32 value = 0;
	if (message != NULL && message->FindInt32(name, &value) == B_OK)
		return value;
	return fallback;
}


void
BTextControl::_CommandKey(const char* bytes, int32 numBytes)
{
	// Control characters are what a terminal-style keyboard gives for
	// Ctrl+letter; the letter itself is what the kit expects.
	unsigned char c = (unsigned char)bytes[0];
	// Byte 3 becomes 3 + 'a' - 1, which is 'c'; a capital from a held Shift is lowered, and undo
	// asks the modifiers again to tell redo apart.
	char letter = c < 0x20 ? (char)(c + 'a' - 1) : (char)std::tolower(c);
	switch (letter) {
		case 'a':
			_SelectAllByUser();
			break;
		case 'c':
			Copy();
			break;
		case 'x':
			Cut();
			break;
		case 'v':
			Paste();
			break;
		case 'z':
			if ((_Modifiers() & B_SHIFT_KEY) != 0)
				Redo();
			else
				Undo();
			break;
		default:
			BControl::KeyDown(bytes, numBytes);
			break;
	}
}


void
BTextControl::_ClickSelect(BPoint where, int32 clicks)
{
	// The field is a single line, so a triple click takes all of it, and so does any further
	// click.
	if (clicks >= 3) {
		fClickUnit = 3;
		fEditor->SelectAll();
		return;
	}
	if (clicks == 2) {
		fClickUnit = 2;
		// _CharacterAt() gives the character under the pointer, where _OffsetAt() would give the
		// nearest gap and could land in the next word. The word's ends are kept for _DragSelect().
		fEditor->GetWordAt(_CharacterAt(where.x), &fWordStart, &fWordEnd);
		fEditor->Select(fWordStart, fWordEnd);
		return;
	}
	fClickUnit = 1;
	bool extend = (_Modifiers() & B_SHIFT_KEY) != 0;
	fEditor->SetCaret(_OffsetAt(where.x), extend);
}


void
BTextControl::_DragSelect(BPoint where)
{
	// After a triple click neither end is changed below, so the drag returns early and the whole
	// text stays selected.
	int32 anchor = fEditor->Anchor();
	int32 caret = fEditor->Caret();
	if (fClickUnit == 1) {
		caret = _OffsetAt(where.x);
	} else if (fClickUnit == 2) {
		// By whole words, the first one always inside.
		int32 start = 0;
		int32 end = 0;
		fEditor->GetWordAt(_CharacterAt(where.x), &start, &end);
		// The anchor changes sides to keep the first word inside. With that word at 6..11,
		// dragging back to a word at 0..5 selects from 11 to 0, and dragging on to one at 12..17
		// selects from 6 to 17.
		if (start < fWordStart) {
			anchor = fWordEnd;
			caret = start;
		} else {
			anchor = fWordStart;
			caret = std::max(end, fWordEnd);
		}
	}
	if (anchor == fEditor->Anchor() && caret == fEditor->Caret())
		return;
	fEditor->Select(anchor, caret);
	_ScrollToCaret();
	Invalidate();
}


void
BTextControl::_PastePrimary(BPoint where)
{
	// Read before the focus moves: arriving may select text of this
	// field, which is not what the user had selected.
	std::string text;
	if (clipboard::GetPrimaryText(&text) != B_OK)
		return;
	if (!IsFocus())
		MakeFocus(true);
	// Also drops the selection that MakeFocus() may have made, which the insertion would otherwise
	// replace.
	fEditor->SetCaret(_OffsetAt(where.x), false);
	fHistory->Break();
	// Taken after the caret was placed, so that undo returns it to the clicked spot.
	EditState before = _State();
	if (fEditor->Insert(text))
		_Changed(EditHistory::kOther, before);
	_ScrollToCaret();
	Invalidate();
}


void
BTextControl::_OpenMenu(BPoint where, bool byPointer)
{
	BWindow* window = Window();
	if (window == NULL)
		return;
	// A field the press gives the focus to has its caret where a click
	// would put it: arriving by keyboard selects all, but Paste from this
	// menu must not replace the whole text.
	if (!IsFocus()) {
		MakeFocus(true);
		_ClickSelect(where, 1);
	}
	EditMenu::Choices choices;
	choices.canUndo = fHistory->CanUndo();
	choices.hasSelection = fEditor->HasSelection();
	std::string clip;
	choices.canPaste = clipboard::GetText(&clip) == B_OK && !LineEditor::OneLine(clip).empty();
	choices.hasText = !fEditor->Text().empty();
	if (fMenu == NULL)
		fMenu = new EditMenu(this);
	fHistory->Break();
	fDragging = false;
	fMenuPress = where;
	fMenuPressHeld = byPointer;
	fFocusLentToMenu = true;
	// Just off the pointer, so that the release of this press lands on
	// no item.
	BPoint inWindow = ConvertToScreen(where) - window->Frame().LeftTop();
	if (byPointer)
		inWindow += BPoint(1, 1);
	fMenu->Go(window, inWindow, choices);
	// A menu that takes the keys without the focus lends nothing.
	if (!fMenu->IsOpen() || IsFocus())
		fFocusLentToMenu = false;
	if (!fMenu->IsOpen())
		fMenuPressHeld = false;
}


void
BTextControl::_SelectAllByUser()
{
	// SelectAll() called by the program leaves the primary selection alone; only the user's own
	// choice is offered.
	SelectAll();
	_OfferSelection();
}


void
BTextControl::_DeleteSelection()
{
	EditState before = _State();
	if (fEditor->DeleteSelection())
		_Changed(EditHistory::kOther, before);
	_ScrollToCaret();
	Invalidate();
}


EditState
BTextControl::_State() const
{
	EditState state;
	state.text = fEditor->Text();
	state.anchor = fEditor->Anchor();
	state.caret = fEditor->Caret();
	return state;
}


void
BTextControl::_Changed(int32 kind, const EditState& before)
{
	fHistory->Record((EditHistory::Kind)kind, before, _State());
	_Edited();
}


void
BTextControl::_Restore(const EditState& state)
{
	// The text goes first, since the offsets belong to it. It is set on the editor directly
	// because the field's own SetText() would clear the history being stepped through.
	fEditor->SetText(state.text);
	fEditor->Select(state.anchor, state.caret);
	_Edited();
	_ScrollToCaret();
	Invalidate();
}


void
BTextControl::_OfferSelection()
{
	// An empty selection leaves the earlier primary selection in place.
	if (fEditor->HasSelection())
		clipboard::SetPrimaryText(fEditor->SelectedText());
}
