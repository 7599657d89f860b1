// Writes an icon as an RGBA PNG through the system colour map, index 255
// transparent, for the Linux desktop's icon themes.
#ifndef PNG_WRITER_H
#define PNG_WRITER_H

#include "IconSource.h"

#include <string>
#include <vector>

bool encode_png(const Icon& icon, std::vector<uint8>* png, std::string* error);

#endif
