/*
 * Builds the message a start sends to the running instance and turns it into bytes and back. On
 * the start's side ForCommandLine makes either an activation or a list of absolute paths, and
 * Encode puts the magic and the size in front of the flattened message. The listener passes the
 * header to DecodeHeader, then the complete body to Decode; Files and ForFile split the result
 * into one message per file.
 */
#include "LaunchRequest.h"

#include "ByteOrder.h"
#include "LaunchEnvironment.h"
#include "LaunchSocket.h"
#include "LaunchToken.h"

#include <string.h>

namespace LaunchRequest {

// Only the first argument can be an option, and a file of that name in `cwd` wins: in /home/u,
// "--x" is a file if /home/u/--x exists. Without a folder this can't be checked, so the answer is
// false.
bool
HasOption(int argc, char** argv, const std::string& cwd)
{
	if (argc < 2 || strncmp(argv[1], "--", 2) != 0 || cwd.empty())
		return false;
	std::string path = cwd;
	if (path.back() != '/')
		path += '/';
	return !LaunchSocket::Exists(path + argv[1]);
}

namespace {

// The desktop's token for this start, which lets the instance's window take
// the focus from whatever has it, and the launch it was told of.
BMessage
Activation()
{
	BMessage request(kActivate);
	LaunchToken::Tokens given = LaunchToken::Given();
	if (!given.activation.empty())
		request.AddString("token", given.activation.c_str());
	if (!given.startupId.empty())
		request.AddString("startup", given.startupId.c_str());
	return request;
}

} // namespace

BMessage
ForCommandLine(int argc, char** argv, const std::string& cwd)
{
	if (argc <= 1)
		return Activation();
	bool option = HasOption(argc, argv, cwd);
	// An option and nothing else asks the instance for its window.
	if (option && argc == 2)
		return Activation();

	// The instance runs in a folder of its own, so a relative name would
	// be taken against the wrong one there.
	std::string prefix = cwd;
	if (!prefix.empty() && prefix.back() != '/')
		prefix += '/';
	std::vector<std::string> arguments;
	arguments.push_back(argv[0]);
	// The option travels in its own field, so "argv" holds just the program and the files. A
	// relative name is dropped when `cwd` is empty.
	for (int i = option ? 2 : 1; i < argc; i++) {
		if (argv[i][0] == '/') {
			arguments.push_back(argv[i]);
		} else if (!prefix.empty()) {
			arguments.push_back(prefix + argv[i]);
		}
	}
	BMessage request(B_ARGV_RECEIVED);
	if (option)
		request.AddString("option", argv[1]);
	request.AddInt32("argc", (int32)arguments.size());
	for (const std::string& argument : arguments)
		request.AddString("argv", argument.c_str());
	if (!cwd.empty())
		request.AddString("cwd", cwd.c_str());
	LaunchEnvironment::Capture(&request);
	return request;
}

// True when ForCommandLine would drop an argument; without a folder even "--x" counts as a
// relative name.
bool
LeavesOut(int argc, char** argv, const std::string& cwd)
{
	if (!cwd.empty())
		return false;
	for (int i = 1; i < argc; i++) {
		if (argv[i][0] != '/')
			return true;
	}
	return false;
}

std::vector<std::string>
Files(const BMessage& request)
{
	std::vector<std::string> files;
	const char* arg;
	for (int32 i = 1; request.FindString("argv", i, &arg) == B_OK; i++)
		files.push_back(arg);
	return files;
}

BMessage
ForFile(const BMessage& request, size_t index)
{
	BMessage message(B_ARGV_RECEIVED);
	const char* program = "";
	const char* file = "";
	request.FindString("argv", 0, &program);
	// Item 0 is the program, so file 0 is item 1, matching the order of Files().
	request.FindString("argv", (int32)index + 1, &file);
	const char* option = NULL;
	bool withOption = request.FindString("option", &option) == B_OK;
	message.AddInt32("argc", withOption ? 3 : 2);
	message.AddString("argv", program);
	if (withOption)
		message.AddString("argv", option);
	message.AddString("argv", file);
	const char* cwd;
	if (request.FindString("cwd", &cwd) == B_OK)
		message.AddString("cwd", cwd);
	return message;
}

status_t
Encode(const BMessage& request, std::vector<char>* bytes)
{
	ssize_t size = request.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	if ((size_t)size > kMaxSize)
		return B_BAD_VALUE;
	bytes->assign(kHeaderSize + (size_t)size, 0);
	ByteOrder::WriteLittle32(bytes->data(), kMagic);
	ByteOrder::WriteLittle32(bytes->data() + 4, (uint32)size);
	return request.Flatten(bytes->data() + kHeaderSize, size);
}

status_t
DecodeHeader(const char* header, uint32* size)
{
	uint32 magic = ByteOrder::ReadLittle32(header);
	// Other low three bytes make the listener close without an answer; a difference in the top
	// byte alone gets kOtherVersion.
	if ((magic & 0x00ffffff) != kMagicBase)
		return B_BAD_DATA;
	if (magic != kMagic)
		return B_MISMATCHED_VALUES;
	*size = ByteOrder::ReadLittle32(header + 4);
	// Checked before the body is read, so a header can't announce more than kMaxSize.
	if (*size == 0 || *size > kMaxSize)
		return B_BAD_DATA;
	return B_OK;
}

status_t
Decode(const char* body, uint32 size, BMessage* request)
{
	status_t status = request->Unflatten(body, (ssize_t)size);
	if (status != B_OK)
		return status;
	if (request->what == kActivate)
		return B_OK;
	if (request->what != B_ARGV_RECEIVED)
		return B_BAD_DATA;
	int32 argc;
	type_code type;
	int32 count = 0;
	// A count of 1 passes: a program without files.
	if (request->FindInt32("argc", &argc) != B_OK || request->GetInfo("argv", &type, &count) != B_OK
		|| type != B_STRING_TYPE || count != argc || argc < 1)
		return B_BAD_DATA;
	return LaunchEnvironment::Check(*request);
}

}
