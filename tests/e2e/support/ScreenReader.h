// Orca, the desktop's screen reader, on a test's accessibility bus, as a
// blind user runs it: its own speech-dispatcher, whose synthesizer writes
// each utterance as a line of a file instead of sounding it (there is no
// sound card here; the audio goes to libao's null driver), so a test reads
// what the user would hear.
#ifndef SCREEN_READER_H
#define SCREEN_READER_H

#include "ChildProcess.h"

#include <string>

class AccessibilityBus;

class ScreenReader {
public:
	// Starts speech-dispatcher and Orca in `folder` (their own home,
	// settings and runtime folders there) on `bus`, showing on X display
	// `display`, and waits until Orca has said it is on.
	ScreenReader(
		const std::string& folder, const AccessibilityBus& bus, const std::string& display);
	~ScreenReader();

	bool
	InitCheck() const
	{
		return fReady;
	}

	// Everything spoken so far, an utterance a line.
	std::string Spoken() const;
	// Where the next utterance will start in Spoken().
	size_t
	Mark() const
	{
		return Spoken().size();
	}
	// Polls until a line spoken after `mark` is `utterance`.
	bool Says(const std::string& utterance, size_t mark) const;
	// What went wrong, for a failure's message: the end of Orca's own log
	// and what it and speech-dispatcher printed.
	std::string Diagnostics() const;

	// What a test needs besides the accessibility bus: "" when all is there.
	static std::string MissingTools();

private:
	bool _WriteSpeechSettings();

	std::string fFolder;
	ChildProcess fSpeech;
	ChildProcess fOrca;
	bool fReady;
};

#endif
