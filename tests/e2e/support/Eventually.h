// Waiting for what another process does: the one polling helper of the
// tests, and the one time-out they share.
#ifndef EVENTUALLY_H
#define EVENTUALLY_H

#include <functional>

// How long any wait of a test may take before it counts as a hang. Only a
// hang ends there: a loaded machine may be many times slower than usual,
// and a passing test never waits for it.
const int kHangMs = 60000;

// Polls `condition` until it holds (true) or `timeoutMs` has passed (false).
bool Eventually(const std::function<bool()>& condition, int timeoutMs = kHangMs);

#endif
