// Loading of the kit's own shared modules (the SDL display, the text
// renderer). They are installed in a private library folder of the program
// and found from the executable's own place, so that the program links no
// display library, a start that shows no window maps none of them, and a
// prefix moved as a whole still works.
#ifndef CINDRAL_MODULE_H
#define CINDRAL_MODULE_H

#include <string>
#include <vector>

namespace cindral {

// The folders the modules are looked for in, in order: $CINDRAL_MODULE_DIR
// alone when it is set; else the installed module folder relative to the
// executable (/proc/self/exe), then the executable's own folder, where the
// build puts them.
std::vector<std::string> module_folders();
// dlopen()s `fileName` from the first folder that has it and finds `symbol`
// in it. Returns NULL when either fails; `error` then says why, and
// `missing` (if given) is set when no folder had the file at all.
void* module_symbol(
	const char* fileName, const char* symbol, std::string* error, bool* missing = nullptr);

} // namespace cindral

#endif
