// The per-file launch settings kept in a file's own attributes, and the
// one way each is read and written. The script runner reads them; the
// editor reads and writes them.
#ifndef LAUNCH_ATTRIBUTES_H
#define LAUNCH_ATTRIBUTES_H

#include <String.h>

#include <string>

class BNode;

extern const char* kArgsAttribute;
extern const char* kDirAttribute;
extern const char* kCloseAttribute;
extern const char* kPrefAppAttribute;

// Values are read through a 4096-byte buffer, at most 4095 bytes, and end
// at their first NUL. Returns false, leaving `text` alone, when there is
// no value.
bool ReadTextAttribute(BNode* node, const char* name, uint32 type, BString* text);

// Only the presence of "Cindral:Close" counts, never its value.
bool HasCloseAttribute(BNode* node);

// Whether the file opens with this program by default.
bool OpensInTerminal(BNode* node);

// Stores the editor's texts and keep-open choice. Stops at the first write
// or removal that fails, puts back what the steps before it changed, and
// returns its status: a Save that fails leaves the file's attributes as
// they were.
status_t SaveLaunchAttributes(BNode* node, const BString& args, const BString& dir, bool keepOpen);

// An attribute as stored, whatever its type, to be put back as it was.
struct StoredAttribute {
	bool present = false;
	uint32 type = 0;
	std::string bytes;
};

// The preferred application as stored.
bool ReadPreferredApp(BNode* node, StoredAttribute* app);

// Switched on, "BEOS:PREF_APP" names this program; switched off, it holds
// `earlier` again, unless that was none or this program (then it goes).
// Returns false when that failed.
status_t SetOpenInTerminal(BNode* node, bool on, const StoredAttribute& earlier);

#endif
