// What a later start says to the running instance, and how it travels.
// The request is a flattened message behind an eight-byte header (a magic
// number with the protocol's version in its last byte, and the length,
// both little-endian). A peer of another version is answered
// kOtherVersion and runs its files itself.
//
// A start without files is answered kTaken once its activation is queued.
// For files the instance asks before each one (kMayRun); the start answers
// kGo, or has withdrawn (kWithdraw, or it closed). Only the start decides,
// so a file is either the instance's or the start's, never both, never
// neither. After the file's handler returned the instance says kRan, or
// kSkipped when the handler answered that it did not run the file (a reply
// whose "error" is not B_OK): that file is the start's again, which runs
// it itself and so says why, as a start alone would. When the process
// ended inside the handler it says kFailed on its way out.
// kRefused: the instance takes no more of this request (it is quitting,
// or the start did not answer its question in time).
#ifndef LAUNCH_REQUEST_H
#define LAUNCH_REQUEST_H

#include <Message.h>

#include <string>
#include <vector>

namespace LaunchRequest {

// Kit-internal message codes.
enum {
	// A start without files: bring the windows to the front.
	kActivate = 0x736C4143, // 'slAC'
	// A request delivered into the instance's queue ("request", "id").
	kDeliver = 0x736C444C, // 'slDL'
	// Goes round the instance's queue until its launch has settled.
	kSettle = 0x736C5354, // 'slST'
};

// From the instance.
enum {
	kTaken = 'A',
	kRefused = 'R',
	kOtherVersion = 'V',
	kMayRun = 'Q',
	kRan = 'D',
	kSkipped = 'S',
	kFailed = 'X',
	// No descriptor is left for the request: its files run where it is.
	kNoRoom = 'F',
};

// From the start.
enum {
	kGo = 'Y',
	kWithdraw = 'W',
};

// "CSL" and the version.
const uint32 kMagicBase = 0x004C5343;
const uint32 kVersion = 3;
const uint32 kMagic = kMagicBase | (('0' + kVersion) << 24);
const size_t kHeaderSize = 8;
// What a start's command line can need: the system passes a program at
// most 2 MiB of arguments and environment. A longer request is run by its
// start itself.
const uint32 kMaxSize = 2 * 1024 * 1024;

// An option of the application on the command line: the first argument,
// when it begins with "--" and names no entry in `cwd`. Such an option goes
// along verbatim ("option") rather than as a file; with no files after it,
// the request is kActivate.
bool HasOption(int argc, char** argv, const std::string& cwd);

// The request for a start with this command line: B_ARGV_RECEIVED with
// the option, if any, and every file made absolute against `cwd` and this process's
// environment as LaunchEnvironment captures it, or kActivate when there
// are no arguments. With an empty `cwd` (it could not be read) relative
// arguments are left out.
BMessage ForCommandLine(int argc, char** argv, const std::string& cwd);
// Whether ForCommandLine would leave out an argument.
bool LeavesOut(int argc, char** argv, const std::string& cwd);

// The files of a B_ARGV_RECEIVED request, without the program's name.
std::vector<std::string> Files(const BMessage& request);
// What the instance dispatches for the file at `index` of Files():
// B_ARGV_RECEIVED with the program's name, the option if there is one,
// and that file alone.
BMessage ForFile(const BMessage& request, size_t index);

// The bytes that go over the socket.
status_t Encode(const BMessage& request, std::vector<char>* bytes);
// The length a header announces; B_MISMATCHED_VALUES for a header of
// another version, B_BAD_DATA for one that is not ours or announces too
// much.
status_t DecodeHeader(const char* header, uint32* size);
// A request that is well formed: B_ARGV_RECEIVED with "argc" matching its
// "argv" strings and "env" items of the form NAME=value, or kActivate.
status_t Decode(const char* body, uint32 size, BMessage* request);

}

#endif
