// The system beep: the display's bell where there is one, else BEL on the
// terminal. Beeps are counted so that tests can see them.
#ifndef _BEEP_H
#define _BEEP_H

#include <SupportDefs.h>

status_t beep();
int32 beep_count();

#endif
