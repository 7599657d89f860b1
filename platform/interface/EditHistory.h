// EditHistory: the undo and redo steps of one text field. A step keeps the
// whole text and selection before and after it (a field's text is short),
// so undoing never has to replay or invert an edit. Typing, Backspace and
// Delete run together into one step each while the user goes on with the
// same kind of edit at the same place; anything else starts a new step.
#ifndef EDIT_HISTORY_H
#define EDIT_HISTORY_H

#include <SupportDefs.h>

#include <string>
#include <vector>

struct EditState {
	std::string text;
	int32 anchor = 0;
	int32 caret = 0;

	bool
	operator==(const EditState& other) const
	{
		return text == other.text && anchor == other.anchor && caret == other.caret;
	}
};

class EditHistory {
public:
	enum Kind {
		kTyping,
		kBackspace,
		kDelete,
		kOther,
	};

	EditHistory();

	// An edit that changed the text from `before` to `after`; it drops
	// the steps that could have been redone.
	void Record(Kind kind, const EditState& before, const EditState& after);
	// The next edit starts a step of its own.
	void
	Break()
	{
		fOpen = false;
	}
	void Clear();

	bool
	CanUndo() const
	{
		return fNext > 0;
	}
	bool
	CanRedo() const
	{
		return fNext < fSteps.size();
	}
	// The state to go back to, or on to; false when there is none.
	bool Undo(EditState* state);
	bool Redo(EditState* state);

private:
	struct Step {
		Kind kind;
		EditState before;
		EditState after;
	};

	std::vector<Step> fSteps;
	size_t fNext;
	bool fOpen;
};

#endif
