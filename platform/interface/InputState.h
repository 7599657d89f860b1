// The modifier keys as the last input event left them, for modifiers().
#ifndef CINDRAL_INPUT_STATE_H
#define CINDRAL_INPUT_STATE_H

#include <SupportDefs.h>

#include <atomic>

namespace cindral {

class InputState {
public:
	static uint32
	Modifiers()
	{
		return sModifiers.load(std::memory_order_relaxed);
	}
	static void
	SetModifiers(uint32 value)
	{
		sModifiers.store(value, std::memory_order_relaxed);
	}

private:
	static std::atomic<uint32> sModifiers;
};

} // namespace cindral

#endif
