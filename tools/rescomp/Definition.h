// Reads a resource definition file (resources/cindral.rdef describes the
// syntax) into the resources it defines, in order.
#ifndef DEFINITION_H
#define DEFINITION_H

#include "ResourceBlock.h"

#include <string>

// Files named in the definition (icons) are taken relative to its folder.
// On failure `error` names the file and line.
bool read_definition(const std::string& path, ResourceBlock* block, std::string* error);

#endif
