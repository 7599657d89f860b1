// Chooses and creates the wrapper scripts "1", "2", ... in the temporary
// folder. The name is the smallest number for which the folder holds no
// entry of any kind. Rather than look at every name from 1 on each time,
// the folder is read once and read again only when someone else has
// changed it since our own last script; the file is created exclusively,
// so a name that turns out taken moves on to the next number.
//
// A Terminal opens its script some time after the script was written, and
// the user may delete it meanwhile: a number handed out in the last ten
// minutes is not used again even when its script is gone, or the late
// Terminal would run another file's script. The numbers handed out, by
// every start, are kept in ".recent" in the folder, a line "NUMBER
// SECONDS" each (the time since the epoch).
#ifndef SCRIPT_NAMES_H
#define SCRIPT_NAMES_H

#include <String.h>

#include <sys/stat.h>
#include <vector>

class BDirectory;
class BFile;

class ScriptNames {
public:
	ScriptNames();

	// Creates the next script with mode 0700, open for writing, never
	// following a link that stands at the name. Any status but B_OK is a
	// failure to create.
	status_t Create(BDirectory* folder, BFile* file, BString* name);

private:
	status_t _Read(BDirectory* folder);
	// The numbers of ".recent" that are still reserved.
	std::vector<uint32> _Reserved(BDirectory* folder);
	void _Reserve(BDirectory* folder, uint32 number);
	bool _Changed(BDirectory* folder) const;
	void _Remember(BDirectory* folder);
	void _MarkTaken(uint32 number);

	std::vector<bool> fTaken;
	uint32 fFirstFree;
	bool fRead;
	struct timespec fModified;
	struct timespec fChanged;
};

#endif
