/*
 * Lets tests handle a file's extended attributes as raw bytes, without going through the kit, and
 * gives a test a settings folder of its own. OnDisk adds the name prefix that AttributeNames
 * strips again, so callers use bare names throughout.
 */
#include "FavoriteWindowHost.h"

#include "TempFolder.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/xattr.h>

static std::string
OnDisk(const std::string& name)
{
	return "user.haiku." + name;
}

std::optional<std::string>
RawAttribute(const std::string& path, const std::string& name)
{
	char buffer[65536];
	ssize_t length = getxattr(path.c_str(), OnDisk(name).c_str(), buffer, sizeof(buffer));
	// A missing attribute, an unreadable file and a value longer than the buffer all end here.
	if (length < 0)
		return std::nullopt;
	return std::string(buffer, (size_t)length);
}

std::string
Typed(uint32 type, const std::string& bytes)
{
	std::string value;
	// Lowest byte first: 0x01020304 becomes 04 03 02 01.
	for (int shift = 0; shift < 32; shift += 8)
		value += (char)((type >> shift) & 0xff);
	return value + bytes;
}

bool
SetRawAttribute(
	const std::string& path, const std::string& name, uint32 type, const std::string& bytes)
{
	std::string value = Typed(type, bytes);
	return setxattr(path.c_str(), OnDisk(name).c_str(), value.data(), value.size(), 0) == 0;
}

std::vector<std::string>
AttributeNames(const std::string& path)
{
	char buffer[65536];
	ssize_t length = listxattr(path.c_str(), buffer, sizeof(buffer));
	std::vector<std::string> names;
	for (ssize_t i = 0; i < length;) {
		std::string name(buffer + i);
		// The list is names each ended by a NUL, which the 1 steps over; a failed call gives -1
		// and the loop never runs.
		i += (ssize_t)name.size() + 1;
		if (name.compare(0, 11, "user.haiku.") == 0)
			names.push_back(name.substr(11));
	}
	return names;
}

FreshSettings::FreshSettings()
{
	const char* old = getenv("XDG_CONFIG_HOME");
	// Kept apart from fOld, which is "" both for an unset and for an empty variable.
	fHadOld = old != NULL;
	fOld = old != NULL ? old : "";
	char pattern[4096];
	snprintf(pattern, sizeof(pattern), "%s/settings-XXXXXX", getenv("TMPDIR"));
	fFolder = mkdtemp(pattern) != NULL ? pattern : "";
	setenv("XDG_CONFIG_HOME", fFolder.c_str(), 1);
}

FreshSettings::~FreshSettings()
{
	if (fHadOld)
		setenv("XDG_CONFIG_HOME", fOld.c_str(), 1);
	else
		unsetenv("XDG_CONFIG_HOME");
	RemoveTree(fFolder);
}

std::string
FreshSettings::Path(const std::string& relative) const
{
	return relative.empty() ? fFolder : fFolder + "/" + relative;
}
