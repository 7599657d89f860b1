/*
 * Reads, writes, removes and describes typed attributes of a file system node, kept as Linux
 * extended attributes. Both ways of opening a node end in _Adopt(), which sets the descriptor, the
 * status and the link flag together; the attribute calls and GetStat() test that status first.
 * XattrName() maps an attribute's name to the stored one, while Encode() and Decode() add and
 * split off the type code. The stored value is read and written whole, so offsets are applied in
 * memory.
 */
#include <Node.h>

#include <Directory.h>
#include <Path.h>
#include <TypeConstants.h>

#include "ByteOrder.h"
#include "Posix.h"
#include "RefRegistry.h"

#include <fcntl.h>
#include <string.h>
#include <vector>

namespace {

const char kAttrPrefix[] = "user.haiku.";
const size_t kTypeSize = 4;
// Linux's limit on the length of an extended attribute's name.
const size_t kMaxXattrName = 255;

// Escapes '%' as "%%" and '/' as "%\", so different names stay different: "a/b%" is stored as
// "user.haiku.a%\b%%".
status_t
XattrName(const char* name, std::string* xattr)
{
	if (name == NULL || name[0] == '\0')
		return B_BAD_VALUE;
	if (strlen(name) > B_ATTR_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	*xattr = kAttrPrefix;
	for (const char* c = name; *c != '\0'; c++) {
		if (*c == '%')
			*xattr += "%%";
		else if (*c == '/')
			*xattr += "%\\";
		else
			*xattr += *c;
	}
	// Checked again after escaping, which can double the length; the prefix takes 11 of the 255
	// bytes.
	return xattr->size() > kMaxXattrName ? B_NAME_TOO_LONG : B_OK;
}

// The stored value is the type code, little-endian, then the bytes.
struct AttrValue {
	type_code type;
	std::vector<char> data;
};

AttrValue
Decode(const std::vector<char>& stored)
{
	AttrValue value;
	// Too short to hold a type code, so the bytes are handed out whole as raw data. Exactly four
	// bytes are a type with empty data.
	if (stored.size() < kTypeSize) {
		value.type = B_RAW_TYPE;
		value.data = stored;
		return value;
	}
	value.type = ByteOrder::ReadLittle32(stored.data());
	value.data.assign(stored.begin() + kTypeSize, stored.end());
	return value;
}

// The named attribute of an open node, decoded. Links have none.
status_t
Load(int fd, bool isLink, const char* name, AttrValue* value)
{
	std::string xattr;
	status_t status = XattrName(name, &xattr);
	if (status != B_OK)
		return status;
	// Tested after the name, so a bad name is reported as such on a link too.
	if (isLink)
		return B_ENTRY_NOT_FOUND;
	std::vector<char> stored;
	status = Posix::GetAttr(fd, xattr, &stored);
	if (status != B_OK)
		return status;
	*value = Decode(stored);
	return B_OK;
}

std::vector<char>
Encode(type_code type, const std::vector<char>& data)
{
	std::vector<char> stored;
	ByteOrder::AppendLittle32(stored, type);
	stored.insert(stored.end(), data.begin(), data.end());
	return stored;
}

}

BNode::BNode()
	: fFd(-1),
	  fStatus(B_NO_INIT),
	  fIsLink(false)
{
}

// fFd must be set before SetTo(), since _Adopt() hands the old value to Posix::Close().
BNode::BNode(const entry_ref* ref)
	: fFd(-1),
	  fStatus(B_NO_INIT),
	  fIsLink(false)
{
	SetTo(ref);
}

BNode::BNode(const char* path)
	: fFd(-1),
	  fStatus(B_NO_INIT),
	  fIsLink(false)
{
	SetTo(path);
}

BNode::~BNode()
{
	Posix::Close(fFd);
}

status_t
BNode::InitCheck() const
{
	return fStatus;
}

status_t
BNode::SetTo(const entry_ref* ref)
{
	int directoryFd;
	status_t status = RefRegistry::Default().OpenDirectoryOf(ref, &directoryFd);
	if (status != B_OK)
		return _Adopt(-1, status);
	status = _OpenNode(directoryFd, ref->name);
	Posix::Close(directoryFd);
	return status;
}

status_t
BNode::SetTo(const char* path)
{
	return _OpenNode(AT_FDCWD, path);
}

void
BNode::Unset()
{
	_Adopt(-1, B_NO_INIT);
}

status_t
BNode::_OpenNode(int directoryFd, const char* path)
{
	if (path == NULL || path[0] == '\0')
		return _Adopt(-1, B_BAD_VALUE);
	int fd = -1;
	// O_NOFOLLOW makes a link fail here, so that the O_PATH open below gets the link itself.
	// O_NONBLOCK keeps a FIFO without a writer from blocking the open, and O_NOCTTY keeps a
	// terminal from becoming the controlling one.
	status_t status =
		Posix::OpenAt(directoryFd, path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0, &fd);
	// A link, an unreadable file, a socket: the node is still there to
	// look at, just not to read.
	if (status != B_OK)
		status = Posix::OpenAt(directoryFd, path, O_PATH | O_NOFOLLOW, 0, &fd);
	return _Adopt(fd, status);
}

// Takes over `fd`: it is either kept in fFd or closed here. The old descriptor goes first, so a
// failed SetTo() leaves the node unusable, not on its earlier file.
status_t
BNode::_Adopt(int fd, status_t status)
{
	Posix::Close(fFd);
	fFd = -1;
	fIsLink = false;
	if (status != B_OK) {
		Posix::Close(fd);
		return fStatus = status;
	}
	struct stat st;
	status = Posix::StatFd(fd, &st);
	if (status != B_OK) {
		Posix::Close(fd);
		return fStatus = status;
	}
	fFd = fd;
	fIsLink = S_ISLNK(st.st_mode);
	return fStatus = B_OK;
}

ssize_t
BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer, size_t length) const
{
	if (fStatus != B_OK)
		return fStatus;
	if ((buffer == NULL && length > 0) || offset < 0)
		return B_BAD_VALUE;
	AttrValue value;
	status_t status = Load(fFd, fIsLink, name, &value);
	if (status != B_OK)
		return status;
	// Also keeps the subtraction below from wrapping around. With 10 bytes stored, offset 8 and
	// length 5 give 2 bytes, offset 10 gives 0.
	if ((size_t)offset >= value.data.size())
		return 0;
	size_t count = std::min(length, value.data.size() - (size_t)offset);
	memcpy(buffer, value.data.data() + offset, count);
	return (ssize_t)count;
}

ssize_t
BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer, size_t length)
{
	if (fStatus != B_OK)
		return fStatus;
	if ((buffer == NULL && length > 0) || offset < 0)
		return B_BAD_VALUE;
	std::string xattr;
	status_t status = XattrName(name, &xattr);
	if (status != B_OK)
		return status;
	if (fIsLink)
		return B_UNSUPPORTED;
	std::vector<char> data;
	// A write at offset 0 replaces the whole value; a later offset keeps the old data around the
	// new bytes. With 4 bytes stored, 2 bytes written at offset 6 make 8, of which bytes 4 and 5
	// are zero. The type is replaced either way.
	if (offset > 0) {
		std::vector<char> stored;
		status = Posix::GetAttr(fFd, xattr, &stored);
		if (status == B_OK)
			data = Decode(stored).data;
		else if (status != B_ENTRY_NOT_FOUND)
			return status;
	}
	if (data.size() < (size_t)offset + length)
		data.resize((size_t)offset + length);
	if (length > 0)
		memcpy(data.data() + offset, buffer, length);
	// The encoded temporary lives until the call has returned. The result counts the caller's
	// bytes, not the type code.
	status = Posix::SetAttr(fFd, xattr, Encode(type, data).data(), kTypeSize + data.size());
	return status != B_OK ? status : (ssize_t)length;
}

status_t
BNode::RemoveAttr(const char* name)
{
	if (fStatus != B_OK)
		return fStatus;
	std::string xattr;
	status_t status = XattrName(name, &xattr);
	if (status != B_OK)
		return status;
	if (fIsLink)
		return B_ENTRY_NOT_FOUND;
	return Posix::RemoveAttr(fFd, xattr);
}

status_t
BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (info == NULL)
		return B_BAD_VALUE;
	AttrValue value;
	status_t status = Load(fFd, fIsLink, name, &value);
	if (status != B_OK)
		return status;
	info->type = value.type;
	info->size = (off_t)value.data.size();
	return B_OK;
}

status_t
BNode::GetStat(struct stat* st) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (st == NULL)
		return B_BAD_VALUE;
	return Posix::StatFd(fFd, st);
}
