/*
 * Keeps a path as absolute text together with a status. The SetTo() that takes strings joins,
 * completes and tidies the path, and on request resolves it through Normalize(); the entry_ref and
 * BDirectory forms and Append() first find a path and then pass it on to that one. A failed
 * SetTo() clears the old path and keeps the error as the status, and Path() and Leaf() then return
 * NULL.
 */
#include <Path.h>

#include <Directory.h>
#include <Entry.h>

#include "EntryLocation.h"
#include "Posix.h"

namespace {

// Plain joining: only the slashes are tidied, nothing is looked up.
std::string
TidySlashes(const std::string& path)
{
	std::string tidy;
	for (char c : path) {
		if (c == '/' && !tidy.empty() && tidy.back() == '/')
			continue;
		tidy += c;
	}
	// The size test keeps the root: "//" becomes "/", while "/a//b/" becomes "/a/b".
	while (tidy.size() > 1 && tidy.back() == '/')
		tidy.pop_back();
	return tidy;
}

// Expects an absolute path with tidied slashes, so that a slash is found and the leaf is not
// empty.
status_t
Normalize(const std::string& path, std::string* normal)
{
	if (Posix::RealPath(path.c_str(), normal) == B_OK)
		return B_OK;
	// A leaf that does not exist yet is kept; its folder must exist.
	size_t slash = path.rfind('/');
	std::string leaf = path.substr(slash + 1);
	// These are steps through folders, not names that could be joined to the resolved parent.
	if (leaf == "." || leaf == "..")
		return B_ENTRY_NOT_FOUND;
	std::string parent;
	// For "/new" the part before the slash is empty, so the root is named outright.
	status_t status = Posix::RealPath(slash == 0 ? "/" : path.substr(0, slash).c_str(), &parent);
	if (status != B_OK)
		return status;
	*normal = EntryLocation::Join(parent, leaf);
	return B_OK;
}

}

BPath::BPath()
	: fStatus(B_NO_INIT)
{
}

BPath::BPath(const BPath& path)
	: fPath(path.fPath),
	  fStatus(path.fStatus)
{
}

BPath::BPath(const entry_ref* ref)
	: fStatus(B_NO_INIT)
{
	SetTo(ref);
}

BPath::BPath(const BEntry* entry)
	: fStatus(B_NO_INIT)
{
	SetTo(entry);
}

BPath::BPath(const char* dir, const char* leaf, bool normalize)
	: fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
	: fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::~BPath()
{
}

status_t
BPath::InitCheck() const
{
	return fStatus;
}

status_t
BPath::SetTo(const entry_ref* ref)
{
	EntryLocation location;
	status_t status = location.SetToRef(ref);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(location.Path().c_str());
}

status_t
BPath::SetTo(const BEntry* entry)
{
	if (entry == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	status_t status = entry->GetPath(this);
	if (status != B_OK) {
		Unset();
		fStatus = status;
	}
	return status;
}

status_t
BPath::SetTo(const char* dir, const char* leaf, bool normalize)
{
	if (dir == NULL || dir[0] == '\0' || (leaf != NULL && leaf[0] == '/')) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	// Built in a local string and stored only at the end, so `dir` and `leaf` may point into this
	// object's own path.
	std::string path = dir;
	if (leaf != NULL && leaf[0] != '\0')
		path = EntryLocation::Join(path, leaf);
	// Completed with the current directory of this moment; a later change of directory does not
	// move the path.
	if (path[0] != '/') {
		std::string current;
		status_t status = Posix::CurrentDirectory(&current);
		if (status != B_OK) {
			Unset();
			return fStatus = status;
		}
		path = EntryLocation::Join(current, path);
	}
	path = TidySlashes(path);
	if (normalize) {
		std::string normal;
		status_t status = Normalize(path, &normal);
		if (status != B_OK) {
			Unset();
			return fStatus = status;
		}
		path = normal;
	}
	fPath = path;
	return fStatus = B_OK;
}

status_t
BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
	BEntry entry;
	status_t status = dir != NULL ? dir->GetEntry(&entry) : B_BAD_VALUE;
	BPath directory;
	if (status == B_OK)
		status = entry.GetPath(&directory);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(directory.Path(), leaf, normalize);
}

void
BPath::Unset()
{
	fPath.clear();
	fStatus = B_NO_INIT;
}

// A NULL or empty `path` adds nothing. A failure, such as a `path` that starts with a slash,
// unsets the object and loses the old path.
status_t
BPath::Append(const char* path, bool normalize)
{
	if (fStatus != B_OK)
		return B_BAD_VALUE;
	std::string base = fPath;
	return SetTo(base.c_str(), path, normalize);
}

const char*
BPath::Path() const
{
	return fStatus == B_OK ? fPath.c_str() : NULL;
}

const char*
BPath::Leaf() const
{
	if (fStatus != B_OK)
		return NULL;
	// Points into fPath, so it holds only until the path changes. "/a/b" gives "b", the root an
	// empty string.
	return fPath.c_str() + fPath.rfind('/') + 1;
}

status_t
BPath::GetParent(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (fPath == "/")
		return B_ENTRY_NOT_FOUND;
	size_t slash = fPath.rfind('/');
	// The parent of "/a" is "/". The text passed on is not fPath's own, so `path` may be this
	// object.
	return path->SetTo(slash == 0 ? "/" : fPath.substr(0, slash).c_str());
}

BPath&
BPath::operator=(const BPath& item)
{
	fPath = item.fPath;
	fStatus = item.fStatus;
	return *this;
}

BPath&
BPath::operator=(const char* path)
{
	SetTo(path);
	return *this;
}
