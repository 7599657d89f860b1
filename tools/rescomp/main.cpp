// cindral-rescomp: compiles the resource definitions and icon sources of
// resources/ and attaches the result to the executable after linking.
//
//   cindral-rescomp attach DEFINITION EXECUTABLE
//   cindral-rescomp block DEFINITION OUTPUT     the bare block, for inspection
//   cindral-rescomp png ICON OUTPUT [FACTOR]    an icon source as a PNG, each
//                                               pixel FACTOR x FACTOR pixels
#include "Definition.h"
#include "IconSource.h"
#include "PngWriter.h"
#include "ResourceBlock.h"

#include <fstream>
#include <iostream>
#include <stdlib.h>
#include <string.h>

namespace {

bool
WriteFile(const std::string& path, const std::vector<uint8>& bytes, std::string* error)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
	out.close();
	if (!out) {
		*error = path + ": cannot write it";
		return false;
	}
	return true;
}

int
Usage()
{
	std::cerr << "usage: cindral-rescomp attach DEFINITION EXECUTABLE\n"
				 "       cindral-rescomp block DEFINITION OUTPUT\n"
				 "       cindral-rescomp png ICON OUTPUT [FACTOR]\n";
	return 2;
}

}

int
main(int argc, char** argv)
{
	std::string command = argc > 1 ? argv[1] : "";
	if (argc != 4 && !(argc == 5 && command == "png"))
		return Usage();
	std::string error;
	bool ok;
	if (command == "attach" || command == "block") {
		ResourceBlock block;
		ok = read_definition(argv[2], &block, &error);
		if (ok && command == "attach")
			ok = attach_block(argv[3], block.Build(), &error);
		else if (ok)
			ok = WriteFile(argv[3], block.Build(), &error);
	} else if (command == "png") {
		// Pixel art stays sharp only when scaled by a whole factor.
		int factor = argc == 5 ? atoi(argv[4]) : 1;
		if (factor < 1 || factor > 16)
			return Usage();
		Icon icon;
		std::vector<uint8> png;
		ok = read_icon(argv[2], &icon, &error) && encode_png(scale_icon(icon, factor), &png, &error)
			&& WriteFile(argv[3], png, &error);
	} else {
		return Usage();
	}
	if (!ok) {
		std::cerr << "cindral-rescomp: " << error << "\n";
		return 1;
	}
	return 0;
}
