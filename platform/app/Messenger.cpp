/*
 * Keeps a target as plain handler and looper pointers plus the looper's serial, which copies carry
 * along unchanged and LockTarget hands to BLooper together with the pointer.
 */
#include <Messenger.h>

#include <Looper.h>

BMessenger::BMessenger()
	: fHandler(NULL),
	  fLooper(NULL),
	  fSerial(0)
{
}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
	: fHandler(const_cast<BHandler*>(handler)),
	  fLooper(const_cast<BLooper*>(looper)),
	  fSerial(0)
{
	status_t status = B_OK;
	// A handler decides the looper: a NULL looper is filled in from it, while a different one, or
	// a handler without any, is a mismatch.
	if (fHandler != NULL) {
		BLooper* owner = fHandler->Looper();
		if (owner == NULL)
			status = B_MISMATCHED_VALUES;
		else if (fLooper != NULL && fLooper != owner)
			status = B_MISMATCHED_VALUES;
		else
			fLooper = owner;
	} else if (fLooper == NULL) {
		status = B_BAD_VALUE;
	}
	// Failure leaves the default constructor's empty state, so SendMessage then returns
	// B_BAD_PORT_ID.
	if (status != B_OK) {
		fHandler = NULL;
		fLooper = NULL;
	}
	if (fLooper != NULL)
		fSerial = fLooper->_Serial();
	if (result != NULL)
		*result = status;
}

BMessenger::BMessenger(const BMessenger& other)
	: fHandler(other.fHandler),
	  fLooper(other.fLooper),
	  fSerial(other.fSerial)
{
}

BMessenger&
BMessenger::operator=(const BMessenger& other)
{
	fHandler = other.fHandler;
	fLooper = other.fLooper;
	fSerial = other.fSerial;
	return *this;
}

bool
BMessenger::LockTarget() const
{
	return fLooper != NULL && BLooper::_LockIfAlive(fLooper, fSerial);
}

BHandler*
BMessenger::Target(BLooper** looper) const
{
	if (looper != NULL)
		*looper = fLooper;
	// NULL also when the target is a looper alone; *looper tells that from an empty messenger.
	return fHandler;
}

status_t
BMessenger::SendMessage(BMessage* message, BHandler* replyTo) const
{
	if (fLooper == NULL)
		return B_BAD_PORT_ID;
	return fLooper->PostMessage(message, fHandler, replyTo);
}
