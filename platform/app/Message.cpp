// BMessage keeps its fields in the order they were added, each with its
// items as separate byte runs, so flattening can write them back unchanged.
#include <Message.h>

#include <Handler.h>

#include <stdio.h>
#include <string.h>

const BPoint B_ORIGIN(0, 0);

BMessage::BMessage()
	: what(0),
	  fTarget(NULL),
	  fPreferred(false),
	  fDropped(false),
	  fReplySlot(NULL),
	  fReplied(false)
{
}

BMessage::BMessage(uint32 command)
	: what(command),
	  fTarget(NULL),
	  fPreferred(false),
	  fDropped(false),
	  fReplySlot(NULL),
	  fReplied(false)
{
}

// Copies content and drop details but not the delivery: the copy has no target until one is set,
// as BLooper::PostMessage does, and cannot answer a sender waiting on the original.
BMessage::BMessage(const BMessage& other)
	: what(other.what),
	  fFields(other.fFields),
	  fTarget(NULL),
	  fPreferred(false),
	  fDropped(other.fDropped),
	  fDropPoint(other.fDropPoint),
	  fReplySlot(NULL),
	  fReplied(false)
{
}

BMessage::~BMessage()
{
}

// Copies the reply into the slot fReplySlot points to, so the caller keeps its own message. The
// check for a waiting source comes first because the slot is NULL in a freshly made or copied
// message.
status_t
BMessage::SendReply(BMessage* reply, BHandler*, bigtime_t)
{
	if (reply == NULL)
		return B_BAD_VALUE;
	if (!IsSourceWaiting())
		return B_BAD_REPLY;
	*fReplySlot = *reply;
	fReplied = true;
	return B_OK;
}

status_t
BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	BMessage reply(command);
	return SendReply(&reply, replyTo);
}

// Unlike the copy constructor this leaves fReplySlot and fReplied alone, so a message whose
// content is replaced can still answer its sender. The target is cleared, and the message has to
// be addressed again.
BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		what = other.what;
		fFields = other.fFields;
		fDropped = other.fDropped;
		fDropPoint = other.fDropPoint;
		fTarget = NULL;
		fPreferred = false;
	}
	return *this;
}

// A linear search by exact name. The pointer leads into fFields and goes stale once a field is
// added, so it is not to be kept across an AddData with a new name.
BMessage::Field*
BMessage::_FindField(const char* name)
{
	if (name == NULL)
		return NULL;
	for (Field& field : fFields) {
		if (field.name == name)
			return &field;
	}
	return NULL;
}

const BMessage::Field*
BMessage::_FindField(const char* name) const
{
	return const_cast<BMessage*>(this)->_FindField(name);
}

// Sets `error` on every path and tells a missing name from a wrong type. B_ANY_TYPE matches a
// field of whatever type, which is why AddData refuses to store it as a type.
const BMessage::Field*
BMessage::_FindField(const char* name, type_code type, status_t* error) const
{
	const Field* field = _FindField(name);
	if (field == NULL) {
		*error = B_NAME_NOT_FOUND;
		return NULL;
	}
	if (type != B_ANY_TYPE && field->type != type) {
		*error = B_BAD_TYPE;
		return NULL;
	}
	*error = B_OK;
	return field;
}

// Appends one item, making the field when the name is new. A name has one type for all its items,
// and `count` has no effect. A length of 0 is allowed and gives an empty item, provided `data` is
// not NULL.
status_t
BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
	bool isFixedSize, int32 count)
{
	(void)count;
	if (name == NULL || name[0] == '\0' || data == NULL || numBytes < 0 || type == B_ANY_TYPE)
		return B_BAD_VALUE;
	Field* field = _FindField(name);
	if (field == NULL) {
		// The first item settles whether the field is of fixed size; `isFixedSize` is not looked
		// at for later ones.
		fFields.push_back(Field {name, type, isFixedSize, {}});
		field = &fFields.back();
	} else if (field->type != type) {
		return B_BAD_TYPE;
	} else if (field->fixedSize && !field->items.empty()
		&& (ssize_t)field->items[0].size() != numBytes) {
		return B_BAD_VALUE;
	}
	const char* bytes = (const char*)data;
	field->items.emplace_back(bytes, bytes + numBytes);
	return B_OK;
}

// Hands out a pointer into the message, not a copy: it holds until the field changes or the
// message goes. For an empty item the pointer may be NULL although the status is B_OK, so the
// length has to be looked at.
status_t
BMessage::FindData(
	const char* name, type_code type, int32 index, const void** data, ssize_t* numBytes) const
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t error;
	const Field* field = _FindField(name, type, &error);
	if (field == NULL)
		return error;
	if (index < 0 || index >= (int32)field->items.size())
		return B_BAD_INDEX;
	const std::vector<char>& item = field->items[(size_t)index];
	*data = item.data();
	if (numBytes != NULL)
		*numBytes = (ssize_t)item.size();
	return B_OK;
}

status_t
BMessage::FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	const Field* field = _FindField(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (typeFound != NULL)
		*typeFound = field->type;
	if (countFound != NULL)
		*countFound = (int32)field->items.size();
	return B_OK;
}

// Indexes follow the order in which fields were added, so counting up from 0 until B_BAD_INDEX
// visits each field. The name returned points into the message.
status_t
BMessage::GetInfo(int32 index, const char** nameFound, type_code* typeFound, int32* countFound,
	bool* fixedSize) const
{
	if (index < 0 || index >= (int32)fFields.size())
		return B_BAD_INDEX;
	const Field& field = fFields[(size_t)index];
	if (nameFound != NULL)
		*nameFound = field.name.c_str();
	if (typeFound != NULL)
		*typeFound = field.type;
	if (countFound != NULL)
		*countFound = (int32)field.items.size();
	if (fixedSize != NULL)
		*fixedSize = field.fixedSize;
	return B_OK;
}

bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	const void* data;
	return FindData(name, type, index, &data, NULL) == B_OK;
}

// Fixed-size helpers: the value's own bytes are the item.
template<typename T>
static status_t
AddValue(BMessage* message, const char* name, type_code type, const T& value)
{
	// The item is the value as it lies in memory, in the machine's own byte order.
	return message->AddData(name, type, &value, sizeof(T), true);
}

template<typename T>
static status_t
FindValue(const BMessage* message, const char* name, type_code type, int32 index, T* value)
{
	if (value == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message->FindData(name, type, index, &data, &size);
	if (status != B_OK)
		return status;
	// A matching type does not settle the length, as AddData accepts a B_INT32_TYPE item of 3
	// bytes. Without this check the memcpy would read past the item.
	if (size != (ssize_t)sizeof(T))
		return B_BAD_DATA;
	memcpy(value, data, sizeof(T));
	return B_OK;
}

status_t
BMessage::AddString(const char* name, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	// The NUL is part of the item: "abc" takes 4 bytes and an empty string 1. FindString relies on
	// it to hand out the bytes directly.
	return AddData(name, B_STRING_TYPE, string, (ssize_t)strlen(string) + 1, false);
}

status_t
BMessage::AddInt32(const char* name, int32 value)
{
	return AddValue(this, name, B_INT32_TYPE, value);
}
status_t
BMessage::AddInt64(const char* name, int64 value)
{
	return AddValue(this, name, B_INT64_TYPE, value);
}
status_t
BMessage::AddFloat(const char* name, float value)
{
	return AddValue(this, name, B_FLOAT_TYPE, value);
}
status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	// Stores the address alone; what it points to is neither copied nor owned, and must outlive
	// its use by the receiver.
	return AddValue(this, name, B_POINTER_TYPE, pointer);
}

status_t
BMessage::AddBool(const char* name, bool value)
{
	// One byte of 0 or 1, whatever size the compiler gives bool; FindBool takes a byte other than
	// 0 as true.
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, 1, true);
}

status_t
BMessage::AddRect(const char* name, BRect rect)
{
	// Packed as left, top, right, bottom, 16 bytes in all. FindRect unpacks by position, so the
	// two orders must change together.
	float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
	return AddData(name, B_RECT_TYPE, values, sizeof(values), true);
}

status_t
BMessage::AddPoint(const char* name, BPoint point)
{
	float values[2] = {point.x, point.y};
	return AddData(name, B_POINT_TYPE, values, sizeof(values), true);
}

// A ref item: int32 device, int64 directory node, then the leaf with its NUL.
status_t
BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	int32 device = (int32)ref->device;
	int64 directory = (int64)ref->directory;
	// Without a name the item is just the 12 bytes of numbers; "a.txt" makes it 18. FindRef tells
	// the two apart by length alone.
	size_t nameLength = ref->name != NULL ? strlen(ref->name) + 1 : 0;
	std::vector<char> bytes(12 + nameLength);
	// Copied field by field, because a struct of an int32 and an int64 would usually have padding
	// between them.
	memcpy(bytes.data(), &device, 4);
	memcpy(bytes.data() + 4, &directory, 8);
	if (nameLength > 0)
		memcpy(bytes.data() + 12, ref->name, nameLength);
	return AddData(name, B_REF_TYPE, bytes.data(), (ssize_t)bytes.size(), false);
}

// Stores a flattened snapshot, so later changes to `message` do not show in the item. The bytes
// are complete before AddData touches this message, which lets a message even be added to itself.
status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	// The size doubles as an error code: a negative one is a status to pass on, and must not reach
	// the vector as a huge unsigned length.
	ssize_t size = message->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::vector<char> bytes((size_t)size);
	status_t status = message->Flatten(bytes.data(), size);
	if (status != B_OK)
		return status;
	return AddData(name, B_MESSAGE_TYPE, bytes.data(), size, false);
}

status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

// The string stays inside the message, so the caller neither frees it nor keeps it beyond the
// message's life.
status_t
BMessage::FindString(const char* name, int32 index, const char** string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// A string item from outside may lack its NUL; refuse rather than overrun.
	if (size < 1 || ((const char*)data)[size - 1] != '\0')
		return B_BAD_DATA;
	*string = (const char*)data;
	return B_OK;
}

status_t
BMessage::FindInt32(const char* name, int32* v) const
{
	return FindValue(this, name, B_INT32_TYPE, 0, v);
}
status_t
BMessage::FindInt32(const char* name, int32 i, int32* v) const
{
	return FindValue(this, name, B_INT32_TYPE, i, v);
}
status_t
BMessage::FindInt64(const char* name, int64* v) const
{
	return FindValue(this, name, B_INT64_TYPE, 0, v);
}
status_t
BMessage::FindPointer(const char* name, void** v) const
{
	return FindValue(this, name, B_POINTER_TYPE, 0, v);
}

status_t
BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t
BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	uint8 byte;
	status_t status = FindValue(this, name, B_BOOL_TYPE, index, &byte);
	if (status == B_OK)
		*value = byte != 0;
	return status;
}

status_t
BMessage::FindRect(const char* name, BRect* rect) const
{
	return FindRect(name, 0, rect);
}

status_t
BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	if (rect == NULL)
		return B_BAD_VALUE;
	float values[4];
	// T is deduced as float[4], so the item must be exactly 16 bytes. On failure the caller's rect
	// is left as it was.
	status_t status = FindValue(this, name, B_RECT_TYPE, index, &values);
	if (status == B_OK)
		rect->Set(values[0], values[1], values[2], values[3]);
	return status;
}

status_t
BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}

status_t
BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	if (point == NULL)
		return B_BAD_VALUE;
	float values[2];
	status_t status = FindValue(this, name, B_POINT_TYPE, index, &values);
	if (status == B_OK)
		point->Set(values[0], values[1]);
	return status;
}

status_t
BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

// Undoes AddRef's layout, with the device at 0, the directory at 4 and the leaf from 12. `ref` is
// assigned only after every check has passed.
status_t
BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	const char* bytes = (const char*)data;
	// Anything shorter cannot hold both numbers, and the copies below would overrun it.
	if (size < 12)
		return B_BAD_DATA;
	int32 device;
	int64 directory;
	memcpy(&device, bytes, 4);
	memcpy(&directory, bytes + 4, 8);
	const char* leaf = NULL;
	if (size > 12) {
		// The leaf is used as a C string, so its last byte must be a NUL; 13 bytes ending in one
		// give an empty leaf, 12 give none.
		if (bytes[size - 1] != '\0')
			return B_BAD_DATA;
		leaf = bytes + 12;
	}
	*ref = entry_ref((dev_t)device, (ino_t)directory, leaf);
	return B_OK;
}

status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// The stored bytes are rebuilt into the caller's message, and a failure to read them comes
	// back as the status of this call.
	return message->Unflatten((const char*)data, size);
}

// Looks at name, type and index but not at the bytes: an item of 5 bytes counts as present here
// while FindRef answers B_BAD_DATA.
bool
BMessage::HasRef(const char* name, int32 index) const
{
	return HasData(name, B_REF_TYPE, index);
}

bool
BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}

// `offset` is set to the origin whatever the message holds, and the point is returned without
// asking whether the message was dropped.
BPoint
BMessage::DropPoint(BPoint* offset) const
{
	if (offset != NULL)
		*offset = B_ORIGIN;
	return fDropPoint;
}
