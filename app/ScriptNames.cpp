#include "ScriptNames.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>

// Names with more digits than this never come up in a folder a person can
// fill, and they would not fit the table.
static const int32 kMaxDigits = 9;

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
	std::vector<uint32> numbers;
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
			_Remember(folder);
			return B_OK;
		}
		if (status != B_FILE_EXISTS)
			return status;
	}
}
