// BAppFileInfo: what an application's executable says about itself in its
// resources: signature, launch flags, version, the file types it opens
// and its icons.
#ifndef _APP_FILE_INFO_H
#define _APP_FILE_INFO_H

#include <Mime.h>
#include <Resources.h>
#include <SupportDefs.h>

class BBitmap;
class BFile;
class BMessage;

// Launch flags, as the "BEOS:APP_FLAGS" resource holds them.
#ifndef B_LAUNCH_MASK
#define B_SINGLE_LAUNCH 0x0
#define B_MULTIPLE_LAUNCH 0x1
#define B_EXCLUSIVE_LAUNCH 0x2
#define B_LAUNCH_MASK 0x3
#define B_BACKGROUND_APP 0x4
#define B_ARGV_ONLY 0x8
#endif

enum version_kind {
	B_APP_VERSION_KIND = 0,
	B_SYSTEM_VERSION_KIND = 1,
};

enum {
	B_DEVELOPMENT_VERSION = 0,
	B_ALPHA_VERSION = 1,
	B_BETA_VERSION = 2,
	B_GAMMA_VERSION = 3,
	B_GOLDEN_MASTER_VERSION = 4,
	B_FINAL_VERSION = 5,
};

struct version_info {
	uint32 major;
	uint32 middle;
	uint32 minor;
	uint32 variety;
	uint32 internal;
	char short_info[64];
	char long_info[256];
};

class BAppFileInfo {
public:
	BAppFileInfo();
	BAppFileInfo(BFile* file);
	virtual ~BAppFileInfo();

	status_t SetTo(BFile* file);
	status_t InitCheck() const;

	// `signature` holds at least B_MIME_TYPE_LENGTH bytes.
	status_t GetSignature(char* signature) const;
	// The executable's own file type; `type` holds B_MIME_TYPE_LENGTH bytes.
	status_t GetType(char* type) const;
	status_t GetAppFlags(uint32* flags) const;
	status_t GetVersionInfo(version_info* info, version_kind kind) const;
	status_t GetSupportedTypes(BMessage* types) const;
	// Copies the icon into a B_CMAP8 bitmap of exactly `which` x `which`
	// pixels; any other bitmap is B_BAD_VALUE.
	status_t GetIcon(BBitmap* icon, icon_size which) const;

private:
	BAppFileInfo(const BAppFileInfo&);
	BAppFileInfo& operator=(const BAppFileInfo&);

	status_t _GetString(type_code type, const char* name, char* buffer) const;

	BResources fResources;
	status_t fStatus;
};

#endif
