/*
 * Holds the process-wide modifier state, zero until SetModifiers() stores a value.
 */
#include "InputState.h"

std::atomic<uint32> cindral::InputState::sModifiers(0);
