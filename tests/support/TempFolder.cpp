/*
 * Gives tests a folder to work in and a way to run shell commands. The constructor makes a
 * uniquely named folder and the destructor passes it to RemoveTree, so it lasts as long as its
 * object. Failing to make a folder throws, while failing to remove one only prints a message,
 * since removal also runs in a destructor.
 */
#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>

TempFolder::TempFolder()
{
	// CINDRAL_TEST_ROOT wins over TMPDIR, so while it is set a test's change to TMPDIR does not
	// move later folders.
	const char* base = getenv("CINDRAL_TEST_ROOT");
	if (base == nullptr)
		base = getenv("TMPDIR");
	std::string pattern = std::string(base ? base : "/tmp") + "/cindral-test-XXXXXX";
	char* made = mkdtemp(&pattern[0]);
	if (made == nullptr)
		throw std::runtime_error("cannot make a temporary folder");
	fPath = made;
}

TempFolder::~TempFolder()
{
	RemoveTree(fPath);
}

void
RemoveTree(const std::string& path)
{
	namespace fs = std::filesystem;
	std::error_code error;
	// Tests make folders without write permission on purpose.
	for (auto it = fs::recursive_directory_iterator(path, error);
		 !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
		// The iterator enters a folder on the next increment, so this chmod comes in time for it
		// to be read. Links are left out because chmod would follow them.
		if (it->is_directory(error) && !it->is_symlink(error))
			chmod(it->path().c_str(), 0700);
	}
	chmod(path.c_str(), 0700);
	fs::remove_all(path, error);
	if (error)
		fprintf(stderr, "could not remove %s: %s\n", path.c_str(), error.message().c_str());
}

std::string
TempFolder::Sub(const std::string& relative) const
{
	return fPath + "/" + relative;
}

std::string
TempFolder::WriteFile(const std::string& relative, const std::string& content, int mode) const
{
	std::string path = Sub(relative);
	std::error_code error;
	std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
	if (error)
		throw std::runtime_error("cannot make the folder of " + path);
	std::ofstream out(path, std::ios::binary);
	out << content;
	out.close();
	chmod(path.c_str(), (mode_t)mode);
	return path;
}

std::string
ReadWholeFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream buffer;
	buffer << in.rdbuf();
	return buffer.str();
}

std::string
RunAndCapture(const std::string& command, int* status)
{
	std::string output;
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == nullptr) {
		if (status)
			*status = -1;
		return output;
	}
	char buffer[4096];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, got);
	int result = pclose(pipe);
	// A command ended by a signal has no exit code and gives -1.
	if (status)
		*status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
	return output;
}

std::string
ShellQuoted(const std::string& text)
{
	std::string out = "'";
	// A quote closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
	for (char c : text)
		out += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return out + "'";
}
