/*
 * Tests the condition before it looks at the steady clock, so even a time-out of zero gives it one
 * try.
 */
#include "Eventually.h"

#include <chrono>
#include <thread>

bool
Eventually(const std::function<bool()>& condition, int timeoutMs)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (!condition()) {
		if (std::chrono::steady_clock::now() >= end)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return true;
}
