// BMessage: a code (`what`) and named fields, each an array of items of
// one type. Fixed-size types (int32, rect, ...) keep their items back to
// back; variable-size ones (strings, refs, messages) keep each item apart.
#ifndef _MESSAGE_H
#define _MESSAGE_H

#include <AppDefs.h>
#include <Entry.h>
#include <Rect.h>
#include <String.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#include <string>
#include <vector>

// Carries a command code and named, typed data between handlers, and turns them into bytes and
// back. Add calls put items into named fields, Find calls get them out by name, type and index,
// and each reports failure through a status rather than through the value. Flatten and Unflatten
// pass the message through a buffer or a stream. Beside the fields sit a few delivery marks, the
// target handler and the drop point, which are set through the underscore methods and stored
// outside the field list.
class BDataIO;
class BHandler;
class BLooper;

class BMessage {
public:
	BMessage();
	// Not explicit, so a bare uint32 turns into a message without fields wherever a BMessage is
	// taken by value or const reference.
	BMessage(uint32 what);
	BMessage(const BMessage& other);
	virtual ~BMessage();

	BMessage& operator=(const BMessage& other);

	// Public and read directly: BInvoker::Command() returns it, or 0 when the invoker has no
	// message.
	uint32 what;

	// Fields
	status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
		bool isFixedSize = true, int32 count = 1);
	status_t FindData(
		const char* name, type_code type, int32 index, const void** data, ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;

	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = NULL) const;
	// The field at `index` in the order fields were added.
	status_t GetInfo(int32 index, const char** nameFound, type_code* typeFound, int32* countFound,
		bool* fixedSize) const;
	bool HasData(const char* name, type_code type, int32 index = 0) const;

	status_t AddString(const char* name, const char* string);
	status_t AddInt32(const char* name, int32 value);
	status_t AddInt64(const char* name, int64 value);
	status_t AddBool(const char* name, bool value);
	status_t AddFloat(const char* name, float value);
	status_t AddRect(const char* name, BRect rect);
	status_t AddPoint(const char* name, BPoint point);
	status_t AddPointer(const char* name, const void* pointer);
	status_t AddRef(const char* name, const entry_ref* ref);
	status_t AddMessage(const char* name, const BMessage* message);

	status_t FindString(const char* name, const char** string) const;
	status_t FindString(const char* name, int32 index, const char** string) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t FindRect(const char* name, BRect* rect) const;
	status_t FindRect(const char* name, int32 index, BRect* rect) const;
	status_t FindPoint(const char* name, BPoint* point) const;
	status_t FindPoint(const char* name, int32 index, BPoint* point) const;
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;

	bool HasRef(const char* name, int32 index = 0) const;
	bool HasString(const char* name, int32 index = 0) const;

	// Flattening: the classic stored form of the x86 system.
	ssize_t FlattenedSize() const;
	// The caller provides the buffer and passes its room in `size`; FlattenedSize() tells how much
	// is needed.
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = NULL) const;
	// No length is passed, so the extent has to come from the data itself; the overload below also
	// takes the number of bytes at hand.
	status_t Unflatten(const char* flatBuffer);
	status_t Unflatten(const char* flatBuffer, ssize_t size);
	status_t Unflatten(BDataIO* stream);

	// Delivery
	bool
	WasDropped() const
	{
		return fDropped;
	}
	BPoint DropPoint(BPoint* offset = NULL) const;
	// Whether the sender waits for an answer to this message: the
	// dispatching looper, for a message only it gave a place to answer in.
	bool
	IsSourceWaiting() const
	{
		return fReplySlot != NULL && !fReplied;
	}
	// Answers a waiting sender, once; B_BAD_REPLY when nobody waits.
	status_t SendReply(BMessage* reply, BHandler* replyTo = NULL, bigtime_t timeout = -1);
	status_t SendReply(uint32 command, BHandler* replyTo = NULL);

	// Kit-internal: where a posted message goes and where a drop landed.
	BHandler*
	_Target() const
	{
		return fTarget;
	}
	void
	_SetTarget(BHandler* target, bool preferred)
	{
		fTarget = target;
		fPreferred = preferred;
	}
	bool
	_UsePreferredTarget() const
	{
		return fPreferred;
	}
	// Kit-internal: the message a reply is copied into, or NULL. A copy of
	// the message is never answered through it.
	void
	_SetReplySlot(BMessage* slot)
	{
		fReplySlot = slot;
		fReplied = false;
	}
	void
	_SetDropped(BPoint where)
	{
		fDropped = true;
		fDropPoint = where;
	}

private:
	struct Field {
		std::string name;
		type_code type;
		bool fixedSize;
		// One inner vector for each item, whether fixedSize is set or not: a field of three int32
		// items has three vectors of four bytes, and item n is items[n].
		std::vector<std::vector<char>> items;
	};

	// A Field pointer into fFields can dangle once a field is added or removed, so finish with it
	// before changing the list.
	Field* _FindField(const char* name);
	const Field* _FindField(const char* name) const;
	// A NULL result alone cannot tell a missing name from a wrong type, hence the separate status
	// in `error`.
	const Field* _FindField(const char* name, type_code type, status_t* error) const;

	std::vector<Field> fFields;
	BHandler* fTarget;
	bool fPreferred;
	bool fDropped;
	BPoint fDropPoint;
	BMessage* fReplySlot;
	bool fReplied;
};

#endif
