// Any bytes as a stored attribute value on a real file: BNode reports the
// type and size the bytes carry and reads back exactly the bytes asked
// for, and the launch settings read only what those rules allow.
#include "LaunchAttributes.h"

#include <Errors.h>
#include <Node.h>
#include <String.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

extern const char* kAppSignature;

namespace {

std::string sFolder;
std::string sFile;

void
remove_file()
{
	unlink(sFile.c_str());
	rmdir(sFolder.c_str());
}

} // namespace

extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
	const char* tmp = getenv("TMPDIR");
	std::string folder =
		std::string(tmp != NULL && tmp[0] != '\0' ? tmp : "/tmp") + "/fuzz-attributes-XXXXXX";
	if (mkdtemp(&folder[0]) == NULL)
		abort();
	sFolder = folder;
	sFile = folder + "/script.sh";
	int fd = open(sFile.c_str(), O_CREAT | O_WRONLY, 0600);
	if (fd < 0)
		abort();
	close(fd);
	atexit(remove_file);
	return 0;
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Every reader meets the same bytes under each of the names it reads.
	const char* names[] = {"Cindral:Args", "Cindral:Close", "BEOS:PREF_APP"};
	for (const char* name : names) {
		std::string xattr = std::string("user.haiku.") + name;
		if (setxattr(sFile.c_str(), xattr.c_str(), data, size, 0) != 0)
			return 0; // more than the file system holds
	}
	BNode node(sFile.c_str());
	if (node.InitCheck() != B_OK)
		abort();

	const bool typed = size >= 4;
	const uint8_t* value = typed ? data + 4 : data;
	const size_t valueSize = typed ? size - 4 : size;
	attr_info info;
	if (node.GetAttrInfo("Cindral:Args", &info) != B_OK)
		abort();
	type_code type = typed ? (type_code)data[0] | (type_code)data[1] << 8 | (type_code)data[2] << 16
			| (type_code)data[3] << 24
						   : B_RAW_TYPE;
	if (info.type != type || info.size != (off_t)valueSize)
		abort();

	// One read of everything and one at a place and length the bytes pick.
	struct Read {
		off_t offset;
		size_t length;
	} reads[] = {{0, 8192}, {0, 0}};
	if (size > 0) {
		reads[1].offset = (off_t)(data[size - 1] % (valueSize + 2));
		reads[1].length = size > 1 ? data[size - 2] % (valueSize + 2) : 0;
	}
	std::vector<char> buffer(8192 + 16);
	for (const Read& r : reads) {
		memset(buffer.data(), 0x5a, buffer.size());
		ssize_t read =
			node.ReadAttr("Cindral:Args", B_STRING_TYPE, r.offset, buffer.data(), r.length);
		size_t left = (size_t)r.offset < valueSize ? valueSize - (size_t)r.offset : 0;
		size_t expected = r.length < left ? r.length : left;
		if (read != (ssize_t)expected)
			abort();
		if (expected > 0 && memcmp(buffer.data(), value + r.offset, expected) != 0)
			abort();
		if (buffer[expected] != 0x5a)
			abort(); // wrote past what it reported
	}

	// Text values end at their first NUL and at 4095 bytes.
	size_t textLength = 0;
	while (textLength < valueSize && textLength < 4095 && value[textLength] != '\0')
		textLength++;
	std::string text((const char*)value, textLength);
	BString args("untouched");
	if (!ReadTextAttribute(&node, "Cindral:Args", B_STRING_TYPE, &args))
		abort();
	if (std::string(args.String()) != text || args.Length() != (int32)textLength)
		abort();
	if (!HasCloseAttribute(&node))
		abort(); // present is all that counts
	if (OpensInTerminal(&node) != (text == kAppSignature))
		abort();
	return 0;
}
