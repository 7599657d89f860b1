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

bool ReadTextAttribute(BNode* node, const char* name, uint32 type, BString* text)
{
	char buffer[kBufferSize];
	ssize_t length = node->ReadAttr(name, type, 0, buffer, kBufferSize - 1);
	if (length < 0)
		return false;
	buffer[length] = '\0';
	text->SetTo(buffer);
	return true;
}

bool HasCloseAttribute(BNode* node)
{
	attr_info info;
	return node->GetAttrInfo(kCloseAttribute, &info) == B_OK;
}

bool OpensInTerminal(BNode* node)
{
	BString value;
	ReadTextAttribute(node, kPrefAppAttribute, B_MIME_TYPE, &value);
	return value == kAppSignature;
}

// Removing what is not there is no failure.
static bool RemoveIfPresent(BNode* node, const char* name)
{
	attr_info info;
	if (node->GetAttrInfo(name, &info) != B_OK)
		return node->InitCheck() == B_OK;
	return node->RemoveAttr(name) == B_OK;
}

static bool WriteOrRemoveText(BNode* node, const char* name, const BString& text)
{
	if (text.Length() == 0)
		return RemoveIfPresent(node, name);
	ssize_t written = node->WriteAttr(name, B_STRING_TYPE, 0, text.String(),
		(size_t)text.Length());
	return written == (ssize_t)text.Length();
}

bool SaveLaunchAttributes(BNode* node, const BString& args, const BString& dir,
	bool keepOpen)
{
	bool ok = WriteOrRemoveText(node, kArgsAttribute, args);
	ok = WriteOrRemoveText(node, kDirAttribute, dir) && ok;
	if (keepOpen)
		ok = RemoveIfPresent(node, kCloseAttribute) && ok;
	else {
		ssize_t written = node->WriteAttr(kCloseAttribute, B_STRING_TYPE, 0, kCloseValue,
			sizeof(kCloseValue));
		ok = written == (ssize_t)sizeof(kCloseValue) && ok;
	}
	return ok;
}

bool SetOpenInTerminal(BNode* node, bool on)
{
	if (!on)
		return RemoveIfPresent(node, kPrefAppAttribute);
	size_t length = strlen(kAppSignature) + 1;
	return node->WriteAttr(kPrefAppAttribute, B_MIME_TYPE, 0, kAppSignature, length)
		== (ssize_t)length;
}
