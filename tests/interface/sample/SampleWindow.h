// A small window made of the kit's classes, in the shape of the
// application's editor: a menu bar, a box with two text fields, two check
// boxes (one as the box's label) and two buttons, Save the default. It
// reports what reaches it as lines ("save dir=... args=...", "keep 0",
// "drop NAME...", "about", "quit"), so tests read what a user caused.
#ifndef SAMPLE_WINDOW_H
#define SAMPLE_WINDOW_H

#include <Window.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class BBox;
class BButton;
class BCheckBox;
class BTextControl;

class SampleWindow : public BWindow {
public:
	enum {
		kMsgSave = 0x73617665,   // 'save'
		kMsgCancel = 0x63616E63, // 'canc'
		kMsgKeep = 0x6B656570,   // 'keep'
		kMsgToggle = 0x7465726D, // 'term'
		kMsgAbout = 0x61626F75,  // 'abou'
	};

	// `report` gets every line; by default they go to stdout.
	explicit SampleWindow(std::function<void(const std::string&)> report = nullptr);

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	BBox* box;
	BTextControl* dir;
	BTextControl* args;
	BCheckBox* keepOpen;
	BCheckBox* terminal;
	BButton* cancel;
	BButton* save;

private:
	void _Report(const std::string& line);

	std::function<void(const std::string&)> fReport;
};

#endif
