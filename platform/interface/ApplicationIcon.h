// The running application's own icon, for the window manager to show in
// task bars and window switchers.
#ifndef CINDRAL_APPLICATION_ICON_H
#define CINDRAL_APPLICATION_ICON_H

#include <stdint.h>

#include <vector>

namespace cindral {

// The application's large icon at twice its size (64 x 64), as
// 0xAARRGGBB pixels, rows top to bottom; read from the executable once.
// Empty when there is no application or it carries no large icon.
const std::vector<uint32_t>& application_icon(int32_t* size);

} // namespace cindral

#endif
