// file:// URIs as local paths: what drops, copied files and the file
// chooser hand over.
#include "FileUri.h"

namespace cindral {

// Gives 0 to 15 for a digit in either case, and -1 for anything else.
int
hex_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

std::string
path_of_uri(std::string line)
{
	while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
		line.pop_back();
	if (line.compare(0, 7, "file://") != 0)
		return "";
	std::string rest = line.substr(7);
	// file://host/path: only this machine's names are paths here.
	size_t slash = rest.find('/');
	if (slash == std::string::npos)
		return "";
	std::string host = rest.substr(0, slash);
	if (!host.empty() && host != "localhost")
		return "";
	std::string encoded = rest.substr(slash);
	std::string path;
	for (size_t i = 0; i < encoded.size(); i++) {
		// An incomplete or malformed escape, as in "/100%", stays as it is written.
		if (encoded[i] == '%' && i + 2 < encoded.size() && hex_value(encoded[i + 1]) >= 0
			&& hex_value(encoded[i + 2]) >= 0) {
			char c = (char)(hex_value(encoded[i + 1]) * 16 + hex_value(encoded[i + 2]));
			// A zero byte would cut the path short in C calls, naming another file, so the whole
			// URI is refused.
			if (c == '\0')
				return "";
			path += c;
			i += 2;
		} else if (encoded[i] == '\0') {
			return "";
		} else {
			path += encoded[i];
		}
	}
	return path;
}

// Splits at line feeds and leaves a carriage return to path_of_uri(). Lines that give no path are
// skipped, the others keep their order.
std::vector<std::string>
paths_of_uri_list(const std::string& text)
{
	std::vector<std::string> paths;
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string path = path_of_uri(text.substr(start, end - start));
		if (!path.empty())
			paths.push_back(path);
		start = end + 1;
	}
	return paths;
}

} // namespace cindral
