// The display kit's only calls of the dynamic loader.
#include "Module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace cindral {

std::string
module_folder()
{
	const char* override = getenv("CINDRAL_MODULE_DIR");
	if (override != nullptr && override[0] != '\0')
		return override;
	char buffer[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (length <= 0)
		return ".";
	std::string path(buffer, length);
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void*
module_symbol(const char* fileName, const char* symbol, std::string* error)
{
	std::string path = module_folder() + "/" + fileName;
	void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (handle == nullptr) {
		if (error != nullptr) {
			const char* message = dlerror();
			*error = message != nullptr ? message : path + ": cannot be loaded";
		}
		return nullptr;
	}
	// The module stays loaded for the life of the process: its threads and
	// the objects it made may outlive any caller.
	void* address = dlsym(handle, symbol);
	if (address == nullptr && error != nullptr)
		*error = path + ": has no " + symbol;
	return address;
}

} // namespace cindral
