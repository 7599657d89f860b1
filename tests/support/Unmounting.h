// A file system a test mounted: unmounted when the object goes away,
// whether the test passed or not.
#ifndef UNMOUNTING_H
#define UNMOUNTING_H

#include <string>

struct Unmounting {
	// The mount point; "" while nothing is mounted.
	std::string at;

	~Unmounting();
};

#endif
