// The system beep. SDL has no bell of its own, so the display's is used
// only where a backend offers one; otherwise BEL goes to the terminal when
// standard error is one, and nowhere when it is a file or a pipe.
#include <Beep.h>

#include "Display.h"

#include <unistd.h>

#include <atomic>

static std::atomic<int32> sBeeps(0);

status_t
beep()
{
	sBeeps++;
	cindral::DisplayBackend* backend = cindral::Display::Current();
	if (backend != NULL && backend->Beep())
		return B_OK;
	if (isatty(STDERR_FILENO)) {
		ssize_t written = write(STDERR_FILENO, "\a", 1);
		return written == 1 ? B_OK : B_ERROR;
	}
	return B_OK;
}

int32
beep_count()
{
	return sBeeps.load();
}
