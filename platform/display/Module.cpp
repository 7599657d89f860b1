// The display kit's only calls of the dynamic loader.
#include "Module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#ifndef CINDRAL_MODULE_RELATIVE_DIR
#define CINDRAL_MODULE_RELATIVE_DIR "../lib/cindral"
#endif

namespace cindral {

// The folder of the running executable with symbolic links resolved, ""
// for the root, "." when it cannot be read.
static std::string
executable_folder()
{
	char buffer[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (length <= 0)
		return ".";
	std::string path(buffer, length);
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return path.substr(0, slash);
}

// `folder` (absolute, no trailing slash) joined with `relative`, its
// leading "../" taken off the folder by name: the folder is the resolved
// place of the executable, so this names what the loader would reach.
static std::string
join_folder(std::string folder, std::string relative)
{
	while (relative.compare(0, 3, "../") == 0 || relative == "..") {
		size_t slash = folder.rfind('/');
		folder = slash == std::string::npos || slash == 0 ? std::string() : folder.substr(0, slash);
		relative.erase(0, relative.size() > 2 ? 3 : 2);
	}
	if (relative.empty())
		return folder.empty() ? std::string("/") : folder;
	return folder + "/" + relative;
}

std::vector<std::string>
module_folders()
{
	const char* override = getenv("CINDRAL_MODULE_DIR");
	if (override != nullptr && override[0] != '\0')
		return {override};
	std::string folder = executable_folder();
	if (folder == ".")
		return {folder};
	std::string installed = join_folder(folder, CINDRAL_MODULE_RELATIVE_DIR);
	std::string beside = folder.empty() ? std::string("/") : folder;
	if (installed == beside)
		return {installed};
	return {installed, beside};
}

void*
module_symbol(const char* fileName, const char* symbol, std::string* error, bool* missing)
{
	std::vector<std::string> folders = module_folders();
	std::string path;
	for (const std::string& folder : folders) {
		std::string candidate = folder + "/" + fileName;
		if (access(candidate.c_str(), F_OK) == 0) {
			path = candidate;
			break;
		}
	}
	if (missing != nullptr)
		*missing = path.empty();
	if (path.empty()) {
		if (error != nullptr) {
			*error = std::string(fileName) + " was not found in ";
			for (size_t i = 0; i < folders.size(); i++)
				*error += (i == 0 ? "" : " or ") + folders[i];
		}
		return nullptr;
	}
	// The libraries a module brings in bind their calls lazily, as they
	// would in any program linked with them: binding all of SDL's at once
	// was a tenth of loading it. The modules themselves are linked to bind
	// at load (-z now), so that one that needs what the installed SDL
	// lacks still fails here, with the loader's reason.
	void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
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
