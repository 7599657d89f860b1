// The desktop's scale: how many device pixels make one of the kit's
// logical pixels. Settings are looked at in the order desktops give them
// weight: GDK_SCALE, then QT_SCALE_FACTOR (the toolkits' own variables,
// set by users and sessions to override), then the X resource Xft.dpi
// (96 is 1). A value that is not a number is passed over; the result is
// at least 1 and at most 4, in steps of a quarter, so that lines and glyphs
// land on whole pixels at the usual 1.5 and 2.
#ifndef CINDRAL_DESKTOP_SCALE_H
#define CINDRAL_DESKTOP_SCALE_H

#include <string>

namespace cindral {

struct DesktopSettings {
	const char* gdkScale = nullptr;      // GDK_SCALE
	const char* qtScaleFactor = nullptr; // QT_SCALE_FACTOR
	std::string resources;               // RESOURCE_MANAGER of the X root window
};

float desktop_scale(const DesktopSettings& settings);
// A scale brought into those limits and steps (a compositor's own, say).
float rounded_scale(float scale);
// The value of Xft.dpi in X resources text; 0 if absent or not a number.
float xft_dpi(const std::string& resources);

} // namespace cindral

#endif
