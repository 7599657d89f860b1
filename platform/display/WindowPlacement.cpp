#include "WindowPlacement.h"

namespace cindral {

void
WindowPlacement::Shown(bool managed, uint32_t now)
{
	if (fVerdict != kUnshown)
		return;
	fVerdict = managed ? kPending : kHonoured;
	fUntil = now + kVerdictMs;
}

void
WindowPlacement::Framed(bool asked)
{
	// SDL may learn of the manager's place and of the correction together,
	// so that the place away is never seen: the frame's news tells it.
	if (fVerdict != kPending)
		return;
	if (asked)
		fVerdict = kHonoured;
	else
		fAway = true;
}

bool
WindowPlacement::MayReport(int x, int y, int askedX, int askedY, uint32_t now)
{
	bool asked = x == askedX && y == askedY;
	switch (fVerdict) {
		case kUnshown:
			return false;
		case kHonoured:
			return true;
		case kIgnored:
			if (asked)
				fVerdict = kHonoured;
			break;
		case kPending:
			if (!asked)
				fAway = true;
			else if (fAway)
				fVerdict = kHonoured;
			// Wrapping clocks compare by their difference.
			if (fVerdict == kPending && (int32_t)(now - fUntil) >= 0)
				fVerdict = fAway ? kIgnored : kHonoured;
			break;
	}
	return fVerdict == kHonoured;
}

} // namespace cindral
