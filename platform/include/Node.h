// BNode: a node of the file system with its typed attributes. A node made
// from an entry is that entry itself: on a symbolic link it is the link,
// not its target.
//
// On Linux an attribute is the extended attribute "user.haiku." + name
// ('%' written "%%", '/' written "%\"), whose value is the type code in
// four little-endian bytes followed by the attribute's bytes. A value too
// short to hold a type code (written by another tool) reads as B_RAW_TYPE
// with all of its bytes. ReadAttr does not compare the stored type with
// the one asked for: the bytes are returned either way, as a reader that
// only wants the value (or only its presence) expects.
//
// Linux allows no user attributes on symbolic links: on a link node every
// attribute reads as missing (B_ENTRY_NOT_FOUND) and writing one gives
// B_UNSUPPORTED.
#ifndef _NODE_H
#define _NODE_H

#include <Entry.h>
#include <SupportDefs.h>
#include <fs_attr.h>

#include <sys/stat.h>

class BDirectory;

class BNode {
public:
	BNode();
	BNode(const entry_ref* ref);
	BNode(const char* path);
	virtual ~BNode();

	BNode(const BNode&) = delete;
	BNode& operator=(const BNode&) = delete;

	status_t InitCheck() const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const char* path);
	void Unset();

	// Bytes read, or a negative status (B_ENTRY_NOT_FOUND when missing).
	ssize_t ReadAttr(
		const char* name, type_code type, off_t offset, void* buffer, size_t length) const;
	// At offset 0 the value is replaced as a whole; further on, the bytes
	// before the offset are kept. Bytes written, or a negative status.
	ssize_t WriteAttr(
		const char* name, type_code type, off_t offset, const void* buffer, size_t length);
	status_t RemoveAttr(const char* name);
	// B_OK exactly when the attribute exists.
	status_t GetAttrInfo(const char* name, attr_info* info) const;

	status_t GetStat(struct stat* st) const;

protected:
	// The kit's classes open relative to each other's fds.
	friend class BDirectory;
	friend class BFile;

	int
	_Fd() const
	{
		return fFd;
	}
	// Takes over an open fd (or, with a failure, just the status).
	status_t _Adopt(int fd, status_t status);
	status_t _OpenNode(int directoryFd, const char* path);

private:
	int fFd;
	status_t fStatus;
	bool fIsLink;
};

#endif
