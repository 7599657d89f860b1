#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>

TempFolder::TempFolder()
{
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
	// chmod first: tests make folders without write permission on purpose.
	std::string command = "chmod -R u+rwx '" + fPath + "' 2>/dev/null; rm -rf '" + fPath + "'";
	if (system(command.c_str()) != 0)
		fprintf(stderr, "could not remove %s\n", fPath.c_str());
}

std::string TempFolder::Sub(const std::string& relative) const
{
	return fPath + "/" + relative;
}

std::string TempFolder::WriteFile(const std::string& relative, const std::string& content,
	int mode) const
{
	std::string path = Sub(relative);
	std::string::size_type slash = path.rfind('/');
	std::string command = "mkdir -p '" + path.substr(0, slash) + "'";
	if (system(command.c_str()) != 0)
		throw std::runtime_error("cannot make " + path.substr(0, slash));
	std::ofstream out(path, std::ios::binary);
	out << content;
	out.close();
	chmod(path.c_str(), (mode_t)mode);
	return path;
}

std::string ReadWholeFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream buffer;
	buffer << in.rdbuf();
	return buffer.str();
}

std::string RunAndCapture(const std::string& command, int* status)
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
	if (status)
		*status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
	return output;
}
