#include "ScriptNames.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>

#include <ctime>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

// Names with more digits than this never come up in a folder a person can
// fill, and they would not fit the table.
static const int32 kMaxDigits = 9;

static const char* kRecentName = ".recent";
// How long a Terminal may take to open its script.
static const int64 kReserveSeconds = 600;
// Past this size ".recent" is written anew with the reservations that hold.
static const ssize_t kMaxRecentSize = 4096;

ScriptNames::ScriptNames()
	: fFirstFree(1),
	  fRead(false),
	  fModified(),
	  fChanged()
{
}

// The decimal text of a number, without leading zeros, or 0.
static uint32
NumberOf(const char* name)
{
	if (name[0] < '1' || name[0] > '9')
		return 0;
	uint32 number = 0;
	for (int32 i = 0; name[i] != '\0'; i++) {
		if (i >= kMaxDigits || name[i] < '0' || name[i] > '9')
			return 0;
		number = number * 10 + (uint32)(name[i] - '0');
	}
	return number;
}

void
ScriptNames::_MarkTaken(uint32 number)
{
	if (number >= fTaken.size())
		fTaken.resize(number + 1024, false);
	fTaken[number] = true;
	while (fFirstFree < fTaken.size() && fTaken[fFirstFree])
		fFirstFree++;
}

status_t
ScriptNames::_Read(BDirectory* folder)
{
	fTaken.assign(1024, false);
	fFirstFree = 1;
	status_t status = folder->Rewind();
	if (status != B_OK)
		return status;
	// A folder of N entries has a free number among 1 to N + 1, so larger
	// numbers need no place in the table (a stray "999999999" would
	// otherwise cost its full size); should the search ever reach one, the
	// exclusive creation finds it taken.
	std::vector<uint32> numbers = _Reserved(folder);
	entry_ref ref;
	while (folder->GetNextRef(&ref) == B_OK) {
		uint32 number = NumberOf(ref.name);
		if (number != 0)
			numbers.push_back(number);
	}
	uint32 limit = (uint32)numbers.size() + 1;
	for (uint32 number : numbers) {
		if (number <= limit)
			_MarkTaken(number);
	}
	fRead = true;
	_Remember(folder);
	return B_OK;
}

static int64
Now()
{
	return (int64)std::time(NULL);
}

std::vector<uint32>
ScriptNames::_Reserved(BDirectory* folder)
{
	std::vector<uint32> reserved;
	BFile file(folder, kRecentName, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return reserved;
	// A file grown past its limit is read in its first part only; the
	// rewrite below keeps what still holds.
	std::vector<char> bytes(kMaxRecentSize * 4);
	ssize_t length = file.Read(bytes.data(), bytes.size());
	if (length <= 0)
		return reserved;
	BString kept;
	int64 now = Now();
	const char* line = bytes.data();
	const char* end = line + length;
	while (line < end) {
		const char* newline = (const char*)memchr(line, '\n', (size_t)(end - line));
		if (newline == NULL)
			break;
		std::string text(line, newline);
		line = newline + 1;
		size_t space = text.find(' ');
		if (space == std::string::npos)
			continue;
		uint32 number = NumberOf(text.substr(0, space).c_str());
		int64 when = strtoll(text.c_str() + space + 1, NULL, 10);
		// A time ahead of the clock (it was set back) counts as now.
		if (number == 0 || now - when > kReserveSeconds)
			continue;
		reserved.push_back(number);
		kept << text.c_str() << "\n";
	}
	if (length > kMaxRecentSize) {
		BFile fresh(folder, kRecentName, B_WRITE_ONLY | B_ERASE_FILE);
		if (fresh.InitCheck() == B_OK)
			fresh.Write(kept.String(), (size_t)kept.Length());
	}
	return reserved;
}

// One short write in append mode, so that starts at the same moment never
// mix their lines.
void
ScriptNames::_Reserve(BDirectory* folder, uint32 number)
{
	BFile file(folder, kRecentName, B_WRITE_ONLY | B_CREATE_FILE | B_OPEN_AT_END);
	if (file.InitCheck() != B_OK)
		return;
	char line[48];
	int length = snprintf(line, sizeof(line), "%u %lld\n", (unsigned)number, (long long)Now());
	file.Write(line, (size_t)length);
}

static bool
SameTime(const struct timespec& a, const struct timespec& b)
{
	return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool
ScriptNames::_Changed(BDirectory* folder) const
{
	struct stat st;
	if (folder->GetStat(&st) != B_OK)
		return true;
	return !SameTime(st.st_mtim, fModified) || !SameTime(st.st_ctim, fChanged);
}

void
ScriptNames::_Remember(BDirectory* folder)
{
	struct stat st;
	if (folder->GetStat(&st) == B_OK) {
		fModified = st.st_mtim;
		fChanged = st.st_ctim;
	}
}

status_t
ScriptNames::Create(BDirectory* folder, BFile* file, BString* name)
{
	if (!fRead || _Changed(folder)) {
		status_t status = _Read(folder);
		if (status != B_OK)
			return status;
	}
	for (;;) {
		uint32 number = fFirstFree;
		name->SetTo("");
		*name << number;
		status_t status = folder->CreateFile(name->String(), file, true, 0700);
		_MarkTaken(number);
		if (status == B_OK) {
			_Reserve(folder, number);
			_Remember(folder);
			return B_OK;
		}
		if (status != B_FILE_EXISTS)
			return status;
	}
}
