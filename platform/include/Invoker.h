// BInvoker: a message and a target to send it to. Controls and menu items
// are invokers; Invoke() posts a copy of the message to the target handler
// in its looper.
#ifndef _INVOKER_H
#define _INVOKER_H

#include <Message.h>

class BHandler;
class BLooper;

class BInvoker {
public:
	BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = NULL);
	virtual ~BInvoker();

	// Takes ownership of the message; the previous one is deleted.
	virtual status_t SetMessage(BMessage* message);
	BMessage*
	Message() const
	{
		return fMessage;
	}
	uint32
	Command() const
	{
		return fMessage != NULL ? fMessage->what : 0;
	}

	// A handler alone is reached in the looper it belongs to; a looper
	// alone gets the message for its preferred handler.
	virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = NULL);
	bool
	IsTargetLocal() const
	{
		return true;
	}
	BHandler* Target(BLooper** looper = NULL) const;

	// Posts a copy of `message`, or of the invoker's own message when NULL.
	virtual status_t Invoke(BMessage* message = NULL);

protected:
	// Kit-internal: `message` (the invoker's own when NULL) copied into
	// `copy` with what every invoker adds, the moment ("when") and the
	// sender ("source"); B_BAD_VALUE when there is no message.
	status_t _Stamped(BMessage* message, const void* source, BMessage* copy) const;

	// Kit-internal: where the message goes when no target was set; controls
	// and menu items answer their window.
	virtual BLooper*
	_DefaultLooper() const
	{
		return NULL;
	}

private:
	BInvoker(const BInvoker&) = delete;
	BInvoker& operator=(const BInvoker&) = delete;

	BMessage* fMessage;
	BHandler* fHandler;
	BLooper* fLooper;
};

#endif
