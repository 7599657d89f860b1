// BHandler: something that takes messages. A handler belongs to at most
// one looper; what it does not handle goes to its next handler.
#ifndef _HANDLER_H
#define _HANDLER_H

#include <SupportDefs.h>
#include <string>

class BLooper;
class BMessage;

class BHandler {
public:
	BHandler(const char* name = NULL);
	virtual ~BHandler();

	virtual void MessageReceived(BMessage* message);

	BLooper*
	Looper() const
	{
		return fLooper;
	}
	const char*
	Name() const
	{
		return fName.empty() ? NULL : fName.c_str();
	}
	virtual void SetNextHandler(BHandler* handler);
	BHandler*
	NextHandler() const
	{
		return fNextHandler;
	}

private:
	friend class BLooper;
	void
	_SetLooper(BLooper* looper)
	{
		fLooper = looper;
	}

	std::string fName;
	BLooper* fLooper;
	BHandler* fNextHandler;
};

#endif
