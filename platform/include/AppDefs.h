// Message codes of the system and of the kit.
#ifndef _APP_DEFS_H
#define _APP_DEFS_H

#include <SupportDefs.h>

enum {
	B_ABOUT_REQUESTED = 0x5F414252,        // '_ABR'
	B_APP_ACTIVATED = 0x5F414354,          // '_ACT'
	B_ARGV_RECEIVED = 0x5F415247,          // '_ARG'
	B_QUIT_REQUESTED = 0x5F515251,         // '_QRQ'
	B_CANCEL = 0x5F434E43,                 // '_CNC'
	B_KEY_DOWN = 0x5F4B5944,               // '_KYD'
	B_KEY_UP = 0x5F4B5955,                 // '_KYU'
	B_MOUSE_DOWN = 0x5F4D444E,             // '_MDN'
	B_MOUSE_MOVED = 0x5F4D4D56,            // '_MMV'
	B_MOUSE_UP = 0x5F4D5550,               // '_MUP'
	B_MESSAGE_NOT_UNDERSTOOD = 0x5F4D4E55, // '_MNU'
	B_PULSE = 0x5F50554C,                  // '_PUL'
	B_READY_TO_RUN = 0x5F525452,           // '_RTR'
	B_REFS_RECEIVED = 0x5F525243,          // '_RRC'
	B_WINDOW_ACTIVATED = 0x5F574143,       // '_WAC'
	B_WINDOW_MOVED = 0x5F574D56,           // '_WMV'
	B_WINDOW_RESIZED = 0x5F575253,         // '_WRS'
	B_SIMPLE_DATA = 0x44415441,            // 'DATA'
	B_NO_REPLY = 0x4E4F5250,               // 'NORP'
	B_REPLY = 0x5F525059,                  // '_RPY'
	B_CUT = 0x43435554,                    // 'CCUT'
	B_COPY = 0x434F5059,                   // 'COPY'
	B_PASTE = 0x50535445,                  // 'PSTE'
	B_SELECT_ALL = 0x53414C4C,             // 'SALL'
	B_UNDO = 0x554E444F,                   // 'UNDO'
	B_REDO = 0x5245444F,                   // 'REDO'
};

#endif
