// Any bytes: Unflatten either refuses them or yields a message that
// flattens and reads back to the same bytes.
#include <DataIO.h>
#include <Message.h>

#include <stdlib.h>
#include <string.h>
#include <vector>

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage message;
	if (message.Unflatten((const char*)data, (ssize_t)size) != B_OK) {
		BMemoryIO stream(data, size);
		BMessage fromStream;
		if (fromStream.Unflatten(&stream) == B_OK)
			abort(); // the buffer and the stream disagree
		return 0;
	}
	ssize_t flatSize = message.FlattenedSize();
	if (flatSize <= 0)
		abort();
	std::vector<char> again((size_t)flatSize);
	if (message.Flatten(again.data(), flatSize) != B_OK)
		abort();
	BMessage reread;
	if (reread.Unflatten(again.data(), flatSize) != B_OK)
		abort();
	std::vector<char> third((size_t)reread.FlattenedSize());
	reread.Flatten(third.data(), (ssize_t)third.size());
	if (third != again)
		abort();
	return 0;
}
