/*
 * Splits a path or ref into a resolved parent directory, a leaf name, and the parent's device and
 * node. SetToPath does the resolving and SetToRef starts from RefRegistry; both fill the four
 * fields only after their checks, while FollowLinks repeats SetToPath link by link. GetRef closes
 * the circle: it confirms that the directory still has the noted ids and tells the registry its
 * path, under which SetToRef looks it up later.
 */
#include "EntryLocation.h"

#include "Posix.h"
#include "RefRegistry.h"

#include <StorageDefs.h>

namespace {

// Linux gives up at 40 links; so do we, with the kit's own status.
const int kLinkLimit = 40;

// The root has no parent to be named in, so it is stored as "/" with this leaf, and Path() then
// returns the directory alone.
const char* const kRootName = ".";

}

EntryLocation::EntryLocation()
	: fDevice(-1),
	  fNode(0)
{
}

EntryLocation::EntryLocation(
	const std::string& directory, const std::string& name, dev_t device, ino_t node)
	: fDirectory(directory),
	  fName(name),
	  fDevice(device),
	  fNode(node)
{
}

// Avoids a double slash: "/" and "usr" give "/usr". An empty leaf leaves a closing slash, which
// BDirectory::Contains relies on.
std::string
EntryLocation::Join(const std::string& directory, const std::string& leaf)
{
	if (directory.empty())
		return leaf;
	if (directory.back() == '/')
		return directory + leaf;
	return directory + "/" + leaf;
}

status_t
EntryLocation::SetToPath(const std::string& original)
{
	if (original.empty())
		return B_BAD_VALUE;
	std::string path = original;
	// "/a/b//" becomes "/a/b"; the size test keeps "/" from becoming empty.
	while (path.size() > 1 && path.back() == '/')
		path.pop_back();

	std::string directoryPart;
	std::string leaf;
	size_t slash = path.rfind('/');
	if (slash == std::string::npos) {
		directoryPart = ".";
		leaf = path;
	} else {
		// "/b" splits into "/" and "b", "/a/b" into "/a" and "b".
		directoryPart = slash == 0 ? "/" : path.substr(0, slash);
		leaf = path.substr(slash + 1);
	}

	status_t status;
	if (path == "/" || leaf == "." || leaf == "..") {
		// The entry is a directory itself: find it, then its parent.
		std::string resolved;
		status = Posix::RealPath(path.c_str(), &resolved);
		if (status != B_OK)
			return status;
		if (resolved == "/") {
			directoryPart = "/";
			leaf = kRootName;
		} else {
			slash = resolved.rfind('/');
			directoryPart = slash == 0 ? "/" : resolved.substr(0, slash);
			leaf = resolved.substr(slash + 1);
		}
	}
	// Tested only now, because the dot case above may have replaced the leaf.
	if (leaf.size() >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;

	std::string directory;
	// Only the parent is resolved, so the leaf may be missing or a link and stays as given.
	status = Posix::RealPath(directoryPart.c_str(), &directory);
	if (status != B_OK)
		return status;
	struct stat st;
	status = Posix::Stat(directory.c_str(), &st, true);
	if (status != B_OK)
		return status;
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;

	fDirectory = directory;
	fName = leaf;
	fDevice = st.st_dev;
	fNode = st.st_ino;
	return B_OK;
}

status_t
EntryLocation::SetToRef(const entry_ref* ref)
{
	if (ref == NULL || ref->name == NULL || ref->name[0] == '\0')
		return B_BAD_VALUE;
	std::string name = ref->name;
	// A ref's name is a single component; a slash would lead out of the directory that the ref
	// identifies.
	if (name.find('/') != std::string::npos)
		return B_BAD_VALUE;
	std::string directory;
	status_t status = RefRegistry::Default().PathOf(ref->device, ref->directory, &directory);
	if (status != B_OK)
		return status;
	if (name == "." || name == "..")
		return SetToPath(Join(directory, name));
	fDirectory = directory;
	fName = name;
	fDevice = ref->device;
	fNode = ref->directory;
	return B_OK;
}

status_t
EntryLocation::FollowLinks()
{
	for (int followed = 0; followed < kLinkLimit; followed++) {
		std::string path = Path();
		struct stat st;
		status_t status = Posix::Stat(path.c_str(), &st, false);
		if (status == B_ENTRY_NOT_FOUND || (status == B_OK && !S_ISLNK(st.st_mode)))
			return B_OK;
		if (status != B_OK)
			return status;
		std::string target;
		status = Posix::ReadLink(path.c_str(), &target);
		if (status != B_OK)
			return status;
		if (target.empty())
			return B_ENTRY_NOT_FOUND;
		// A relative target counts from the link's own directory: /a/l pointing to "../b" gives
		// "/a/../b", which resolves to "b" in "/".
		status = SetToPath(target[0] == '/' ? target : Join(fDirectory, target));
		if (status != B_OK)
			return status;
	}
	return B_LINK_LIMIT;
}

std::string
EntryLocation::Path() const
{
	if (fName == kRootName)
		return fDirectory;
	return Join(fDirectory, fName);
}

status_t
EntryLocation::Check() const
{
	if (fDirectory.empty())
		return B_NO_INIT;
	struct stat st;
	status_t status = Posix::Stat(fDirectory.c_str(), &st, true);
	if (status != B_OK)
		return status;
	// Catches another folder that has since taken the same path: its ids differ.
	if (!S_ISDIR(st.st_mode) || st.st_dev != fDevice || st.st_ino != fNode)
		return B_ENTRY_NOT_FOUND;
	return B_OK;
}

status_t
EntryLocation::GetRef(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	status_t status = Check();
	if (status != B_OK)
		return status;
	// The one step that can fail comes before the ids are written, so a failure leaves the
	// caller's ref as it was.
	status = ref->set_name(fName.c_str());
	if (status != B_OK)
		return status;
	RefRegistry::Default().Remember(fDevice, fNode, fDirectory);
	ref->device = fDevice;
	ref->directory = fNode;
	return B_OK;
}
