// What a later start says to the running instance, and how it travels.
// The request is a flattened message behind an eight-byte header (a magic
// number and the length, both little-endian); the instance answers with
// one byte, kTaken or kRefused. A start still waiting may send kWithdraw.
#ifndef LAUNCH_REQUEST_H
#define LAUNCH_REQUEST_H

#include <Message.h>

#include <string>
#include <vector>

namespace LaunchRequest {

// Kit-internal message codes.
enum {
	// A start without files: bring the windows to the front.
	kActivate = 0x736C4143,  // 'slAC'
	// A request delivered into the instance's queue ("request", "id").
	kDeliver = 0x736C444C,   // 'slDL'
	// Goes round the instance's queue until its launch has settled.
	kSettle = 0x736C5354,    // 'slST'
};

enum {
	kTaken = 'A',
	kRefused = 'R',
	kWithdraw = 'W',
};

const uint32 kMagic = 0x314C5343;  // "CSL1"
const size_t kHeaderSize = 8;
const uint32 kMaxSize = 4 * 1024 * 1024;

// The request for a start with this command line: B_ARGV_RECEIVED with
// every argument made absolute against `cwd`, or kActivate when there
// are no arguments. With an empty `cwd` (it could not be read) relative
// arguments are left out, each with a line on stderr.
BMessage ForCommandLine(int argc, char** argv, const std::string& cwd);

// The bytes that go over the socket.
status_t Encode(const BMessage& request, std::vector<char>* bytes);
// The length a header announces; B_BAD_DATA for a header that is not ours
// or announces too much.
status_t DecodeHeader(const char* header, uint32* size);
// A request that is well formed: B_ARGV_RECEIVED with "argc" matching its
// "argv" strings, or kActivate.
status_t Decode(const char* body, uint32 size, BMessage* request);

}

#endif
