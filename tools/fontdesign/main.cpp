// cindral-fontdesign OUTPUT FONT...: the build-time record of the default
// fonts' design values (platform/interface/BuiltInFonts.cpp). Each font
// that can be read becomes an entry with its size and modification time;
// one that cannot is left out, and the kit then reads it at run time.
#include "FontFile.h"

#include <stdio.h>

#include <string>

using namespace cindral;

// The path as a C string literal.
static std::string
Literal(const std::string& path)
{
	std::string literal = "\"";
	for (char c : path) {
		if (c == '"' || c == '\\' || c == '?')
			literal += '\\';
		literal += c;
	}
	return literal + "\"";
}

int
main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: cindral-fontdesign OUTPUT FONT...\n");
		return 2;
	}
	std::string text = "// Made by cindral-fontdesign from the fonts the build found.\n"
					   "static const FontRecord kBuiltInFonts[] = {\n";
	for (int i = 2; i < argc; i++) {
		FontDesign design;
		FontStamp stamp;
		if (!ReadFontStamp(argv[i], &stamp) || !ReadFontDesign(argv[i], &design))
			continue;
		text += "\t{" + Literal(argv[i]) + ", {" + std::to_string(stamp.size) + ", "
			+ std::to_string(stamp.seconds) + ", " + std::to_string(stamp.nanoseconds) + "}, {"
			+ std::to_string(design.unitsPerEm) + ", " + std::to_string(design.ascender) + ", "
			+ std::to_string(design.descender) + ", " + std::to_string(design.lineGap) + "}},\n";
	}
	text += "\t{nullptr, {0, 0, 0}, {0, 0, 0, 0}},\n};\n";
	FILE* output = fopen(argv[1], "w");
	if (output == NULL || fputs(text.c_str(), output) < 0 || fclose(output) != 0) {
		perror(argv[1]);
		return 1;
	}
	return 0;
}
