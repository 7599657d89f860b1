// What the kit tells about one attribute of a node.
#ifndef _FS_ATTR_H
#define _FS_ATTR_H

#include <SupportDefs.h>

struct attr_info {
	uint32 type;
	off_t size;
};

#endif
