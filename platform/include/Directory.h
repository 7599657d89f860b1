// BDirectory: an open directory. Everything it does relative to itself
// goes through its own fd (openat, mkdirat, fstatat), so a path that is
// changed meanwhile cannot redirect it.
#ifndef _DIRECTORY_H
#define _DIRECTORY_H

#include <Node.h>
#include <StorageDefs.h>

#include <string>
#include <vector>

class BFile;

class BDirectory : public BNode {
public:
	BDirectory();
	BDirectory(const entry_ref* ref);
	BDirectory(const char* path);
	BDirectory(const BDirectory* dir, const char* path);
	virtual ~BDirectory();

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const char* path);
	status_t SetTo(const BDirectory* dir, const char* path);

	status_t GetEntry(BEntry* entry) const;

	// Whether an entry of one of the flavours in nodeFlags is there; links
	// are not followed, so a dangling link counts as B_SYMLINK_NODE.
	bool Contains(const char* path, int32 nodeFlags = B_ANY_NODE) const;

	// Without failIfExists an existing file is emptied (and a link to one
	// followed). With it, the create is exclusive and never follows a
	// link: any entry already there gives B_FILE_EXISTS. Permissions are
	// the mode bits of a new file, before the umask.
	status_t CreateFile(const char* path, BFile* file, bool failIfExists = false);
	status_t CreateFile(const char* path, BFile* file, bool failIfExists, uint32 permissions);
	// B_FILE_EXISTS when any entry of that name is there. The folder is
	// the user's own (0700).
	status_t CreateDirectory(const char* path, BDirectory* dir);

	// Walking the entries: Rewind reads the folder's names afresh; each
	// GetNext call gives the next one ("." and ".." left out) until
	// B_ENTRY_NOT_FOUND.
	status_t Rewind();
	status_t GetNextRef(entry_ref* ref);
	status_t GetNextEntry(BEntry* entry, bool traverse = false);
	int32 CountEntries() const;

private:
	status_t _Open(int directoryFd, const char* path);
	status_t _CurrentPath(std::string* path) const;

	// The path it was opened at, for when the kernel cannot tell.
	std::string fPath;
	std::vector<std::string> fEntries;
	size_t fNextEntry = 0;
	bool fEntriesRead = false;
	// The walk's refs all share the folder's device and node.
	dev_t fEntriesDevice = -1;
	ino_t fEntriesNode = 0;
};

#endif
