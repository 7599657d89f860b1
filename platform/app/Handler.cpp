#include <Handler.h>

#include <Looper.h>
#include <Message.h>

BHandler::BHandler(const char* name)
	: fName(name ? name : ""),
	  fLooper(NULL),
	  fNextHandler(NULL)
{
}

BHandler::~BHandler()
{
	if (fLooper != NULL && fLooper != this)
		fLooper->RemoveHandler(this);
}

// What a handler does not take goes on down the chain; the end of the
// chain drops it, as nobody waits for a reply in this kit.
void
BHandler::MessageReceived(BMessage* message)
{
	if (fNextHandler != NULL && fNextHandler != this)
		fNextHandler->MessageReceived(message);
}

void
BHandler::SetNextHandler(BHandler* handler)
{
	fNextHandler = handler;
}
