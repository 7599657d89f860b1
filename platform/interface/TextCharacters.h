// What the text engine needs to know of a character: where the next one
// starts in UTF-8, whether it sits on the one before, whether it may be
// placed on its own, and which way it runs.
#ifndef CINDRAL_TEXT_CHARACTERS_H
#define CINDRAL_TEXT_CHARACTERS_H

#include <stdint.h>

#include <string>

namespace cindral {

// The character at `*i`, moving `*i` past it; a byte that starts none is
// U+FFFD (Utf8.h).
uint32_t next_character(const std::string& text, size_t* i);
// Marks that sit on the character before them, joiners and variation
// selectors: they go with it into its run and its image.
bool attaches(uint32_t c);
// Scripts whose letters stand alone, so each may be put where its logical
// position falls; the others (joined, reordered) are drawn a run at a time.
bool stands_alone(uint32_t c);
// Hebrew and Arabic letters, shaped right to left.
bool right_to_left(uint32_t c);

} // namespace cindral

#endif
