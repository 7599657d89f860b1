// The system clipboard, as plain UTF-8 text. The display backend keeps it:
// the SDL one hands it to the desktop, the headless one keeps it in memory.
#ifndef CLIPBOARD_H
#define CLIPBOARD_H

#include <SupportDefs.h>

#include <string>

namespace clipboard {

status_t SetText(const std::string& text);
status_t GetText(std::string* text);

}

#endif
