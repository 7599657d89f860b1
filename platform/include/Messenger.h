// BMessenger: a way to post to a handler in this process.
#ifndef _MESSENGER_H
#define _MESSENGER_H

#include <Message.h>

class BHandler;
class BLooper;

class BMessenger {
public:
	BMessenger();
	BMessenger(const BHandler* handler, const BLooper* looper = NULL, status_t* result = NULL);
	BMessenger(const BMessenger& other);

	BHandler* Target(BLooper** looper) const;
	// Locks the target's looper, waiting while another thread holds it;
	// false when the looper has gone, which makes this the safe way to
	// reach a looper that may quit in its own thread meanwhile.
	bool LockTarget() const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = NULL) const;

	BMessenger& operator=(const BMessenger& other);

private:
	BHandler* fHandler;
	BLooper* fLooper;
	uint64 fSerial; // the looper's, taken while it was certainly there
};

#endif
