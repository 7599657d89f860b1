// Where an entry lives: the canonical path of its directory, the
// directory's node, and the leaf name. BEntry holds one; entry_refs are
// turned into one through the RefRegistry.
#ifndef ENTRY_LOCATION_H
#define ENTRY_LOCATION_H

#include <Entry.h>

#include <string>

class EntryLocation {
public:
	EntryLocation();
	EntryLocation(const std::string& directory, const std::string& name, dev_t device, ino_t node);

	// Does not follow a final link. The directory must exist; the leaf
	// need not ("abstract" entries, as for a file about to be created).
	status_t SetToPath(const std::string& path);
	status_t SetToRef(const entry_ref* ref);
	// Replaces a final symbolic link by what it points to, repeatedly.
	status_t FollowLinks();

	const std::string&
	Directory() const
	{
		return fDirectory;
	}
	const std::string&
	Name() const
	{
		return fName;
	}
	dev_t
	Device() const
	{
		return fDevice;
	}
	ino_t
	Node() const
	{
		return fNode;
	}
	std::string Path() const;

	// B_OK while the directory's path still leads to its node.
	status_t Check() const;
	// Makes the ref and remembers the directory, so the ref can be used.
	status_t GetRef(entry_ref* ref) const;

	// Joins without looking at the file system; no doubled slash.
	static std::string Join(const std::string& directory, const std::string& leaf);

private:
	std::string fDirectory;
	std::string fName;
	dev_t fDevice;
	ino_t fNode;
};

#endif
