// The Debian package as a user gets it: built from the sources as
// `./do package` builds it, its control fields and contents read with
// dpkg-deb, checked by lintian and appstreamcli, installed with apt-get
// into the live /usr, the installed program run on a file and without one
// under Xvfb, then purged, leaving none of its files. It changes the
// machine: it runs only as root (CI's machine is disposable), and never
// where a package named cindral is installed already.
#include "ChildProcess.h"
#include "TempFolder.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string kSource = CINDRAL_SOURCE_DIR;
const std::string kTree = std::string(CINDRAL_BUILD_DIR) + "/package-tree";
const std::string kPackage = kTree + "/cindral_1.2-1_amd64.deb";
const std::string kModules = std::string("/usr/lib/") + CINDRAL_LIBRARY_ARCHITECTURE + "/cindral";

// argv with stderr joined to stdout, without a shell reading the words.
std::vector<std::string>
joined(std::vector<std::string> argv)
{
	argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh"});
	return argv;
}

std::string
run(const std::vector<std::string>& argv, int* status, int timeoutMs = 600000,
	const Environment& env = {})
{
	return ChildProcess::Output(joined(argv), env, timeoutMs, status);
}

bool
exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

bool
installed()
{
	int status = -1;
	std::string state = ChildProcess::Output(
		{"dpkg-query", "-W", "-f=${Status}", "cindral"}, {}, 60000, &status);
	return state.find("installed") != std::string::npos && state.find("not-installed") == std::string::npos;
}

// apt-get, waiting while another program holds one of its locks: it
// waits for dpkg's own lock itself, but fails at once on the others.
std::string
apt_get(const std::vector<std::string>& arguments, int* status)
{
	std::vector<std::string> argv = {"apt-get", "-y", "-o", "DPkg::Lock::Timeout=600"};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	Environment env;
	env.set["DEBIAN_FRONTEND"] = "noninteractive";
	auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
	for (;;) {
		std::string said = run(argv, status, 900000, env);
		if (*status != 100 || said.find("Could not get lock") == std::string::npos
			|| std::chrono::steady_clock::now() > end)
			return said;
		std::this_thread::sleep_for(std::chrono::seconds(5));
	}
}

std::vector<std::string>
lines_of(const std::string& text)
{
	std::istringstream in(text);
	std::vector<std::string> lines;
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

class PackageTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = MissingPrograms({"dpkg-deb", "dpkg-shlibdeps", "apt-get", "lintian",
								  "appstreamcli", "desktop-file-validate", "file", "xterm"})
			+ Xvfb::MissingTools();
		if (getuid() != 0)
			missing += " root";
		if (!missing.empty()) {
			if (getenv("CI") != nullptr)
				FAIL() << "missing in CI:" << missing;
			GTEST_SKIP() << "missing:" << missing;
		}
		if (installed()) {
			if (getenv("CI") != nullptr)
				FAIL() << "a package named cindral is installed already";
			GTEST_SKIP() << "a package named cindral is installed on this machine; the test would "
							"purge it";
		}
	}

	void
	TearDown() override
	{
		// A failed check must not leave the package in the live /usr.
		if (fInstalled && installed()) {
			int status = -1;
			apt_get({"purge", "cindral"}, &status);
		}
	}

	TempFolder fSandbox;
	bool fInstalled = false;
};

// One path per line of `dpkg-deb -c`: its mode and owner, then the path.
struct Member {
	std::string mode, owner, path;
};

std::vector<Member>
members(const std::string& listing)
{
	std::vector<Member> all;
	for (const std::string& line : lines_of(listing)) {
		std::istringstream words(line);
		Member m;
		std::string size, date, time;
		words >> m.mode >> m.owner >> size >> date >> time >> m.path;
		if (m.path.rfind("./", 0) == 0)
			m.path = m.path.substr(1);
		if (m.path.size() > 1 && m.path.back() == '/')
			m.path.pop_back();
		all.push_back(m);
	}
	return all;
}

} // namespace

TEST_F(PackageTest, BuildsChecksInstallsRunsAndPurges)
{
	// Built as ./do package builds it: a tree of its own for /usr.
	int status = -1;
	unlink(kPackage.c_str());
	std::string said = run({CINDRAL_CMAKE, "-S", kSource, "-B", kTree, "-DCMAKE_INSTALL_PREFIX=/usr",
							   "-DBUILD_TESTING=OFF", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"},
		&status);
	ASSERT_EQ(0, status) << said;
	said = run({CINDRAL_CMAKE, "--build", kTree, "-j4", "--target", "package"}, &status, 1800000);
	ASSERT_EQ(0, status) << said;
	ASSERT_TRUE(exists(kPackage)) << said;

	// The control fields.
	struct Field {
		const char* name;
		std::vector<std::string> holds;
	};
	for (const Field& f : {Field {"Package", {"cindral"}}, Field {"Version", {"1.2-1"}},
			 Field {"Architecture", {"amd64"}},
			 Field {"Depends", {"libsdl2-2.0-0 (", "libsdl2-ttf-2.0-0 (", "libc6 (", "libatk-bridge2.0-0 (",
								   "fonts-dejavu-core", "bash (>=", "libdecor-0-0"}},
			 Field {"Recommends",
				 {"x-terminal-emulator", "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1"}},
			 Field {"Section", {"utils"}},
			 Field {"Maintainer", {"<"}}, Field {"Description", {"terminal window\n "}}}) {
		std::string value =
			ChildProcess::Output({"dpkg-deb", "-f", kPackage, f.name}, {}, 60000, &status);
		EXPECT_EQ(0, status);
		for (const std::string& part : f.holds)
			EXPECT_NE(std::string::npos, value.find(part)) << f.name << ": " << value;
	}
	EXPECT_EQ("1.2-1\n", ChildProcess::Output({"dpkg-deb", "-f", kPackage, "Version"}));
	// No maintainer scripts: Debian's triggers refresh the desktop's caches.
	std::string control = ChildProcess::Output({"dpkg-deb", "--ctrl-tarfile", kPackage});
	EXPECT_EQ(std::string::npos, control.find("postinst"));
	EXPECT_EQ(std::string::npos, control.find("postrm"));

	// The contents, each file with its mode, all root's.
	std::vector<Member> listed = members(ChildProcess::Output({"dpkg-deb", "-c", kPackage}));
	std::set<std::string> files, folders;
	for (const Member& m : listed) {
		EXPECT_EQ("root/root", m.owner) << m.path;
		if (m.mode[0] == 'd') {
			folders.insert(m.path);
			EXPECT_EQ("drwxr-xr-x", m.mode) << m.path;
			continue;
		}
		files.insert(m.path);
		bool program = m.path.rfind("/usr/bin/", 0) == 0;
		EXPECT_EQ(program ? "-rwxr-xr-x" : "-rw-r--r--", m.mode) << m.path;
	}
	std::set<std::string> expected = {"/usr/bin/cindral", "/usr/bin/cindral-terminal",
		kModules + "/libcindral-display-sdl.so", kModules + "/libcindral-text.so",
		kModules + "/libcindral-a11y.so",
		"/usr/share/applications/cindral.desktop",
		"/usr/share/applications/cindral-settings.desktop",
		"/usr/share/doc/cindral/changelog.Debian.gz",
		"/usr/share/doc/cindral/copyright", "/usr/share/man/man1/cindral.1.gz",
		"/usr/share/man/man1/cindral-terminal.1.gz",
		"/usr/share/metainfo/org.example.cindral.metainfo.xml"};
	for (const char* size : {"16", "24", "32", "48", "64", "128"})
		expected.insert(std::string("/usr/share/icons/hicolor/") + size + "x" + size
			+ "/apps/cindral.png");
	EXPECT_EQ(expected, files);

	// lintian: no error, and each warning is named in the README.
	std::string lint = run({"lintian", "--fail-on", "error", kPackage}, &status);
	EXPECT_EQ(0, status) << lint;
	std::string readme = ReadWholeFile(kSource + "/README.md");
	for (const std::string& line : lines_of(lint)) {
		EXPECT_NE(0u, line.find("E: ")) << line;
		if (line.find("W: ") == 0) {
			std::istringstream words(line);
			std::string level, package, tag;
			words >> level >> package >> tag;
			EXPECT_NE(std::string::npos, readme.find("`" + tag + "`"))
				<< "a lintian warning the README does not name: " << line;
		}
	}

	// What software centres and desktops read from it is valid.
	std::string unpacked = fSandbox.Sub("unpacked");
	ChildProcess::Output({"dpkg-deb", "-x", kPackage, unpacked}, {}, 60000, &status);
	ASSERT_EQ(0, status);
	said = run({"appstreamcli", "validate", "--no-net",
				   unpacked + "/usr/share/metainfo/org.example.cindral.metainfo.xml"},
		&status, 120000);
	EXPECT_EQ(0, status) << said;
	for (const char* name : {"cindral.desktop", "cindral-settings.desktop"}) {
		said = run({"desktop-file-validate", unpacked + "/usr/share/applications/" + name}, &status);
		EXPECT_EQ(0, status) << said;
		EXPECT_EQ("", said);
	}

	// Installed as a user installs a downloaded package.
	fInstalled = true;
	said = apt_get({"install", kPackage}, &status);
	ASSERT_EQ(0, status) << said;
	ASSERT_TRUE(installed()) << said;
	for (const std::string& file : expected)
		EXPECT_TRUE(exists(file)) << file;
	EXPECT_EQ("Cindral 1.2\n", ChildProcess::Output({"/usr/bin/cindral", "--version"}));

	// The installed program runs a file in a real terminal through the
	// installed adapter, and opens its window with the installed modules.
	Xvfb server;
	ASSERT_TRUE(server.InitCheck()) << server.Error();
	Environment env;
	env.unset = {"WAYLAND_DISPLAY", "CINDRAL_DISPLAY", "SDL_VIDEODRIVER", "CINDRAL_MODULE_DIR",
		"CINDRAL_TERMINAL", "CINDRAL_FONT_DIR"};
	env.set["DISPLAY"] = server.Display();
	env.set["PATH"] = "/usr/bin:/bin";
	env.set["TERMINAL"] = "xterm";
	std::string marker = fSandbox.Sub("ran");
	// The script waits until the test has seen its terminal, then ends its
	// wrapper's shell, so that the terminal closes by itself.
	std::string go = fSandbox.Sub("go");
	std::string job = fSandbox.WriteFile("work/job.sh",
		"#!/bin/sh\necho \"$0\" >> '" + marker + "'\nfor i in $(seq 600); do [ -e '" + go
			+ "' ] && break; sleep 0.1; done\nkill \"$PPID\"\n",
		0755);
	ChildProcess start;
	ASSERT_TRUE(start.Start({"/usr/bin/cindral", job}, env, fSandbox.Sub("out"), fSandbox.Sub("err")));
	EXPECT_EQ(0, start.Wait(60000)) << ReadWholeFile(fSandbox.Sub("err"));
	std::string terminal = server.FindWindow("^job\\.sh$");
	EXPECT_FALSE(terminal.empty()) << "no terminal titled job.sh; " << ReadWholeFile(fSandbox.Sub("err"));
	fSandbox.WriteFile("go", "");
	EXPECT_TRUE(server.WaitForNoWindow("^job\\.sh$")) << "the terminal stayed";
	EXPECT_EQ(job + "\n", ReadWholeFile(marker));

	ChildProcess window;
	ASSERT_TRUE(
		window.Start({"/usr/bin/cindral"}, env, fSandbox.Sub("out"), fSandbox.Sub("window-err")));
	EXPECT_FALSE(server.FindWindow("^Cindral$").empty())
		<< ReadWholeFile(fSandbox.Sub("window-err"));
	window.Stop();
	EXPECT_EQ(std::string::npos, ReadWholeFile(fSandbox.Sub("window-err")).find("incomplete"));

	// Purged, nothing of it is left: no file, no folder of its own.
	said = apt_get({"purge", "cindral"}, &status);
	ASSERT_EQ(0, status) << said;
	EXPECT_FALSE(installed());
	for (const std::string& file : files)
		EXPECT_FALSE(exists(file)) << file;
	for (const std::string& folder : {kModules, std::string("/usr/share/doc/cindral")})
		EXPECT_FALSE(exists(folder)) << folder;
	int known = -1;
	ChildProcess::Output({"dpkg-query", "-L", "cindral"}, {}, 60000, &known);
	EXPECT_NE(0, known) << "dpkg still knows files of cindral";
}
