// Any bytes as an executable or a bare block: BResources either refuses
// them or hands out only resources that lie inside what it read.
#include <DataIO.h>
#include <Resources.h>

#include <stdlib.h>
#include <string.h>

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMemoryIO stream(data, size);
	BResources resources;
	if (resources.SetTo(&stream) != B_OK) {
		if (resources.CountResources() != 0)
			abort();
		return 0;
	}
	volatile uint8_t sink = 0;
	for (int32 i = 0; i < resources.CountResources(); i++) {
		type_code type;
		int32 id;
		const char* name;
		size_t length;
		if (!resources.GetResourceInfo(i, &type, &id, &name, &length))
			abort();
		size_t found;
		const uint8_t* bytes = (const uint8_t*)resources.LoadResource(type, id, &found);
		if (bytes == NULL)
			abort();
		for (size_t j = 0; j < found; j++)
			sink ^= bytes[j]; // ASan reports any byte outside the block
		if (name != NULL && !resources.HasResource(type, name))
			abort();
	}
	(void)sink;
	return 0;
}
