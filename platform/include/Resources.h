// BResources: the typed, numbered and named resources an executable
// carries in the block that follows its ELF image. Read-only here: the
// block is written at build time by the resource tool.
#ifndef _RESOURCES_H
#define _RESOURCES_H

#include <SupportDefs.h>

#include <string>
#include <vector>

class BFile;
class BPositionIO;

class BResources {
public:
	BResources();
	// Reads the file's resources at once; the file may be closed afterwards.
	BResources(BFile* file);
	virtual ~BResources();

	status_t SetTo(BFile* file);
	// The same for any positioned stream holding an executable or a bare
	// resource block.
	status_t SetTo(BPositionIO* data);
	void Unset();
	status_t InitCheck() const;

	int32 CountResources() const;

	// The data of the first resource in index order with that type and id
	// (or name). LoadResource's pointer stays valid until the object is set
	// to something else; FindResource returns a malloc()ed copy that the
	// caller frees.
	const void* LoadResource(type_code type, int32 id, size_t* size) const;
	const void* LoadResource(type_code type, const char* name, size_t* size) const;
	void* FindResource(type_code type, int32 id, size_t* size) const;
	void* FindResource(type_code type, const char* name, size_t* size) const;

	bool HasResource(type_code type, int32 id) const;
	bool HasResource(type_code type, const char* name) const;

	// Any output pointer may be NULL. Names are NULL for unnamed resources.
	bool GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
		const char** nameFound, size_t* sizeFound) const;
	bool GetResourceInfo(type_code byType, int32 andIndex, int32* idFound, const char** nameFound,
		size_t* sizeFound) const;
	bool GetResourceInfo(
		type_code byType, const char* andName, int32* idFound, size_t* sizeFound) const;

private:
	struct Resource {
		type_code type;
		int32 id;
		bool hasName;
		std::string name;
		size_t offset;
		size_t size;
	};

	BResources(const BResources&);
	BResources& operator=(const BResources&);

	status_t _Parse();
	status_t _ParseInfoTable(size_t offset, size_t size, uint32 count);
	const Resource* _Find(type_code type, int32 id) const;
	const Resource* _Find(type_code type, const char* name) const;

	std::vector<uint8> fBlock;
	std::vector<Resource> fResources;
	status_t fStatus;
};

#endif
