// entry_ref names a file by its directory and leaf name; BEntry is an
// entry in the file system, followed through links or not.
#ifndef _ENTRY_H
#define _ENTRY_H

#include <string>
#include <sys/types.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BDirectory;
class BPath;
class EntryLocation;

struct entry_ref {
	entry_ref();
	entry_ref(dev_t dev, ino_t dir, const char* name);
	entry_ref(const entry_ref& ref);
	~entry_ref();

	status_t set_name(const char* name);

	bool operator==(const entry_ref& ref) const;
	entry_ref& operator=(const entry_ref& ref);

	dev_t device;
	ino_t directory;
	char* name;
};

// Finds the entry_ref of a path without following a final link. The
// directory must exist, the leaf need not.
status_t get_ref_for_path(const char* path, entry_ref* ref);

class BEntry {
public:
	BEntry();
	BEntry(const BDirectory* dir, const char* path, bool traverse = false);
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const char* path, bool traverse = false);
	BEntry(const BEntry& entry);
	virtual ~BEntry();

	status_t InitCheck() const;
	bool Exists() const;

	status_t SetTo(const BDirectory* dir, const char* path, bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	status_t SetTo(const char* path, bool traverse = false);
	void Unset();

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetName(char* buffer) const;

	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;

	status_t Remove();
	// Renames the entry within its folder (a leaf) or moves it (a path);
	// with `clobber` an existing entry of that name is replaced in one step.
	status_t Rename(const char* path, bool clobber = false);

	BEntry& operator=(const BEntry& entry);

private:
	status_t _SetTo(const std::string& path, bool traverse);
	status_t _Take(EntryLocation* location, status_t status, bool traverse);
	status_t _Adopt(const EntryLocation& location);
	EntryLocation _Location() const;

	// The canonical path of the entry's directory and its node, so that a
	// directory that moved away is noticed; the leaf as given.
	std::string fDirectory;
	std::string fName;
	dev_t fDevice;
	ino_t fNode;
	status_t fStatus;
};

#endif
