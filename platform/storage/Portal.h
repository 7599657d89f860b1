// The desktop's file chooser, through the xdg-desktop-portal FileChooser
// on the session bus. libdbus is loaded at the first question, so that a
// program that never asks loads nothing of D-Bus.
#ifndef CINDRAL_PORTAL_H
#define CINDRAL_PORTAL_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace cindral {

// Asks the portal to let the user choose files to open, and waits for the
// answer as long as the user takes. B_OK with the chosen URIs, none when
// the user cancelled; B_NAME_NOT_FOUND when no portal answers on the bus;
// B_UNSUPPORTED when there is no session bus or no libdbus to reach it.
status_t portal_open_files(const std::string& title, bool multiple, std::vector<std::string>* uris);

} // namespace cindral

#endif
