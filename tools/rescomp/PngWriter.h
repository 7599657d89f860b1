// Writes an icon as an RGBA PNG through the system colour map, index 255
// transparent, for the Linux desktop's icon themes.
#ifndef PNG_WRITER_H
#define PNG_WRITER_H

#include "IconSource.h"

#include <string>
#include <vector>

std::vector<uint8> encode_png(const Icon& icon);

#endif
