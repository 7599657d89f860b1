// What SDL's clipboard cannot give: the clipboard in the forms file
// managers copy files in, read from the X server itself.
#ifndef CINDRAL_SDL_X11_SELECTION_H
#define CINDRAL_SDL_X11_SELECTION_H

#include <string>

namespace cindral {

// The clipboard as text/uri-list, else as x-special/gnome-copied-files;
// empty when it holds neither or no X server answers. Any thread: it asks
// on an X connection of its own, so the display thread goes on answering
// for the selections this program owns. The owner's answer is awaited for
// a few seconds at most, so that an owner that hangs cannot.
std::string x11_clipboard_files();

} // namespace cindral

#endif
