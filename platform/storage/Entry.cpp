/*
 * Names files without opening them. An entry_ref holds a device, a directory's inode and a leaf
 * name; a BEntry holds the directory's path and node, the leaf and a status. The BEntry setters
 * fill an EntryLocation, and _Take() follows its links if asked and copies it into the fields
 * through _Adopt(). Queries rebuild the path from those fields and ask the file system afresh, so
 * an entry may name something that does not exist, and its answers can change from one call to the
 * next.
 */
#include <Entry.h>

#include <Directory.h>
#include <Path.h>

#include "EntryLocation.h"
#include "Posix.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

entry_ref::entry_ref()
	: device(-1),
	  directory(0),
	  name(NULL)
{
}

entry_ref::entry_ref(dev_t dev, ino_t dir, const char* leaf)
	: device(dev),
	  directory(dir),
	  name(NULL)
{
	// The name must already be NULL here, since set_name() frees whatever pointer it finds.
	set_name(leaf);
}

entry_ref::entry_ref(const entry_ref& ref)
	: device(ref.device),
	  directory(ref.directory),
	  name(NULL)
{
	set_name(ref.name);
}

entry_ref::~entry_ref()
{
	free(name);
}

// Copies before it frees, so `leaf` may be the ref's own name, and a failed allocation leaves the
// old name in place. The name is owned by the ref and must come from malloc() or strdup(), as it
// is released with free().
status_t
entry_ref::set_name(const char* leaf)
{
	char* copy = NULL;
	if (leaf != NULL) {
		copy = strdup(leaf);
		if (copy == NULL)
			return B_NO_MEMORY;
	}
	free(name);
	name = copy;
	return B_OK;
}

bool
entry_ref::operator==(const entry_ref& ref) const
{
	if (device != ref.device || directory != ref.directory)
		return false;
	// strcmp() cannot take NULL: two refs without a name are equal, one with and one without are
	// not.
	if (name == NULL || ref.name == NULL)
		return name == ref.name;
	return strcmp(name, ref.name) == 0;
}

entry_ref&
entry_ref::operator=(const entry_ref& ref)
{
	if (this != &ref) {
		device = ref.device;
		directory = ref.directory;
		set_name(ref.name);
	}
	return *this;
}

status_t
get_ref_for_path(const char* path, entry_ref* ref)
{
	if (path == NULL || ref == NULL)
		return B_BAD_VALUE;
	EntryLocation location;
	status_t status = location.SetToPath(path);
	if (status != B_OK)
		return status;
	// A final link was not followed, so the ref of a link names the link and not its target.
	return location.GetRef(ref);
}

BEntry::BEntry()
	: fDevice(-1),
	  fNode(0),
	  fStatus(B_NO_INIT)
{
}

BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse)
	: fDevice(-1),
	  fNode(0),
	  fStatus(B_NO_INIT)
{
	SetTo(dir, path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse)
	: fDevice(-1),
	  fNode(0),
	  fStatus(B_NO_INIT)
{
	SetTo(ref, traverse);
}

BEntry::BEntry(const char* path, bool traverse)
	: fDevice(-1),
	  fNode(0),
	  fStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}

BEntry::BEntry(const BEntry& entry)
	: fDirectory(entry.fDirectory),
	  fName(entry.fName),
	  fDevice(entry.fDevice),
	  fNode(entry.fNode),
	  fStatus(entry.fStatus)
{
}

BEntry::~BEntry()
{
}

BEntry&
BEntry::operator=(const BEntry& entry)
{
	fDirectory = entry.fDirectory;
	fName = entry.fName;
	fDevice = entry.fDevice;
	fNode = entry.fNode;
	fStatus = entry.fStatus;
	return *this;
}

status_t
BEntry::InitCheck() const
{
	return fStatus;
}

status_t
BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
	if (path == NULL) {
		Unset();
		// The error is stored after Unset(), which would otherwise overwrite it with B_NO_INIT.
		return fStatus = B_BAD_VALUE;
	}
	if (path[0] == '/')
		return _SetTo(path, traverse);
	BEntry directory;
	// The folder is asked for its present path, so a relative name is resolved where the folder is
	// now, not where it was opened.
	status_t status = dir != NULL ? dir->GetEntry(&directory) : B_BAD_VALUE;
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	std::string base = directory._Location().Path();
	// An empty path stands for the folder itself.
	return _SetTo(path[0] == '\0' ? base : EntryLocation::Join(base, path), traverse);
}

status_t
BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	EntryLocation location;
	// The status argument is worked out before _Take() begins, so the location is already filled
	// when it is read through the pointer.
	return _Take(&location, location.SetToRef(ref), traverse);
}

status_t
BEntry::SetTo(const char* path, bool traverse)
{
	if (path == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	return _SetTo(path, traverse);
}

status_t
BEntry::_SetTo(const std::string& path, bool traverse)
{
	EntryLocation location;
	return _Take(&location, location.SetToPath(path), traverse);
}

// A location just set (with `status`), followed to the end of its links
// when asked, becomes this entry; a failure leaves the entry unset.
status_t
BEntry::_Take(EntryLocation* location, status_t status, bool traverse)
{
	if (status == B_OK && traverse)
		status = location->FollowLinks();
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return _Adopt(*location);
}

status_t
BEntry::_Adopt(const EntryLocation& location)
{
	fDirectory = location.Directory();
	fName = location.Name();
	fDevice = location.Device();
	fNode = location.Node();
	return fStatus = B_OK;
}

EntryLocation
BEntry::_Location() const
{
	return EntryLocation(fDirectory, fName, fDevice, fNode);
}

void
BEntry::Unset()
{
	fDirectory.clear();
	fName.clear();
	fDevice = -1;
	fNode = 0;
	fStatus = B_NO_INIT;
}

bool
BEntry::Exists() const
{
	if (fStatus != B_OK)
		return false;
	struct stat st;
	// Looks at a final link itself, so a link whose target is missing still exists.
	return Posix::Stat(_Location().Path().c_str(), &st, false) == B_OK;
}

status_t
BEntry::GetRef(entry_ref* ref) const
{
	if (fStatus != B_OK)
		return fStatus;
	return _Location().GetRef(ref);
}

status_t
BEntry::GetPath(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return path->SetTo(_Location().Path().c_str());
}

status_t
BEntry::GetName(char* buffer) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	// The root has no leaf of its own and is held as "." in "/"; it is reported as "/". The
	// caller's buffer must have room for B_FILE_NAME_LENGTH bytes, and a longer name is cut to
	// fit.
	std::string name = fName == "." && fDirectory == "/" ? "/" : fName;
	snprintf(buffer, B_FILE_NAME_LENGTH, "%s", name.c_str());
	return B_OK;
}

namespace {

// Compares the file type without following a final link: a link to a folder is a symlink here and
// not a directory, unless the entry was set with `traverse`. A path that cannot be examined has no
// type and gives false.
bool
HasMode(const std::string& path, mode_t kind)
{
	struct stat st;
	return Posix::Stat(path.c_str(), &st, false) == B_OK && (st.st_mode & S_IFMT) == kind;
}

}

bool
BEntry::IsFile() const
{
	return fStatus == B_OK && HasMode(_Location().Path(), S_IFREG);
}

bool
BEntry::IsDirectory() const
{
	return fStatus == B_OK && HasMode(_Location().Path(), S_IFDIR);
}

bool
BEntry::IsSymLink() const
{
	return fStatus == B_OK && HasMode(_Location().Path(), S_IFLNK);
}

status_t
BEntry::Remove()
{
	if (fStatus != B_OK)
		return fStatus;
	std::string path = _Location().Path();
	struct stat st;
	status_t status = Posix::Stat(path.c_str(), &st, false);
	if (status != B_OK)
		return status;
	// The type found just now picks the kind of removal; a link to a folder is removed as a link.
	// The entry itself stays set and still names the path.
	return Posix::Remove(path.c_str(), S_ISDIR(st.st_mode));
}

status_t
BEntry::Rename(const char* path, bool clobber)
{
	if (fStatus != B_OK)
		return fStatus;
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	std::string from = _Location().Path();
	// A relative name is taken from the entry's own directory, not from the working directory: "b"
	// for an entry in /x becomes /x/b.
	std::string to = path[0] == '/' ? std::string(path) : fDirectory + "/" + path;
	status_t status = Posix::Rename(from.c_str(), to.c_str(), clobber);
	if (status != B_OK)
		return status;
	// The entry moves on to the new name. Links are not followed, so a renamed link is still the
	// link; had the rename failed, the entry would have kept its old name.
	return _SetTo(to, false);
}
