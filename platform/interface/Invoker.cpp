/*
 * Holds a message and a target, and posts the message to the target's looper on Invoke. The looper
 * is worked out again at each call through Target, so a handler may join a looper after it was set
 * as the target. The invoker owns its message and deletes it when it is replaced or the invoker
 * goes away.
 */
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>

#include <chrono>

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper)
	: fMessage(message),
	  fHandler(NULL),
	  fLooper(NULL)
{
	SetTarget(handler, looper);
}

BInvoker::~BInvoker()
{
	delete fMessage;
}

status_t
BInvoker::SetMessage(BMessage* message)
{
	// Setting the same message again must not delete it, or fMessage would be left dangling.
	if (message == fMessage)
		return B_OK;
	delete fMessage;
	fMessage = message;
	return B_OK;
}

status_t
BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	fHandler = const_cast<BHandler*>(handler);
	fLooper = const_cast<BLooper*>(looper);
	if (fHandler != NULL && fLooper != NULL && fHandler->Looper() != fLooper)
		return B_BAD_VALUE;
	return B_OK;
}

BHandler*
BInvoker::Target(BLooper** looper) const
{
	BLooper* targetLooper = fLooper;
	if (fHandler != NULL && targetLooper == NULL)
		targetLooper = fHandler->Looper();
	BHandler* handler = fHandler;
	// With neither handler nor looper set, the default looper serves as both.
	if (handler == NULL && targetLooper == NULL) {
		targetLooper = _DefaultLooper();
		handler = targetLooper;
	}
	if (looper != NULL)
		*looper = targetLooper;
	return handler;
}

status_t
BInvoker::Invoke(BMessage* message)
{
	if (message == NULL)
		message = fMessage;
	if (message == NULL)
		return B_BAD_VALUE;

	BLooper* looper = NULL;
	BHandler* handler = Target(&looper);
	// This is also the result for a handler set without a looper while it belongs to none.
	if (looper == NULL)
		return B_BAD_PORT_ID;
	// A handler that is not yet (or no longer) in a looper cannot be
	// reached; the message is not sent anywhere else instead.
	if (handler != NULL && handler != looper && handler->Looper() != looper)
		return B_BAD_HANDLER;
	if (handler == NULL)
		return looper->PostMessage(message);
	return looper->PostMessage(message, handler);
}

status_t
BInvoker::_Stamped(BMessage* message, const void* source, BMessage* copy) const
{
	if (message == NULL)
		message = fMessage;
	if (message == NULL)
		return B_BAD_VALUE;
	*copy = *message;
	// Microseconds on a monotonic clock: good for measuring intervals, but not a time of day.
	int64 now = std::chrono::duration_cast<std::chrono::microseconds>(
		std::chrono::steady_clock::now().time_since_epoch())
					.count();
	copy->AddInt64("when", now);
	copy->AddPointer("source", source);
	return B_OK;
}
