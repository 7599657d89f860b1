// BFilePanel: the desktop's file chooser. Show() asks for it and returns;
// the choice comes to the target as a message: the panel's message (by
// default B_REFS_RECEIVED) with the chosen files as "refs", or B_CANCEL
// when the user closed the chooser. When no chooser could be asked at all
// (there is no desktop portal, or no session bus), B_CANCEL also carries
// "error", an int32 status saying so.
#ifndef _FILE_PANEL_H
#define _FILE_PANEL_H

#include <Entry.h>
#include <Message.h>
#include <Messenger.h>

enum file_panel_mode {
	B_OPEN_PANEL,
	B_SAVE_PANEL,
};

class BFilePanel {
public:
	// Only B_OPEN_PANEL is offered. `target` NULL is the application;
	// `message` NULL is B_REFS_RECEIVED; the panel keeps copies of both.
	BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = NULL,
		const entry_ref* directory = NULL, uint32 nodeFlavors = 0,
		bool allowMultipleSelection = true, BMessage* message = NULL);
	virtual ~BFilePanel();

	// Each call asks anew; the answers come in the order the user gives them.
	void Show();

	file_panel_mode
	PanelMode() const
	{
		return fMode;
	}

private:
	file_panel_mode fMode;
	BMessenger fTarget;
	BMessage fMessage;
	bool fMultiple;
};

#endif
