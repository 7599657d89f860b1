// Linux cannot turn a directory's node number back into a path, so an
// entry_ref (device, directory node, leaf name) only works through paths
// remembered here: every directory the kit made a reference from. A path
// is trusted only while it still leads to the same node, checked at each
// use (a path that fails now may lead there again later, so it is kept);
// a directory that was moved away, or replaced by another one, makes
// the reference stale and its use an error instead of a different file.
#ifndef REF_REGISTRY_H
#define REF_REGISTRY_H

#include <Entry.h>
#include <SupportDefs.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class RefRegistry {
public:
	static RefRegistry& Default();

	void Remember(dev_t device, ino_t node, const std::string& path);
	// A remembered path that still leads to the directory.
	status_t PathOf(dev_t device, ino_t node, std::string* path);
	// Opens the directory (O_PATH) through a remembered path; the node is
	// checked on the open fd, so the check and the use cannot come apart.
	status_t OpenDirectory(dev_t device, ino_t node, int* fd);
	// The same for the directory of a ref, whose name is checked too.
	status_t OpenDirectoryOf(const entry_ref* ref, int* fd);

private:
	typedef std::pair<dev_t, ino_t> Key;

	std::vector<std::string> _Candidates(const Key& key);

	std::mutex fLock;
	std::map<Key, std::vector<std::string>> fPaths;
};

#endif
