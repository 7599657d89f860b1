// file:// URIs as local paths, for the kit and the display module alike.
#ifndef CINDRAL_FILE_URI_H
#define CINDRAL_FILE_URI_H

#include <string>
#include <vector>

namespace cindral {

// A hexadecimal digit's value; -1 for any other character.
int hex_value(char c);
// A file:// URI of a text drop, as a path; empty for anything else.
std::string path_of_uri(std::string line);
// The local paths of a list of URIs, one a line (text/uri-list, which may
// hold comments; x-special/gnome-copied-files, whose first line is "copy"
// or "cut"). Lines that are no local file:// URI are left out.
std::vector<std::string> paths_of_uri_list(const std::string& text);

} // namespace cindral

#endif
