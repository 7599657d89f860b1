/*
 * Lays out a small form window and turns what its controls send into one-line text reports. The
 * menu items and controls carry messages that arrive in MessageReceived, which reads the current
 * field or check box values and hands a line to _Report. From there a line goes either to the
 * callback given at construction or to stdout. Closing the window passes through QuitRequested,
 * which reports and then asks the application to quit as well.
 */
#include "SampleWindow.h"

#include <Application.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Entry.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <TextControl.h>

#include <stdio.h>

SampleWindow::SampleWindow(std::function<void(const std::string&)> report)
	: BWindow(BRect(300, 200, 636, 382), "Sample", B_TITLED_WINDOW, B_NOT_V_RESIZABLE),
	  fReport(report)
{
	BMenuBar* bar = new BMenuBar(
		BRect(0, 0, 195, 20), "menubar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
	BMenu* menu = new BMenu("App");
	menu->AddItem(new BMenuItem("About\xe2\x80\xa6", new BMessage(kMsgAbout)));
	menu->AddItem(new BSeparatorItem);
	menu->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
	bar->AddItem(new BMenuItem(menu));
	AddChild(bar);

	box = new BBox(BRect(1, 22, 336, 182), "box", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
	dir = new BTextControl(
		BRect(5, 60, 318, 80), "dir", "Working dir", "", NULL, B_FOLLOW_LEFT_RIGHT);
	args = new BTextControl(
		BRect(5, 85, 318, 105), "args", "Arguments", "", NULL, B_FOLLOW_LEFT_RIGHT);
	// One divider, measured from "Working dir", serves both fields so that their text areas start
	// at the same x.
	float divider = box->StringWidth("Working dir") - 5;
	dir->SetDivider(divider);
	args->SetDivider(divider);
	cancel = new BButton(
		BRect(93, 115, 205, 140), "cancel", "Cancel", new BMessage(kMsgCancel), B_FOLLOW_RIGHT);
	save = new BButton(
		BRect(210, 115, 318, 140), "save", "Save", new BMessage(kMsgSave), B_FOLLOW_RIGHT);
	save->MakeDefault(true);
	keepOpen = new BCheckBox(BRect(5, 115, 90, 140), "keep", "Keep open", new BMessage(kMsgKeep));
	keepOpen->SetValue(1);
	// The width follows the font: a label measured at 100 gives a right edge of 130, the extra 30
	// leaving room for the check mark. The box places the view once it becomes its label.
	terminal = new BCheckBox(BRect(0, 0, box->StringWidth("Open in Terminal") + 30, 20), "terminal",
		"Open in Terminal", new BMessage(kMsgToggle));
	box->AddChild(dir);
	box->AddChild(args);
	box->AddChild(cancel);
	box->AddChild(save);
	box->AddChild(keepOpen);
	box->SetLabel(terminal);
	AddChild(box);
	// The frame starts 336 wide (636 - 300), which is also the minimum, so the window can grow to
	// 800 but not get narrower.
	SetSizeLimits(336, 800, 100, 15000);
}

void
SampleWindow::_Report(const std::string& line)
{
	// An empty std::function tests false. A line goes to the callback or to stdout, not to both.
	if (fReport) {
		fReport(line);
		return;
	}
	printf("%s\n", line.c_str());
	// Stdout into a pipe is block buffered, so without the flush a reading test would wait for
	// lines still held here.
	fflush(stdout);
}

void
SampleWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgSave:
			_Report(std::string("save dir=") + dir->Text() + " args=" + args->Text());
			break;
		case kMsgCancel:
			_Report("cancel");
			break;
		case kMsgKeep:
			// The control changes its value before it sends the message. As the box starts at 1,
			// the first click reports "keep 0".
			_Report("keep " + std::to_string(keepOpen->Value()));
			break;
		case kMsgToggle:
			_Report("terminal " + std::to_string(terminal->Value()));
			break;
		case kMsgAbout:
			_Report("about");
			break;
		case B_SIMPLE_DATA:
		{
			std::string line = "drop";
			entry_ref ref;
			// FindRef fails past the last ref, which ends the loop. Files a and b give "drop a b";
			// a message without refs gives just "drop".
			for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
				line += std::string(" ") + ref.name;
			_Report(line);
			break;
		}
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

bool
SampleWindow::QuitRequested()
{
	_Report("quit");
	// The post only queues the request, so this method still returns true and lets the window
	// close itself.
	if (be_app != NULL)
		be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}
