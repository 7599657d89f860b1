// The application's identity and its own message codes.
#ifndef CONSTANTS_H
#define CONSTANTS_H

#include <SupportDefs.h>

extern const char* kAppSignature;

enum {
	MSG_HELP = 0x68656C70,            // 'help'
	MSG_CANCEL = 0x63616E63,          // 'canc'
	MSG_SAVE = 0x73726571,            // 'sreq'
	MSG_TERMINAL_TOGGLE = 0x7465726D, // 'term'
	MSG_ABOUT_CLOSED = 0x61626364,    // 'abcd': the About box was answered
	MSG_HELP_CLOSED = 0x68656C64,     // 'held': the help box was answered
	MSG_OPEN = 0x6F70656E,            // 'open': the Open… item asks for a file
};

#endif
