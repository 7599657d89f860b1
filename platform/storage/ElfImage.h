// Where an ELF executable's image ends, and so where its resource block
// begins. Used by BResources and by the build-time resource tool.
#ifndef ELF_IMAGE_H
#define ELF_IMAGE_H

#include <DataIO.h>
#include <SupportDefs.h>

// Sets *start to the offset at which resources follow the image in
// `file`, which is `fileSize` bytes long. A start at or past the end means
// the file has none; a writer pads the file with zeros up to the start. B_BAD_TYPE when the file is not a little-endian ELF
// file; B_BAD_DATA when its headers lie outside it or contradict it.
status_t find_resource_start(BPositionIO* file, off_t fileSize, off_t* start);

#endif
