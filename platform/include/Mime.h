// Icon sizes of files and applications, in pixels a side.
#ifndef _MIME_H
#define _MIME_H

#include <StorageDefs.h>

enum icon_size {
	B_LARGE_ICON = 32,
	B_MINI_ICON = 16,
};

#endif
