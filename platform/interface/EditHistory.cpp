#include "EditHistory.h"

namespace {

// Enough to walk back through a long editing session of one field, while a
// field filled with pasted text still keeps its history small.
const size_t kMaxSteps = 100;

}


EditHistory::EditHistory()
	: fNext(0),
	  fOpen(false)
{
}


void
EditHistory::Record(Kind kind, const EditState& before, const EditState& after)
{
	fSteps.resize(fNext);
	if (fOpen && kind != kOther && !fSteps.empty() && fSteps.back().kind == kind
		&& fSteps.back().after == before) {
		fSteps.back().after = after;
		return;
	}
	if (fSteps.size() >= kMaxSteps)
		fSteps.erase(fSteps.begin());
	fSteps.push_back({kind, before, after});
	fNext = fSteps.size();
	fOpen = kind != kOther;
}


void
EditHistory::Clear()
{
	fSteps.clear();
	fNext = 0;
	fOpen = false;
}


bool
EditHistory::Undo(EditState* state)
{
	if (!CanUndo())
		return false;
	fNext--;
	*state = fSteps[fNext].before;
	fOpen = false;
	return true;
}


bool
EditHistory::Redo(EditState* state)
{
	if (!CanRedo())
		return false;
	*state = fSteps[fNext].after;
	fNext++;
	fOpen = false;
	return true;
}
