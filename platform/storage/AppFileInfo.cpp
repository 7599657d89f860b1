// On this system an application's file information lives only in its
// resources (there is no attribute copy), so every getter is a resource
// lookup by type and name with the size checked before it is used.
#include <AppFileInfo.h>

#include <Bitmap.h>
#include <File.h>
#include <Message.h>

#include <string.h>

namespace {

const type_code kSignatureType = 0x4D494D53; // 'MIMS'
const type_code kFlagsType = 0x41505046;     // 'APPF'
const type_code kVersionType = 0x41505056;   // 'APPV'
const type_code kTypesType = 0x4D534747;     // 'MSGG'
const type_code kLargeIconType = 0x49434F4E; // 'ICON'
const type_code kMiniIconType = 0x4D49434E;  // 'MICN'

}

BAppFileInfo::BAppFileInfo()
	: fStatus(B_NO_INIT)
{
}

BAppFileInfo::BAppFileInfo(BFile* file)
	: fStatus(B_NO_INIT)
{
	SetTo(file);
}

BAppFileInfo::~BAppFileInfo()
{
}

status_t
BAppFileInfo::SetTo(BFile* file)
{
	// Each outcome lands in fStatus, which the getters test before they touch fResources. After a
	// failed SetTo they return that status and do not answer from a file set earlier.
	if (file == NULL)
		return fStatus = B_BAD_VALUE;
	if (file->InitCheck() != B_OK)
		return fStatus = file->InitCheck();
	return fStatus = fResources.SetTo(file);
}

status_t
BAppFileInfo::InitCheck() const
{
	return fStatus;
}

// The caller's buffer must hold B_MIME_TYPE_LENGTH bytes: the longest text accepted is one byte
// shorter, which leaves room for the NUL.
status_t
BAppFileInfo::_GetString(type_code type, const char* name, char* buffer) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	size_t size;
	const char* data = (const char*)fResources.LoadResource(type, name, &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	// The stored text need not end in NUL; the resource's size bounds the scan. An empty or
	// overlong text is refused as bad data and leaves the buffer untouched.
	size_t length = strnlen(data, size);
	if (length == 0 || length >= B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	memcpy(buffer, data, length);
	buffer[length] = '\0';
	return B_OK;
}

status_t
BAppFileInfo::GetSignature(char* signature) const
{
	return _GetString(kSignatureType, "BEOS:APP_SIG", signature);
}

status_t
BAppFileInfo::GetType(char* type) const
{
	// Shares its type code with the signature, so only the resource name tells the two apart.
	return _GetString(kSignatureType, "BEOS:TYPE", type);
}

status_t
BAppFileInfo::GetAppFlags(uint32* flags) const
{
	if (flags == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	size_t size;
	const void* data = fResources.LoadResource(kFlagsType, "BEOS:APP_FLAGS", &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	if (size != sizeof(uint32))
		return B_BAD_DATA;
	// Copied bytewise, so the resource data need not be aligned for a uint32.
	memcpy(flags, data, sizeof(uint32));
	return B_OK;
}

status_t
BAppFileInfo::GetVersionInfo(version_info* info, version_kind kind) const
{
	if (info == NULL || (kind != B_APP_VERSION_KIND && kind != B_SYSTEM_VERSION_KIND))
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	size_t size;
	const char* data =
		(const char*)fResources.LoadResource(kVersionType, "BEOS:APP_VERSION", &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	static_assert(sizeof(version_info) == 340, "version_info is stored as is");
	// The resource holds two records back to back, the application's at offset 0 and the system's
	// at 340. The system kind thus needs at least 680 bytes, while a resource of 340 still answers
	// for the application kind.
	size_t offset = kind == B_APP_VERSION_KIND ? 0 : sizeof(version_info);
	if (size < offset + sizeof(version_info))
		return B_BAD_DATA;
	memcpy(info, data + offset, sizeof(version_info));
	// The texts are used as C strings; a record without NUL must not run on.
	info->short_info[sizeof(info->short_info) - 1] = '\0';
	info->long_info[sizeof(info->long_info) - 1] = '\0';
	return B_OK;
}

status_t
BAppFileInfo::GetSupportedTypes(BMessage* types) const
{
	if (types == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	size_t size;
	const char* data = (const char*)fResources.LoadResource(kTypesType, "BEOS:FILE_TYPES", &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	// Unflatten judges the contents, and its status becomes the result.
	return types->Unflatten(data, (ssize_t)size);
}

status_t
BAppFileInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	if (icon == NULL || (which != B_LARGE_ICON && which != B_MINI_ICON))
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	BRect bounds = icon->Bounds();
	// The icon_size value doubles as the side length in pixels. BRect counts its last pixel in, so
	// a 32 pixel icon has bounds 0 to 31 and a Width() of 31, which the added 1 makes up for.
	if (icon->ColorSpace() != B_CMAP8 || bounds.left != 0 || bounds.top != 0
		|| bounds.Width() + 1 != (float)which || bounds.Height() + 1 != (float)which)
		return B_BAD_VALUE;

	size_t size;
	const void* data = which == B_LARGE_ICON
		? fResources.LoadResource(kLargeIconType, "BEOS:L:STD_ICON", &size)
		: fResources.LoadResource(kMiniIconType, "BEOS:M:STD_ICON", &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	// B_CMAP8 takes one byte per pixel, so a side of 32 needs exactly 1024 bytes. With the
	// bitmap's size checked above, SetBits neither reads past the resource nor writes past the
	// bitmap.
	if (size != (size_t)which * (size_t)which)
		return B_BAD_DATA;
	icon->SetBits(data, (int32)size, 0, B_CMAP8);
	return B_OK;
}
