// UTF-8 as every part of the kit reads it: the well-formed sequences of
// the Unicode standard and nothing else. A byte that starts none (a stray
// continuation byte, C0, C1, F5 to FF, a lead whose continuation bytes are
// missing or out of range, so an overlong form, a surrogate or a value
// past U+10FFFF) is a character of its own, one byte long, that decodes
// to U+FFFD; reading goes on at the next byte. So every byte belongs to
// exactly one character, whichever way the text is walked, and a broken
// name still shows one mark per broken byte.
#ifndef UTF8_H
#define UTF8_H

#include <stddef.h>
#include <stdint.h>

namespace Utf8 {

const uint32_t kReplacement = 0xfffd;

// The length in bytes (1 to 4) of the character at `text`, of which
// `size` bytes may be read; 0 when `size` is 0.
size_t Length(const char* text, size_t size);

// The character at `text` (U+FFFD for a byte that starts none); its
// length goes to `*length`.
uint32_t Decode(const char* text, size_t size, size_t* length);

// Where the character that ends at `offset` (above 0) begins.
size_t Previous(const char* text, size_t offset);

} // namespace Utf8

#endif
