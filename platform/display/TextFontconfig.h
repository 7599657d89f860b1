// The text module's one use of fontconfig: which installed font has a
// character the default font lacks, in the order the desktop's own
// configuration prefers.
#ifndef CINDRAL_TEXT_FONTCONFIG_H
#define CINDRAL_TEXT_FONTCONFIG_H

#include <stdint.h>

namespace cindral {

// As cindral_text_api::find_font.
int find_font_with(
	const char* family, int bold, uint32_t character, char* path, int size, long* index);

} // namespace cindral

#endif
