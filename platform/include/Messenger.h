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

	bool IsValid() const;
	BHandler* Target(BLooper** looper) const;
	status_t SendMessage(uint32 command, BHandler* replyTo = NULL) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = NULL) const;

	BMessenger& operator=(const BMessenger& other);

private:
	BHandler* fHandler;
	BLooper* fLooper;
};

#endif
