/*
 * Records at construction whether a display backend exists; IsValid() repeats that answer.
 */
#include <Screen.h>

#include "Display.h"

BScreen::BScreen()
	: fValid(cindral::Display::Backend() != nullptr)
{
}

bool
BScreen::IsValid() const
{
	return fValid;
}
