// A fresh folder for one test, removed with everything in it afterwards.
#ifndef TEMP_FOLDER_H
#define TEMP_FOLDER_H

#include <string>

class TempFolder {
public:
	TempFolder();
	~TempFolder();

	const std::string&
	Path() const
	{
		return fPath;
	}
	// `relative` below the folder.
	std::string Sub(const std::string& relative) const;
	// Writes `content` to `relative`, making folders on the way.
	std::string WriteFile(
		const std::string& relative, const std::string& content, int mode = 0644) const;

private:
	std::string fPath;
};

// Removes a folder and everything below it, whatever its permissions.
void RemoveTree(const std::string& path);
// Reads a whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// `text` as one word for a shell command line: in single quotes.
std::string ShellQuoted(const std::string& text);
// Runs a shell command line and returns what it printed on stdout.
std::string RunAndCapture(const std::string& command, int* status = nullptr);

#endif
