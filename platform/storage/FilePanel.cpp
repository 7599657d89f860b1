// The file chooser runs in a thread of its own for each Show(), which
// holds copies of everything it needs: the panel may be gone by the time
// the user has chosen.
#include <FilePanel.h>

#include <Application.h>
#include <Errors.h>

#include "FileUri.h"
#include "Portal.h"

#include <thread>

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref*, uint32,
	bool allowMultipleSelection, BMessage* message)
	: fMode(mode),
	  fTarget(target != NULL ? *target : BMessenger(be_app)),
	  fMessage(message != NULL ? *message : BMessage(B_REFS_RECEIVED)),
	  fMultiple(allowMultipleSelection)
{
}

BFilePanel::~BFilePanel()
{
}

void
BFilePanel::Show()
{
	BMessenger target = fTarget;
	BMessage message = fMessage;
	bool multiple = fMultiple;
	std::thread([target, message, multiple]() mutable {
		std::vector<std::string> uris;
		status_t status = cindral::portal_open_files("Open", multiple, &uris);
		BMessage cancel(B_CANCEL);
		if (status != B_OK)
			cancel.AddInt32("error", status);
		for (const std::string& uri : uris) {
			entry_ref ref;
			std::string path = cindral::path_of_uri(uri);
			if (!path.empty() && get_ref_for_path(path.c_str(), &ref) == B_OK)
				message.AddRef("refs", &ref);
		}
		target.SendMessage(message.HasRef("refs") ? &message : &cancel);
	}).detach();
}
