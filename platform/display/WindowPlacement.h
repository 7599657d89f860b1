// Whether the window manager puts a window where the window asks to be.
// Most do; some place every window themselves and take no later request
// either (weston's X window manager under Xwayland, whose X places mean
// nothing on its screen). A place such a manager gives would overwrite a
// stored place that a later start elsewhere would honour, so its places
// are not told to the kit: the kit keeps the place it asked for (and its
// size, which is told apart, may change).
//
// The verdict: once a window manager took the window, the window is found
// where it asked to be when the manager tells its frame, or is first seen
// elsewhere (a frame put at the asked point moves the content, too) and
// then back where it asked, by the manager or by the correction the window
// asks for: honoured. Still away when a few seconds have passed: ignored,
// until the window is seen where it asked after all. Never away: honoured.
// Without a window manager: honoured at once. Until the verdict no place
// is told, so that none of a manager's first placement reaches what is
// stored.
#ifndef CINDRAL_WINDOW_PLACEMENT_H
#define CINDRAL_WINDOW_PLACEMENT_H

#include <stdint.h>

namespace cindral {

class WindowPlacement {
public:
	// How long after the window manager took the window the verdict waits
	// for it to come where it asked.
	static const uint32_t kVerdictMs = 3000;

	// The window is shown at `now` (milliseconds of any clock), `managed`
	// when a window manager took it. Only the first show counts: a window
	// shown again keeps its verdict. Before it, the window has no place of
	// its own yet (a window manager may move a window it has not placed).
	void Shown(bool managed, uint32_t now);
	// The window manager told the window's frame, and the window was then
	// where it asked to be, or not (and asks to go there).
	void Framed(bool asked);
	// The window is seen at (x, y) while it asks for (askedX, askedY):
	// whether that place may be told to the kit.
	bool MayReport(int x, int y, int askedX, int askedY, uint32_t now);
	bool
	Ignored() const
	{
		return fVerdict == kIgnored;
	}

private:
	enum Verdict { kUnshown, kHonoured, kPending, kIgnored };

	Verdict fVerdict = kUnshown;
	bool fAway = false;
	uint32_t fUntil = 0;
};

} // namespace cindral

#endif
