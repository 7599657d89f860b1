// Loading of the kit's own shared modules (the SDL display, the text
// renderer). They live beside the executable, so that the program links no
// display library and a start that shows no window maps none of them.
#ifndef CINDRAL_MODULE_H
#define CINDRAL_MODULE_H

#include <string>

namespace cindral {

// The folder the modules are looked for in: $CINDRAL_MODULE_DIR, else the
// folder of /proc/self/exe.
std::string module_folder();
// dlopen()s `fileName` from that folder and finds `symbol` in it. Returns
// NULL with the loader's message in `error` when either fails.
void* module_symbol(const char* fileName, const char* symbol, std::string* error);

} // namespace cindral

#endif
