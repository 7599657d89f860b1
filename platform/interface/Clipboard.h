// The system clipboard, as plain UTF-8 text, and the primary selection (the
// text last selected, which a middle click pastes on X11). The display
// backend keeps both: the SDL one hands them to the desktop, the headless
// one keeps them in memory.
#ifndef CLIPBOARD_H
#define CLIPBOARD_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace clipboard {

status_t SetText(const std::string& text);
status_t GetText(std::string* text);
status_t SetPrimaryText(const std::string& text);
status_t GetPrimaryText(std::string* text);
// The paths of the files a file manager copied; none before a display runs.
status_t GetFiles(std::vector<std::string>* paths);

}

#endif
