// Builds the resource block that follows an executable's ELF image, and
// attaches it to an executable (replacing any block it already has).
#ifndef RESOURCE_BLOCK_H
#define RESOURCE_BLOCK_H

#include <SupportDefs.h>

#include <string>
#include <vector>

struct Resource {
	type_code type;
	int32 id;
	std::string name; // empty for an unnamed resource
	std::vector<uint8> data;
};

class ResourceBlock {
public:
	void
	Add(const Resource& resource)
	{
		fResources.push_back(resource);
	}
	const std::vector<Resource>&
	Resources() const
	{
		return fResources;
	}

	// The whole block, resources in the order they were added.
	std::vector<uint8> Build() const;

private:
	std::vector<Resource> fResources;
};

// Puts `block` behind the ELF image of the file at `path`, cutting off
// whatever followed the image before. On failure `error` says why.
bool attach_block(const std::string& path, const std::vector<uint8>& block, std::string* error);

#endif
