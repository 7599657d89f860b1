/*
 * Reads and writes the launch settings kept as attributes on a file's node: arguments, folder,
 * close flag and preferred application. Texts pass through a fixed buffer, while a StoredAttribute
 * keeps type and raw bytes so that a value can be put back as it was. Saving takes such copies
 * first, then changes the attributes in turn and undoes the changes if one fails. For the
 * preferred application the caller holds the copy: ReadPreferredApp must run before
 * SetOpenInTerminal replaces the value.
 */
#include "LaunchAttributes.h"

#include "Constants.h"

#include <Errors.h>
#include <fs_attr.h>
#include <Node.h>
#include <TypeConstants.h>

#include <string.h>

const char* kArgsAttribute = "Cindral:Args";
const char* kDirAttribute = "Cindral:Dir";
const char* kCloseAttribute = "Cindral:Close";
const char* kPrefAppAttribute = "BEOS:PREF_APP";

static const size_t kBufferSize = 4096;
static const char kCloseValue[2] = {'Y', '\0'};

bool
ReadTextAttribute(BNode* node, const char* name, uint32 type, BString* text)
{
	char buffer[kBufferSize];
	// One byte of the buffer is held back, so even a full read of 4095 bytes leaves room for the
	// NUL.
	ssize_t length = node->ReadAttr(name, type, 0, buffer, kBufferSize - 1);
	if (length < 0)
		return false;
	buffer[length] = '\0';
	text->SetTo(buffer);
	return true;
}

bool
HasCloseAttribute(BNode* node)
{
	attr_info info;
	return node->GetAttrInfo(kCloseAttribute, &info) == B_OK;
}

bool
OpensInTerminal(BNode* node)
{
	BString value;
	// The result can be ignored: without the attribute `value` stays empty and does not match the
	// signature.
	ReadTextAttribute(node, kPrefAppAttribute, B_MIME_TYPE, &value);
	return value == kAppSignature;
}

// Removing what is not there is no failure.
static status_t
RemoveIfPresent(BNode* node, const char* name)
{
	attr_info info;
	if (node->GetAttrInfo(name, &info) != B_OK)
		return node->InitCheck();
	return node->RemoveAttr(name);
}

static status_t
Write(BNode* node, const char* name, uint32 type, const void* data, size_t length)
{
	ssize_t written = node->WriteAttr(name, type, 0, data, length);
	if (written < 0)
		return (status_t)written;
	// A short write counts as a failure: 4 of 10 bytes gives B_IO_ERROR, which makes the save roll
	// back.
	return written == (ssize_t)length ? B_OK : B_IO_ERROR;
}

static status_t
WriteOrRemoveText(BNode* node, const char* name, const BString& text)
{
	if (text.Length() == 0)
		return RemoveIfPresent(node, name);
	// The text is stored without its NUL; ReadTextAttribute adds one when reading.
	return Write(node, name, B_STRING_TYPE, text.String(), (size_t)text.Length());
}

// An attribute as stored, whatever its type and size.
static bool
ReadStored(BNode* node, const char* name, StoredAttribute* stored)
{
	*stored = StoredAttribute();
	attr_info info;
	if (node->GetAttrInfo(name, &info) != B_OK)
		return false;
	std::string bytes((size_t)info.size, '\0');
	ssize_t length = node->ReadAttr(name, info.type, 0, &bytes[0], bytes.size());
	if (length < 0)
		return false;
	bytes.resize((size_t)length);
	stored->present = true;
	stored->type = info.type;
	stored->bytes = bytes;
	return true;
}

static void
Restore(BNode* node, const char* name, const StoredAttribute& stored)
{
	if (stored.present)
		Write(node, name, stored.type, stored.bytes.data(), stored.bytes.size());
	else
		RemoveIfPresent(node, name);
}

status_t
SaveLaunchAttributes(BNode* node, const BString& args, const BString& dir, bool keepOpen)
{
	status_t status = node->InitCheck();
	if (status != B_OK)
		return status;
	// What the file held, put back when a later step fails (the value too
	// long for the file system, say), so that a Save that fails changes
	// nothing on the file.
	const char* names[] = {kArgsAttribute, kDirAttribute, kCloseAttribute};
	StoredAttribute held[3];
	for (int i = 0; i < 3; i++)
		ReadStored(node, names[i], &held[i]);
	int step = 0;
	status = WriteOrRemoveText(node, kArgsAttribute, args);
	if (status == B_OK) {
		step++;
		status = WriteOrRemoveText(node, kDirAttribute, dir);
	}
	if (status == B_OK) {
		step++;
		// The flag is inverted: keeping the terminal open means having no close attribute.
		status = keepOpen
			? RemoveIfPresent(node, kCloseAttribute)
			: Write(node, kCloseAttribute, B_STRING_TYPE, kCloseValue, sizeof(kCloseValue));
	}
	if (status != B_OK) {
		// The failed step is restored too, since it may have written part of its value. If the
		// folder fails, `step` is 1: arguments and folder are put back, and the close flag was not
		// yet touched.
		for (int i = 0; i <= step; i++)
			Restore(node, names[i], held[i]);
	}
	return status;
}

bool
ReadPreferredApp(BNode* node, StoredAttribute* app)
{
	return ReadStored(node, kPrefAppAttribute, app);
}

status_t
SetOpenInTerminal(BNode* node, bool on, const StoredAttribute& earlier)
{
	if (on)
		return Write(node, kPrefAppAttribute, B_MIME_TYPE, kAppSignature, strlen(kAppSignature) + 1);
	// Going through c_str() cuts the bytes at their first NUL, so a signature stored with its
	// terminator still compares equal.
	bool wasOurs = earlier.present && std::string(earlier.bytes.c_str()) == kAppSignature;
	if (!earlier.present || wasOurs)
		return RemoveIfPresent(node, kPrefAppAttribute);
	return Write(node, kPrefAppAttribute, earlier.type, earlier.bytes.data(), earlier.bytes.size());
}
