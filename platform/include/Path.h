// BPath: an absolute path as text. Without normalisation it is plain
// joining (relative paths are taken against the current directory, doubled
// and trailing slashes dropped); with it, links and "." and ".." are
// resolved as the file system sees them.
#ifndef _PATH_H
#define _PATH_H

#include <SupportDefs.h>

#include <string>

class BDirectory;
class BEntry;
struct entry_ref;

class BPath {
public:
	BPath();
	BPath(const BPath& path);
	BPath(const entry_ref* ref);
	BPath(const BEntry* entry);
	BPath(const char* dir, const char* leaf = NULL, bool normalize = false);
	BPath(const BDirectory* dir, const char* leaf, bool normalize = false);
	virtual ~BPath();

	status_t InitCheck() const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* dir, const char* leaf = NULL, bool normalize = false);
	status_t SetTo(const BDirectory* dir, const char* leaf, bool normalize = false);
	void Unset();

	status_t Append(const char* path, bool normalize = false);

	// NULL while the path is not set.
	const char* Path() const;
	// The last component; empty for "/".
	const char* Leaf() const;
	status_t GetParent(BPath* path) const;

	BPath& operator=(const BPath& item);
	BPath& operator=(const char* path);

private:
	std::string fPath;
	status_t fStatus;
};

#endif
