// Walking a folder's entries. The names are read in one go at Rewind (or
// at the first GetNext call), so a walk sees the folder as it was then.
#include <Directory.h>

#include <Entry.h>

#include "Posix.h"
#include "RefRegistry.h"

status_t
BDirectory::Rewind()
{
	fNextEntry = 0;
	fEntriesRead = false;
	if (InitCheck() != B_OK)
		return InitCheck();
	status_t status = Posix::ListDirectory(_Fd(), &fEntries);
	// Refs are made for a whole folder at once: the folder is remembered
	// once here, not looked up again for each name.
	std::string path;
	struct stat st;
	if (status == B_OK)
		status = _CurrentPath(&path);
	if (status == B_OK)
		status = Posix::StatFd(_Fd(), &st);
	if (status == B_OK) {
		fEntriesDevice = st.st_dev;
		fEntriesNode = st.st_ino;
		RefRegistry::Default().Remember(fEntriesDevice, fEntriesNode, path);
	}
	fEntriesRead = status == B_OK;
	return status;
}

status_t
BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (!fEntriesRead) {
		status_t status = Rewind();
		if (status != B_OK)
			return status;
	}
	if (fNextEntry >= fEntries.size())
		return B_ENTRY_NOT_FOUND;
	status_t status = ref->set_name(fEntries[fNextEntry++].c_str());
	if (status != B_OK)
		return status;
	ref->device = fEntriesDevice;
	ref->directory = fEntriesNode;
	return B_OK;
}

status_t
BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (!fEntriesRead) {
		status_t status = Rewind();
		if (status != B_OK)
			return status;
	}
	if (fNextEntry >= fEntries.size())
		return B_ENTRY_NOT_FOUND;
	return entry->SetTo(this, fEntries[fNextEntry++].c_str(), traverse);
}

int32
BDirectory::CountEntries() const
{
	if (InitCheck() != B_OK)
		return InitCheck();
	std::vector<std::string> names;
	status_t status = Posix::ListDirectory(_Fd(), &names);
	return status == B_OK ? (int32)names.size() : status;
}
