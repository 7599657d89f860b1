// The program as a user gets it: `cmake --install` into a staging folder
// (DESTDIR) and into a live prefix, then the installed copy started under
// Xvfb with openbox. Its window opens with its own icon and takes a real
// drop, it runs a script in a real xterm, the desktop's MIME tools offer it
// for scripts and never for plain text, and what is installed beside it
// (icons, manual page, desktop entry) is complete and clean.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "SessionBus.h"
#include "StoredBytes.h"
#include "Xvfb.h"

#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A tool the test needs is missing: a developer's machine skips the test,
// CI, which installs every tool, fails it.
#define SKIP_WITHOUT(missing) \
	do { \
		std::string what = (missing); \
		if (what.empty()) \
			break; \
		if (getenv("CI") != nullptr) \
			FAIL() << "missing in CI: " << what; \
		GTEST_SKIP() << "missing: " << what; \
	} while (0)

namespace {

const std::string kBuild = CINDRAL_BUILD_DIR;
const std::string kModuleDir = CINDRAL_MODULE_INSTALL_DIR;
const std::string kBinDir = CINDRAL_INSTALL_BINDIR;
const std::string kDataDir = CINDRAL_INSTALL_DATADIR;
const std::string kManDir = CINDRAL_INSTALL_MANDIR;

bool
exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

// A PNG's pixels as 8-bit RGBA, through ImageMagick.
std::string
rgba(const std::string& png)
{
	return RunAndCapture("convert " + ShellQuoted(png) + " rgba:- 2>/dev/null");
}

// Both installs, made once for all tests: `staged` with DESTDIR for a
// prefix that must stay untouched, `live` straight into a prefix whose
// icon cache exists already.
struct Installs {
	TempFolder folder;
	std::string livePrefix; // the staged install's prefix, never created
	std::string stagedRoot; // where the staged install really is
	std::string prefix;     // the live install
	std::string failure;    // why the installs could not be made
};
Installs* sInstalls = nullptr;

std::string
install(const std::string& prefix, const std::string& destdir)
{
	int status = -1;
	std::string command = destdir.empty() ? "" : "DESTDIR=" + ShellQuoted(destdir) + " ";
	command += ShellQuoted(CINDRAL_CMAKE) + " --install " + ShellQuoted(kBuild) + " --prefix "
		+ ShellQuoted(prefix) + " 2>&1";
	std::string output = RunAndCapture(command, &status);
	return status == 0 ? "" : command + " failed:\n" + output;
}

class InstalledTest : public testing::Test {
public:
	static void
	SetUpTestSuite()
	{
		sInstalls = new Installs;
		Installs& i = *sInstalls;
		i.livePrefix = i.folder.Sub("live");
		i.stagedRoot = i.folder.Sub("stage");
		i.prefix = i.folder.Sub("prefix");
		// The prefix has an icon cache of another program's icon already,
		// which goes stale with the install unless the install refreshes it.
		std::string hicolor = i.prefix + "/" + kDataDir + "/icons/hicolor";
		RunAndCapture("mkdir -p " + ShellQuoted(hicolor + "/16x16/apps") + " && cp "
			+ ShellQuoted(kBuild + "/resources/cindral-16.png") + " "
			+ ShellQuoted(hicolor + "/16x16/apps/other.png")
			+ " && gtk-update-icon-cache -q -f -t " + ShellQuoted(hicolor) + " 2>/dev/null");
		i.failure = install(i.livePrefix, i.stagedRoot) + install(i.prefix, "");
	}

	static void
	TearDownTestSuite()
	{
		delete sInstalls;
		sInstalls = nullptr;
	}

protected:
	void
	SetUp() override
	{
		ASSERT_EQ("", sInstalls->failure);
		mkdir(fSandbox.Sub("home").c_str(), 0700);
	}

	// The root of an install as it lies on the disk.
	static std::string
	Root(const std::string& layout)
	{
		return layout == "staged" ? sInstalls->stagedRoot + sInstalls->livePrefix
								  : sInstalls->prefix;
	}

	void
	StartServer(bool windowManager = true)
	{
		fServer.reset(new Xvfb(windowManager));
		ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
	}

	// What a user's session gives the program: its own folders, the display,
	// and nothing of the build's (no module folder, no terminal override).
	Environment
	UserEnvironment(const std::string& root) const
	{
		Environment env = fSandbox.Env(fServer ? fServer->Display() : "");
		env.unset.insert(
			env.unset.end(), {"CINDRAL_MODULE_DIR", "CINDRAL_TERMINAL", "CINDRAL_FONT_DIR"});
		env.set["HOME"] = fSandbox.Sub("home");
		env.set["PATH"] = root + "/" + kBinDir + ":/usr/local/bin:/usr/bin:/bin";
		env.set["TERMINAL"] = "xterm";
		return env;
	}

	// A desktop of its own: `dataHome` as the user's data folder, then a
	// system folder with the system's MIME database and what a test puts in
	// its applications/.
	Environment
	DesktopEnvironment(const std::string& dataHome) const
	{
		Environment env = UserEnvironment(Root("prefix"));
		std::string system = fSandbox.Sub("system-data");
		mkdir(system.c_str(), 0700);
		symlink("/usr/share/mime", (system + "/mime").c_str());
		// gio and xdg-mime write the user's choices here.
		mkdir(fSandbox.Sub("config").c_str(), 0700);
		mkdir(fSandbox.Sub("config-dirs").c_str(), 0700);
		env.set["XDG_DATA_HOME"] = dataHome;
		env.set["XDG_DATA_DIRS"] = system;
		env.set["XDG_CONFIG_DIRS"] = fSandbox.Sub("config-dirs");
		env.set["BROWSER"] = "/bin/false";
		env.unset.insert(env.unset.end(),
			{"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
				"GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"});
		return env;
	}

	// The program started as a user starts it, waited for to the end.
	int
	Run(const std::string& root, const std::vector<std::string>& arguments, const Environment& env,
		std::string* out = nullptr, std::string* err = nullptr, const std::string& folder = "")
	{
		std::vector<std::string> argv = {root + "/" + kBinDir + "/cindral"};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		if (!folder.empty()) {
			// ChildProcess starts in the test's folder; a shell moves first.
			std::string line = "cd " + ShellQuoted(folder) + " && exec";
			for (const std::string& a : argv)
				line += " " + ShellQuoted(a);
			argv = {"/bin/sh", "-c", line};
		}
		ChildProcess program;
		std::string outPath = fSandbox.Sub("stdout"), errPath = fSandbox.Sub("stderr");
		if (!program.Start(argv, env, outPath, errPath))
			return -2;
		int status = program.Wait(60000);
		if (out != nullptr)
			*out = ReadWholeFile(outPath);
		if (err != nullptr)
			*err = ReadWholeFile(errPath);
		return status;
	}

	// A script that records its folder and arguments in the sandbox's
	// `marker`, adding to what is there: a second run shows.
	std::string
	WriteScript(const std::string& relative, const std::string& marker)
	{
		return fSandbox.WriteFile(relative,
			"#!/bin/sh\nprintf '%s|' \"$(pwd)\" \"$@\" >> " + ShellQuoted(fSandbox.Sub(marker))
				+ "\n",
			0755);
	}

	// Another program for `types` (a MIME type list, ";" after each),
	// installed system-wide in the test's desktop: it adds the path of each
	// file it opens to the sandbox's `viewed`.
	void
	InstallViewer(const std::string& types)
	{
		std::string viewer = fSandbox.WriteFile("bin/viewer",
			"#!/bin/sh\necho \"$1\" >> " + ShellQuoted(fSandbox.Sub("viewed")) + "\n", 0755);
		fSandbox.WriteFile("system-data/applications/viewer.desktop",
			"[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer
				+ " %f\nMimeType=" + types + "\n");
		int status = -1;
		RunAndCapture(
			"update-desktop-database " + ShellQuoted(fSandbox.Sub("system-data/applications")),
			&status);
		ASSERT_EQ(0, status);
	}

	// Waits for an xterm titled `title`, for the script's marker, then
	// answers the keep-open prompt with Enter and waits for the window to go.
	void
	ExpectRunInXterm(
		const std::string& title, const std::string& marker, const std::string& expected)
	{
		std::string pattern = "^" + title + "$";
		for (size_t at = 0; (at = pattern.find('.', at)) != std::string::npos; at += 2)
			pattern.insert(at, "\\");
		std::string window = fServer->FindWindow(pattern);
		ASSERT_FALSE(window.empty()) << "no terminal titled " << title
									 << "; stderr: " << ReadWholeFile(fSandbox.Sub("stderr"));
		EXPECT_EQ(title, fServer->WindowName(window));
		EXPECT_NE(std::string::npos,
			fServer->Run({"xprop", "-id", window, "WM_CLASS"}).find("\"XTerm\""));
		ASSERT_TRUE(Eventually([&] { return exists(fSandbox.Sub(marker)); }))
			<< "the script did not run";
		EXPECT_EQ(expected, ReadWholeFile(fSandbox.Sub(marker)));
		// Keep-open: the window waits for Enter, typed as a user types it.
		EXPECT_FALSE(fServer->WaitForNoWindow(pattern, 500)) << "the window did not wait";
		fServer->Run({"xdotool", "windowactivate", "--sync", window});
		fServer->Run({"xdotool", "key", "--clearmodifiers", "Return"});
		EXPECT_TRUE(fServer->WaitForNoWindow(pattern, 20000)) << "Enter did not close it";
		EXPECT_EQ(expected, ReadWholeFile(fSandbox.Sub(marker))) << "it ran more than once";
	}

	ProgramSandbox fSandbox;
	std::unique_ptr<Xvfb> fServer;
};

class InstalledLayoutTest : public InstalledTest,
							public testing::WithParamInterface<std::string> { };

std::string
missing_display_tools()
{
	return Xvfb::MissingTools(true) + MissingPrograms({"xwininfo", "xterm", "convert"});
}

} // namespace

TEST_P(InstalledLayoutTest, EverythingTheProgramNeedsIsInstalled)
{
	std::string root = Root(GetParam());
	for (const std::string& program : {kBinDir + "/cindral", kBinDir + "/cindral-terminal"})
		EXPECT_EQ(0, access((root + "/" + program).c_str(), X_OK)) << program;
	for (const std::string& file :
		{kModuleDir + "/libcindral-display-sdl.so", kModuleDir + "/libcindral-text.so",
			kDataDir + "/applications/cindral.desktop",
			kDataDir + "/applications/cindral-settings.desktop", kManDir + "/man1/cindral.1"})
		EXPECT_TRUE(exists(root + "/" + file)) << file;
	// Only the program and its adapter are commands; the modules are private.
	EXPECT_EQ(
		"cindral\ncindral-terminal\n", RunAndCapture("ls " + ShellQuoted(root + "/" + kBinDir)));
}

// Every size desktops ask for, each its source scaled by a whole factor:
// every block of factor x factor pixels is one pixel of the smaller size.
TEST_P(InstalledLayoutTest, IconsComeInEverySizeScaledByWholeFactors)
{
	SKIP_WITHOUT(MissingPrograms({"convert"}));
	std::string icons = Root(GetParam()) + "/" + kDataDir + "/icons/hicolor/";
	auto png = [&](int size) {
		return icons + std::to_string(size) + "x" + std::to_string(size) + "/apps/cindral.png";
	};
	struct Scaled {
		int size;
		int from;
	};
	for (Scaled s : {Scaled {16, 0}, Scaled {24, 0}, Scaled {32, 0}, Scaled {48, 24},
			 Scaled {64, 32}, Scaled {128, 32}}) {
		SCOPED_TRACE(s.size);
		std::string pixels = rgba(png(s.size));
		ASSERT_EQ((size_t)s.size * s.size * 4, pixels.size()) << png(s.size);
		size_t opaque = 0;
		for (size_t p = 3; p < pixels.size(); p += 4)
			opaque += (unsigned char)pixels[p] == 255;
		// Drawn on a transparent ground, and not empty.
		EXPECT_EQ(0, pixels[(s.size - 1) * 4 + 3]) << "the top right corner is not transparent";
		EXPECT_GT(opaque, pixels.size() / 4 / 2);
		if (s.from == 0)
			continue;
		std::string source = rgba(png(s.from));
		int factor = s.size / s.from;
		int wrong = 0;
		for (int y = 0; y < s.size; y++) {
			for (int x = 0; x < s.size; x++) {
				wrong += pixels.compare((size_t)(y * s.size + x) * 4, 4, source,
							 (size_t)((y / factor) * s.from + x / factor) * 4, 4)
					!= 0;
			}
		}
		EXPECT_EQ(0, wrong) << "pixels that are not their source's, scaled by " << factor;
	}
}

TEST_P(InstalledLayoutTest, DesktopEntryAndManualPageAreClean)
{
	std::string missing = MissingPrograms({"desktop-file-validate", "man", "groff"});
	SKIP_WITHOUT(missing);
	std::string root = Root(GetParam());
	int status = -1;
	for (const char* name : {"cindral.desktop", "cindral-settings.desktop"}) {
		std::string entry = root + "/" + kDataDir + "/applications/" + name;
		EXPECT_EQ(
			"", RunAndCapture("desktop-file-validate " + ShellQuoted(entry) + " 2>&1", &status));
		EXPECT_EQ(0, status) << name;
	}

	std::string page = root + "/" + kManDir + "/man1/cindral.1";
	for (const std::string& each : {page, root + "/" + kManDir + "/man1/cindral-terminal.1"}) {
		EXPECT_EQ("", RunAndCapture("groff -man -ww -z " + ShellQuoted(each) + " 2>&1", &status));
		EXPECT_EQ(0, status) << each;
	}
	// Wide enough that no phrase is broken over lines.
	std::string text = RunAndCapture(
		"MANWIDTH=1000 LC_ALL=C.UTF-8 man --warnings -l " + ShellQuoted(page) + " 2>&1", &status);
	EXPECT_EQ(0, status);
	for (const char* needed : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT",
			 "EXIT STATUS", "--help", "--version", "--settings", "TERMINAL", "CINDRAL_TERMINAL", "TMPDIR",
			 "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "Set as default"})
		EXPECT_NE(std::string::npos, text.find(needed)) << needed;
	EXPECT_EQ(std::string::npos, text.find("warning")) << text;
}

// The window opens, carries the program's icon for the task bar, takes a
// file dropped on it from a file manager and opens the editor for it.
TEST_P(InstalledLayoutTest, WindowShowsItsIconAndOpensTheEditorOnADrop)
{
	std::string missing = missing_display_tools();
	SKIP_WITHOUT(missing);
	ASSERT_NO_FATAL_FAILURE(StartServer());
	std::string root = Root(GetParam());
	std::string file = WriteScript("dropped/tool.sh", "unused");
	ChildProcess program;
	std::string window;
	ASSERT_TRUE(fSandbox.StartWindow(
		*fServer, &program, UserEnvironment(root), &window, {root + "/" + kBinDir + "/cindral"}));

	// _NET_WM_ICON: width, height, then 0xAARRGGBB pixels, the 64 px icon.
	std::string icon = fServer->Run({"/usr/bin/python3", "-c",
		"import sys\nfrom Xlib import display\nd = display.Display(sys.argv[1])\n"
		"w = d.create_resource_object('window', int(sys.argv[2]))\n"
		"p = w.get_full_property(d.intern_atom('_NET_WM_ICON'), 0)\n"
		"print(' '.join(str(v & 0xffffffff) for v in p.value) if p else '')\n",
		fServer->Display(), window});
	std::istringstream values(icon);
	std::vector<uint32_t> argb;
	for (unsigned long v; values >> v;)
		argb.push_back((uint32_t)v);
	ASSERT_EQ(2u + 64 * 64, argb.size()) << "no 64 x 64 window icon";
	EXPECT_EQ(64u, argb[0]);
	EXPECT_EQ(64u, argb[1]);
	std::string png = rgba(root + "/" + kDataDir + "/icons/hicolor/64x64/apps/cindral.png");
	ASSERT_EQ(64u * 64 * 4, png.size());
	int wrong = 0;
	for (size_t i = 0; i < 64 * 64; i++) {
		const unsigned char* p = (const unsigned char*)png.data() + i * 4;
		uint32_t alpha = argb[2 + i] >> 24;
		uint32_t rgb = argb[2 + i] & 0xFFFFFF;
		wrong += alpha != p[3] || (alpha != 0 && rgb != ((uint32_t)p[0] << 16 | p[1] << 8 | p[2]));
	}
	EXPECT_EQ(0, wrong) << "window icon pixels unlike the installed 64 px icon";

	// The window's content place, read anew for every try: the window
	// manager may still be placing it.
	int x = -1, y = -1, menuBar = 0;
	auto place = [&] {
		WindowPlace now = fServer->Place(window);
		x = now.x;
		y = now.y;
		menuBar = now.height - 163;
	};
	ASSERT_TRUE(Eventually([&] {
		place();
		return fServer->Drop(x + 168, y + menuBar + 80, {file}) == 0;
	})) << "the window refused the drop";

	// The editor is open on the dropped file when its "Open in Terminal"
	// box writes the file's preferred application.
	ASSERT_TRUE(Eventually([&] {
		place();
		fServer->Click(x + 6 + 50, y + menuBar + 7 + 10);
		// A click before the editor took the drop is lost: click again.
		return Eventually(
			[&] { return ReadAttribute(file, "BEOS:PREF_APP") != "<none>"; }, 2000);
	})) << "no editor for the dropped file";
	EXPECT_EQ(ReadAttribute(file, "BEOS:PREF_APP"),
		StoredAttribute(B_MIME_TYPE, kSignatureText));
	program.Stop();
}

// `cindral script.sh` from the script's folder: a real xterm titled with
// the file's name runs it, and waits for Enter.
TEST_P(InstalledLayoutTest, RunsAScriptInARealXtermTitledWithItsName)
{
	std::string missing = missing_display_tools();
	SKIP_WITHOUT(missing);
	ASSERT_NO_FATAL_FAILURE(StartServer());
	std::string root = Root(GetParam());
	std::string script = WriteScript("scripts/script.sh", "ran");
	std::string err;
	ASSERT_EQ(
		0, Run(root, {"script.sh"}, UserEnvironment(root), nullptr, &err, fSandbox.Sub("scripts")))
		<< err;
	// Without settings of its own the file runs in the home folder.
	ExpectRunInXterm("script.sh", "ran", fSandbox.Sub("home") + "|");
}

INSTANTIATE_TEST_SUITE_P(Layouts, InstalledLayoutTest, testing::Values("staged", "prefix"),
	[](const testing::TestParamInfo<std::string>& info) { return info.param; });

// Installing into a live prefix refreshes the desktop's caches there; a
// staged install leaves the live prefix alone and makes no caches.
TEST_F(InstalledTest, OnlyALiveInstallRefreshesTheDesktopCaches)
{
	std::string missing = MissingPrograms({"update-desktop-database", "gtk-update-icon-cache"});
	SKIP_WITHOUT(missing);
	EXPECT_FALSE(exists(sInstalls->livePrefix)) << "the staged install touched its prefix";
	std::string staged = Root("staged") + "/" + kDataDir;
	EXPECT_FALSE(exists(staged + "/applications/mimeinfo.cache"));
	EXPECT_FALSE(exists(staged + "/icons/hicolor/icon-theme.cache"));

	// The entry lists no type, so the refreshed database names it for none.
	std::string live = sInstalls->prefix + "/" + kDataDir;
	std::string cache = ReadWholeFile(live + "/applications/mimeinfo.cache");
	EXPECT_EQ(0u, cache.find("[MIME Cache]\n")) << cache;
	EXPECT_EQ(std::string::npos, cache.find("cindral")) << cache;
	// The icon cache made before the install now knows the icon.
	std::string icons = ReadWholeFile(live + "/icons/hicolor/icon-theme.cache");
	ASSERT_NE(std::string::npos, icons.find("other")) << "no cache was made to begin with";
	EXPECT_NE(std::string::npos, icons.find("cindral"));
}

// The types a desktop entry for scripts and programs would list; the
// viewer of the test's desktop opens all but the last four.
const char* const kScriptTypes[] = {"application/x-shellscript", "text/x-shellscript",
	"application/x-perl", "text/x-perl", "text/x-python", "text/x-python3", "text/x-script.python",
	"application/x-ruby", "text/x-ruby", "text/x-tcl", "application/x-sharedlib",
	"application/x-executable", "application/x-pie-executable", "application/x-csh", "text/tcl"};
const size_t kViewerTypes = 11;

// A desktop with another program for scripts, installed system-wide, and
// the user's data folder at `dataHome`: before the install an empty one,
// after it the prefix's share/ (as ~/.local/share is for ~/.local). The
// install into the live prefix refreshed the desktop database there.
// Installing changes no type's default, and offers Cindral for none; Open
// With (gio launch) runs a script with it once, and so does a double-click
// (gio open, xdg-open) once it is chosen as the default, never a text file.
TEST_F(InstalledTest, InstallingChangesNoDefaultAndOpenWithRunsAScriptOnce)
{
	std::string missing = missing_display_tools()
		+ MissingPrograms({"gio", "xdg-mime", "xdg-open", "file", "update-desktop-database"});
	SKIP_WITHOUT(missing);
	// The window manager lets the test give the terminal the keyboard.
	ASSERT_NO_FATAL_FAILURE(StartServer());
	std::string root = Root("prefix");
	std::string types;
	for (size_t i = 0; i < kViewerTypes; i++)
		types += std::string(kScriptTypes[i]) + ";";
	ASSERT_NO_FATAL_FAILURE(InstallViewer(types));
	int status = -1;
	mkdir(fSandbox.Sub("empty-data").c_str(), 0700);
	Environment before = DesktopEnvironment(fSandbox.Sub("empty-data"));
	Environment env = DesktopEnvironment(root + "/" + kDataDir);
	// As on a fresh account right after the install: the prefix's bin is on
	// PATH only from the next login, and desktops hide an entry whose
	// program they cannot find.
	env.set["PATH"] = "/usr/bin:/bin";

	std::vector<std::string> all(std::begin(kScriptTypes), std::end(kScriptTypes));
	all.insert(all.end(), {"text/plain", "application/octet-stream"});
	auto gioMime = [&](const std::string& type, const Environment& e) {
		std::string answer = ChildProcess::Output({"gio", "mime", type}, e, 20000, &status);
		EXPECT_EQ(0, status) << type;
		return answer;
	};
	for (size_t i = 0; i < all.size(); i++) {
		std::string was = gioMime(all[i], before);
		std::string is = gioMime(all[i], env);
		EXPECT_EQ(was.substr(0, was.find('\n')), is.substr(0, is.find('\n'))) << all[i];
		// The others have no opener, or inherit one (a csh script is a
		// shell script); programs have none.
		if (i < kViewerTypes) {
			EXPECT_EQ(0u, is.find("Default application for")) << is;
		} else if (all[i].find("executable") != std::string::npos) {
			EXPECT_EQ(0u, is.find("No default applications for")) << is;
		}
		EXPECT_EQ(std::string::npos, is.find("cindral")) << is;
	}

	// Open With: the entry started as a desktop starts the chosen program.
	std::string script = WriteScript("stick/script.sh", "ran");
	std::string entry = root + "/" + kDataDir + "/applications/cindral.desktop";
	auto opened = [&](const std::vector<std::string>& opener) {
		ChildProcess process;
		if (!process.Start(opener, env, fSandbox.Sub("stdout"), fSandbox.Sub("stderr")))
			return -2;
		return process.Wait(30000);
	};
	ASSERT_EQ(0, opened({"gio", "launch", entry, script})) << ReadWholeFile(fSandbox.Sub("stderr"));
	ExpectRunInXterm("script.sh", "ran", fSandbox.Sub("home") + "|");
	unlink(fSandbox.Sub("ran").c_str());

	// The one documented command; GIO's own choice, as its dialogs make it.
	ASSERT_EQ("", ChildProcess::Output({"xdg-mime", "default", "cindral.desktop",
										   "application/x-shellscript", "text/x-shellscript"},
					  env, 20000, &status));
	ASSERT_EQ(0, status);
	ChildProcess::Output({"gio", "mime", "text/x-python3", "cindral.desktop"}, env, 20000, &status);
	ASSERT_EQ(0, status);
	for (const char* type : {"application/x-shellscript", "text/x-shellscript", "text/x-python3"}) {
		EXPECT_EQ("cindral.desktop\n",
			ChildProcess::Output({"xdg-mime", "query", "default", type}, env))
			<< type;
		EXPECT_EQ(0u, gioMime(type, env).find("Default application for “" + std::string(type)
								 + "”: cindral.desktop\n"));
	}
	// The types not chosen keep their opener; a shared library has none.
	for (const char* type : {"application/x-perl", "text/plain", "application/x-sharedlib"})
		EXPECT_EQ(gioMime(type, before), gioMime(type, env)) << type;

	// An executable text file, as every file is on a FAT stick.
	std::string notes = fSandbox.WriteFile(
		"stick/notes.txt", "touch " + ShellQuoted(fSandbox.Sub("notes-ran")) + "\n", 0755);
	// Nothing opens plain text in this desktop, and xdg-open says so.
	EXPECT_EQ(3, opened({"xdg-open", notes}));
	ASSERT_EQ(0, opened({"gio", "open", script})) << ReadWholeFile(fSandbox.Sub("stderr"));
	ExpectRunInXterm("script.sh", "ran", fSandbox.Sub("home") + "|");
	// By now the text file's terminal would have run too.
	EXPECT_FALSE(exists(fSandbox.Sub("notes-ran"))) << "a text file was run";
	EXPECT_EQ("", fServer->Run({"xdotool", "search", "--name", "notes"}));
}

// Thunar, a real file manager, on a folder with one script: activating the
// script (what a double-click does) opens it with the viewer the desktop
// had before the install, and with Cindral in a terminal once Cindral is
// chosen as the default. Type-ahead selects the file, so no pixel place
// of an icon is guessed.
TEST_F(InstalledTest, AFileManagerOpensAScriptWithCindralOnlyOnceChosen)
{
	std::string missing = missing_display_tools()
		+ MissingPrograms({"thunar", "dbus-run-session", "xdg-mime", "update-desktop-database"});
	SKIP_WITHOUT(missing);
	ASSERT_NO_FATAL_FAILURE(StartServer());
	std::string root = Root("prefix");
	std::string viewed = fSandbox.Sub("viewed");
	ASSERT_NO_FATAL_FAILURE(InstallViewer("application/x-shellscript;text/x-shellscript;"));
	int status = -1;
	Environment env = DesktopEnvironment(root + "/" + kDataDir);
	env.set["PATH"] = "/usr/bin:/bin";
	std::string script = WriteScript("scripts/s.sh", "ran");

	// Opens the script as a user does in a fresh Thunar, then quits it.
	auto openInThunar = [&](const std::function<void()>& expect) {
		ChildProcess thunar;
		ASSERT_TRUE(thunar.Start({"dbus-run-session", "--", "thunar", fSandbox.Sub("scripts")}, env,
			fSandbox.Sub("thunar.out"), fSandbox.Sub("thunar.err")))
			<< thunar.Error();
		std::string window = fServer->FindWindow("^scripts - Thunar$");
		ASSERT_FALSE(window.empty()) << ReadWholeFile(fSandbox.Sub("thunar.err"));
		fServer->Run({"xdotool", "windowactivate", "--sync", window});
		fServer->Run({"xdotool", "type", "--delay", "50", "s.sh"});
		fServer->Run({"xdotool", "key", "Return"});
		expect();
		fServer->Run({"xdotool", "windowactivate", "--sync", window});
		fServer->Run({"xdotool", "key", "ctrl+q"});
		if (thunar.Wait(20000) == ChildProcess::kTimedOut)
			thunar.Stop();
	};
	openInThunar([&] {
		EXPECT_TRUE(Eventually([&] { return exists(viewed); })) << "the viewer did not open it";
	});
	EXPECT_EQ(script + "\n", ReadWholeFile(viewed));
	EXPECT_FALSE(exists(fSandbox.Sub("ran"))) << "the script ran before Cindral was chosen";

	ChildProcess::Output({"xdg-mime", "default", "cindral.desktop", "application/x-shellscript",
							 "text/x-shellscript"},
		env, 20000, &status);
	ASSERT_EQ(0, status);
	openInThunar([&] { ExpectRunInXterm("s.sh", "ran", fSandbox.Sub("home") + "|"); });
	EXPECT_EQ(script + "\n", ReadWholeFile(viewed)) << "the viewer opened it again";
}

// KDE chooses by its own rules (its service cache, InitialPreference): it
// offers Cindral for no type after the install, knows it as an
// application (Dolphin's Other Application lists it), opens a script with
// the viewer it had, and with Cindral once Cindral is chosen.
TEST_F(InstalledTest, KdeOffersItForNoTypeAndOpensWithItOnceChosen)
{
	std::string missing = missing_display_tools()
		+ MissingPrograms({"kbuildsycoca5", "ktraderclient5", "kde-open5", "xdg-mime",
			"update-desktop-database"});
	SKIP_WITHOUT(missing);
	ASSERT_NO_FATAL_FAILURE(StartServer());
	ASSERT_NO_FATAL_FAILURE(InstallViewer("application/x-shellscript;text/x-shellscript;"));
	Environment env = DesktopEnvironment(Root("prefix") + "/" + kDataDir);
	env.set["PATH"] = "/usr/bin:/bin";
	env.set["XDG_CACHE_HOME"] = fSandbox.Sub("cache");
	mkdir(fSandbox.Sub("cache").c_str(), 0700);
	// KDE lists the applications its menu files name (all, by category).
	symlink("/etc/xdg/menus", fSandbox.Sub("config-dirs/menus").c_str());
	int status = -1;
	auto rebuildCache = [&] {
		ChildProcess::Output({"kbuildsycoca5", "--noincremental"}, env, kHangMs, &status);
		ASSERT_EQ(0, status);
	};
	// The services offered for a type, best first.
	auto offered = [&](const std::string& type) {
		std::string all = ChildProcess::Output(
			{"ktraderclient5", "--mimetype", type}, env, kHangMs, &status);
		std::vector<std::string> names;
		std::istringstream lines(all);
		for (std::string line; std::getline(lines, line);) {
			if (line.rfind("DesktopEntryName : '", 0) == 0)
				names.push_back(line.substr(20, line.size() - 21));
		}
		return names;
	};
	ASSERT_NO_FATAL_FAILURE(rebuildCache());
	using Names = std::vector<std::string>;
	EXPECT_EQ(Names({"viewer"}), offered("application/x-shellscript"));
	for (const char* type : {"application/x-executable", "application/x-pie-executable",
			 "application/x-sharedlib", "text/x-python3"})
		EXPECT_EQ(Names(), offered(type)) << type;
	EXPECT_NE(std::string::npos,
		ChildProcess::Output({"ktraderclient5", "--servicetype", "Application"}, env)
			.find("DesktopEntryName : 'cindral'"));

	std::string script = WriteScript("scripts/s.sh", "ran");
	auto open = [&] {
		ChildProcess opener;
		ASSERT_TRUE(opener.Start(
			{"kde-open5", script}, env, fSandbox.Sub("stdout"), fSandbox.Sub("kde.err")));
		opener.Wait(kHangMs);
	};
	ASSERT_NO_FATAL_FAILURE(open());
	EXPECT_TRUE(Eventually([&] { return exists(fSandbox.Sub("viewed")); }))
		<< ReadWholeFile(fSandbox.Sub("kde.err"));
	EXPECT_FALSE(exists(fSandbox.Sub("ran"))) << "the script ran before Cindral was chosen";

	ChildProcess::Output({"xdg-mime", "default", "cindral.desktop", "application/x-shellscript",
							 "text/x-shellscript"},
		env, 20000, &status);
	ASSERT_EQ(0, status);
	ASSERT_NO_FATAL_FAILURE(rebuildCache());
	EXPECT_EQ(Names({"cindral", "viewer"}), offered("application/x-shellscript"));
	ASSERT_NO_FATAL_FAILURE(open());
	ExpectRunInXterm("s.sh", "ran", fSandbox.Sub("home") + "|");
	EXPECT_EQ(script + "\n", ReadWholeFile(fSandbox.Sub("viewed"))) << "the viewer opened it again";
}

// A missing module: the message says the installation is incomplete and
// where the module was looked for. A display that is not there: the message
// names the display that was set, and only asks for one when none was.
TEST_F(InstalledTest, SaysWhyTheWindowCannotOpen)
{
	std::string missing = Xvfb::MissingTools(false);
	SKIP_WITHOUT(missing);
	ASSERT_NO_FATAL_FAILURE(StartServer(false));
	// A copy of the install somewhere else: moving a prefix keeps it whole.
	std::string moved = fSandbox.Sub("moved");
	std::string broken = fSandbox.Sub("broken");
	int status = -1;
	RunAndCapture("cp -a " + ShellQuoted(sInstalls->prefix) + " " + ShellQuoted(moved)
			+ " && cp -a " + ShellQuoted(sInstalls->prefix) + " " + ShellQuoted(broken)
			+ " && rm " + ShellQuoted(broken + "/" + kModuleDir + "/libcindral-display-sdl.so"),
		&status);
	ASSERT_EQ(0, status);

	struct Case {
		const char* name;
		std::string root;
		const char* display; // NULL: unset
		std::vector<std::string> said;
		std::vector<std::string> unsaid;
	};
	std::string modules = broken + "/" + kModuleDir;
	// A display no server has.
	int unused = 4093;
	while (exists("/tmp/.X11-unix/X" + std::to_string(unused))
		|| exists("/tmp/.X" + std::to_string(unused) + "-lock"))
		unused++;
	std::string gone = ":" + std::to_string(unused);
	for (const Case& c :
		{Case {"module missing", broken, "",
			 {"installation is incomplete", "libcindral-display-sdl.so", modules}, {"Set DISPLAY"}},
			Case {"display gone", moved, gone.c_str(),
				{"no display could be opened", "DISPLAY=" + gone}, {"Set DISPLAY", "incomplete"}},
			Case {"no display set", moved, nullptr, {"Set DISPLAY or WAYLAND_DISPLAY"},
				{"incomplete"}}}) {
		SCOPED_TRACE(c.name);
		Environment env = UserEnvironment(c.root);
		if (c.display == nullptr) {
			env.set.erase("DISPLAY");
			env.unset.push_back("DISPLAY");
		} else if (c.display[0] != '\0')
			env.set["DISPLAY"] = c.display;
		std::string err;
		EXPECT_EQ(1, Run(c.root, {}, env, nullptr, &err));
		EXPECT_EQ(0u, err.find("cindral: cannot open a window: ")) << err;
		for (const std::string& text : c.said)
			EXPECT_NE(std::string::npos, err.find(text)) << text << " not in: " << err;
		for (const std::string& text : c.unsaid)
			EXPECT_EQ(std::string::npos, err.find(text)) << text << " in: " << err;
	}
	// The moved copy, whole, still opens its window, also started through a
	// link from another folder, as a link in ~/bin or /usr/local/bin is.
	std::string link = fSandbox.Sub("links/cindral");
	mkdir(fSandbox.Sub("links").c_str(), 0700);
	ASSERT_EQ(0, symlink((moved + "/" + kBinDir + "/cindral").c_str(), link.c_str()));
	ChildProcess program;
	ASSERT_TRUE(program.Start(
		{link}, UserEnvironment(moved), fSandbox.Sub("stdout"), fSandbox.Sub("stderr")));
	EXPECT_FALSE(fServer->FindWindow("^Cindral$").empty()) << ReadWholeFile(fSandbox.Sub("stderr"));
	program.Stop();
	EXPECT_EQ(std::string::npos, ReadWholeFile(fSandbox.Sub("stderr")).find("incomplete"));

	// Without the text module the window still opens, and says why its
	// labels are blank.
	RunAndCapture("rm " + ShellQuoted(moved + "/" + kModuleDir + "/libcindral-text.so"), &status);
	ASSERT_EQ(0, status);
	ChildProcess textless;
	ASSERT_TRUE(textless.Start({moved + "/" + kBinDir + "/cindral"}, UserEnvironment(moved),
		fSandbox.Sub("stdout"), fSandbox.Sub("stderr")));
	EXPECT_FALSE(fServer->FindWindow("^Cindral$").empty());
	std::string said =
		"cindral: the installation is incomplete: libcindral-text.so was not found in " + moved
		+ "/" + kModuleDir;
	EXPECT_TRUE(Eventually([&] {
		return ReadWholeFile(fSandbox.Sub("stderr")).find(said) != std::string::npos;
	})) << ReadWholeFile(fSandbox.Sub("stderr"));
	textless.Stop();
}

// --help and --version answer only as the one argument, and only when no
// file of that name is in the current folder; every other argument is a
// file to run, handed to the terminal with its name as the title.
TEST_F(InstalledTest, OptionsAnswerOnlyWhenTheyCannotBeAFile)
{
	std::string root = Root("prefix");
	std::string recorder = fSandbox.WriteFile(
		"bin/recorder", "#!/bin/sh\nprintf '%s\\n' \"$2\" >> \"$RECORD\"\n", 0755);
	std::string folder = fSandbox.Sub("work");
	mkdir(folder.c_str(), 0700);
	fSandbox.WriteFile("work/--version", "#!/bin/sh\n", 0755);
	// The files the cases run; an option alone is asked where none is.
	for (const char* name : {"a.sh", "--help", "--version", "-h", "--verbose"})
		fSandbox.WriteFile(std::string("files/") + name, "#!/bin/sh\n", 0755);

	struct Case {
		std::vector<std::string> arguments;
		const char* printed;          // the start of stdout
		std::vector<std::string> ran; // the titles handed to the terminal
	};
	const Case cases[] = {Case {{"--version"}, "Cindral 1.2\n", {}},
		Case {{"--help"}, "usage: cindral [FILE...]\n", {}},
		Case {{"--help", "a.sh"}, "", {"--help", "a.sh"}},
		Case {{"a.sh", "--version"}, "", {"--version", "a.sh"}}, Case {{"-h"}, "", {"-h"}},
		Case {{"--verbose"}, "", {"--verbose"}}, Case {{"./--help"}, "", {"--help"}}};
	for (const Case& c : cases) {
		std::string label;
		for (const std::string& a : c.arguments)
			label += a + " ";
		SCOPED_TRACE(label);
		std::string record = fSandbox.Sub("record");
		unlink(record.c_str());
		Environment env = UserEnvironment(root);
		env.set["CINDRAL_TERMINAL"] = recorder;
		env.set["RECORD"] = record;
		std::string temp = fSandbox.Sub("tmp-" + std::to_string(&c - cases));
		mkdir(temp.c_str(), 0700);
		env.set["TMPDIR"] = temp;
		env.set["XDG_RUNTIME_DIR"] = temp;
		std::string out;
		EXPECT_EQ(0, Run(root, c.arguments, env, &out, nullptr,
						 fSandbox.Sub(c.ran.empty() ? "home" : "files")));
		EXPECT_EQ(0u, out.find(c.printed)) << out;
		if (c.printed[0] == '\0') {
			EXPECT_EQ("", out);
		} else if (c.arguments[0] == "--version") {
			EXPECT_EQ(c.printed, out);
		}
		// An answered option starts nothing: no wrapper folder or socket is made.
		EXPECT_EQ(c.ran.empty(), RunAndCapture("ls -A " + ShellQuoted(temp)).empty());
		// The terminals start in the background, in no certain order.
		auto titles = [&] {
			std::istringstream lines(ReadWholeFile(record));
			std::vector<std::string> all;
			for (std::string line; std::getline(lines, line);)
				all.push_back(line);
			std::sort(all.begin(), all.end());
			return all;
		};
		Eventually([&] { return titles().size() >= c.ran.size(); });
		EXPECT_EQ(c.ran, titles());
	}

	// A file named like the option in the current folder is that file.
	std::string record = fSandbox.Sub("record");
	unlink(record.c_str());
	Environment env = UserEnvironment(root);
	std::string temp = fSandbox.Sub("fresh-tmp");
	mkdir(temp.c_str(), 0700);
	env.set["TMPDIR"] = temp;
	env.set["XDG_RUNTIME_DIR"] = temp;
	env.set["CINDRAL_TERMINAL"] = recorder;
	env.set["RECORD"] = record;
	std::string out;
	EXPECT_EQ(0, Run(root, {"--version"}, env, &out, nullptr, folder));
	EXPECT_EQ("", out);
	EXPECT_TRUE(Eventually([&] { return ReadWholeFile(record) == "--version\n"; }))
		<< ReadWholeFile(record);
	// Its wrapper runs the file by its full path.
	EXPECT_NE("",
		RunAndCapture(
			"grep -rlF -- " + ShellQuoted(folder + "/--version") + " " + ShellQuoted(temp)));
}

// Without a mouse: F10 opens the icon menu and Return shows the About box;
// a file copied to the clipboard as a file manager copies it, pasted with
// Ctrl+V, opens in the editor with the caret in Working dir, so that a
// folder typed and Return store it on the file; so does a file chosen in
// the desktop's file chooser (a stand-in of its portal) through Open…, and
// one given to the Cindral Settings entry, in a new window and in the
// running one.
TEST_F(InstalledTest, EverythingFromTheKeyboard)
{
	std::string missing = missing_display_tools() + MissingPrograms({"xclip", "gio"})
		+ SessionBus::MissingTools();
	SKIP_WITHOUT(missing);
	ASSERT_NO_FATAL_FAILURE(StartServer());
	std::string root = Root("prefix");
	std::string file = WriteScript("copied/tool.sh", "unused");
	std::string chosen = WriteScript("chosen/other tool.sh", "unused");
	std::string first = WriteScript("first/first.sh", "first-ran");
	std::string launched = WriteScript("launched/launched.sh", "launched-ran");
	// Files that run here already: their editor opens with the fields on.
	for (const std::string& path : {file, chosen, first, launched})
		ASSERT_TRUE(MakePreferred(path));
	mkdir(fSandbox.Sub("session").c_str(), 0700);
	SessionBus bus(fSandbox.Sub("session"));
	ASSERT_TRUE(bus.InitCheck());
	ASSERT_TRUE(bus.StartPortal({"--choose", chosen}));
	Environment session = UserEnvironment(root);
	session.set["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
	// Started as the Cindral Settings entry starts it, with no instance
	// running: the window opens on the file's settings.
	ChildProcess program;
	ASSERT_TRUE(program.Start({root + "/" + kBinDir + "/cindral", "--settings", first}, session,
		fSandbox.Sub("stdout"), fSandbox.Sub("stderr")))
		<< program.Error();
	std::string window = fServer->FindWindow("^Cindral$");
	ASSERT_FALSE(window.empty()) << "no window; stderr: " << ReadWholeFile(fSandbox.Sub("stderr"));
	auto windows = [&] {
		std::istringstream ids(fServer->Run({"xdotool", "search", "--onlyvisible", "--name", "^Cindral$"}));
		int count = 0;
		for (std::string id; std::getline(ids, id);)
			count++;
		return count;
	};
	auto keys = [&](const std::vector<std::string>& names) {
		fServer->Run({"xdotool", "windowactivate", "--sync", window});
		for (const std::string& name : names)
			fServer->Run({"xdotool", "key", "--clearmodifiers", name});
	};

	// The screen as it is now, and a wait until the editor has changed it:
	// what is typed before would go to the drop box.
	std::string screen = fSandbox.Sub("screen.png");
	auto shot = [&] { return fServer->Screenshot(screen) ? rgba(screen) : std::string(); };
	auto editorOpened = [&](const std::string& before) {
		return Eventually([&] {
			std::string now = shot();
			return !now.empty() && now != before;
		});
	};

	ASSERT_TRUE(Eventually([&] { return !shot().empty(); }));
	keys({});
	fServer->Run({"xdotool", "type", "--delay", "20", "/srv/first"});
	fServer->Run({"xdotool", "key", "--clearmodifiers", "Return"});
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(first, "Cindral:Dir") != "<none>"; }))
		<< "nothing stored";
	EXPECT_EQ("/srv/first", AttributeBytes(first, "Cindral:Dir"));

	keys({"F10", "Return"});
	EXPECT_TRUE(Eventually([&] { return windows() == 2; })) << "no About box";
	fServer->Run({"xdotool", "key", "--clearmodifiers", "Escape"});
	EXPECT_TRUE(Eventually([&] { return windows() == 1; })) << "the About box stays";

	// xclip owns the clipboard, in the foreground, while the test runs.
	ChildProcess copied;
	Environment env = UserEnvironment(root);
	ASSERT_TRUE(copied.Start({"/bin/sh", "-c",
								 "printf 'file://%s\\r\\n' \"$0\" | exec xclip -quiet -selection "
								 "clipboard -t text/uri-list -i",
								 file},
		env, "/dev/null", "/dev/null"));
	ASSERT_TRUE(Eventually([&] {
		return fServer->Run({"xclip", "-o", "-selection", "clipboard", "-t", "text/uri-list"})
			== "file://" + file + "\r\n";
	}));
	std::string before = shot();
	keys({"ctrl+v"});
	ASSERT_TRUE(editorOpened(before)) << "no editor";
	fServer->Run({"xdotool", "type", "--delay", "20", "/srv/place"});
	fServer->Run({"xdotool", "key", "--clearmodifiers", "Return"});
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(file, "Cindral:Dir") != "<none>"; }))
		<< "nothing stored";
	EXPECT_EQ("/srv/place", AttributeBytes(file, "Cindral:Dir"));

	// Open… (Ctrl+O) asks the desktop's file chooser.
	before = shot();
	keys({"ctrl+o"});
	ASSERT_TRUE(Eventually([&] { return bus.PortalLog() == "Open multiple=False\n"; }))
		<< bus.PortalLog();
	ASSERT_TRUE(editorOpened(before)) << "no editor";
	fServer->Run({"xdotool", "type", "--delay", "20", "/srv/chosen"});
	fServer->Run({"xdotool", "key", "--clearmodifiers", "Return"});
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(chosen, "Cindral:Dir") != "<none>"; }))
		<< "nothing stored";
	EXPECT_EQ("/srv/chosen", AttributeBytes(chosen, "Cindral:Dir"));

	// Open With → Cindral Settings while the window is open: the running
	// instance shows the file's settings, and runs nothing.
	before = shot();
	std::string entry = root + "/" + kDataDir + "/applications/cindral-settings.desktop";
	int status = -1;
	ChildProcess::Output({"gio", "launch", entry, launched}, session, kHangMs, &status);
	ASSERT_EQ(0, status);
	ASSERT_TRUE(editorOpened(before)) << "no editor";
	keys({});
	fServer->Run({"xdotool", "type", "--delay", "20", "/srv/launched"});
	fServer->Run({"xdotool", "key", "--clearmodifiers", "Return"});
	EXPECT_TRUE(Eventually([&] { return AttributeBytes(launched, "Cindral:Dir") != "<none>"; }))
		<< "nothing stored";
	EXPECT_EQ("/srv/launched", AttributeBytes(launched, "Cindral:Dir"));
	EXPECT_EQ(1, windows()) << "a second instance";
	EXPECT_FALSE(exists(fSandbox.Sub("launched-ran")));
	EXPECT_FALSE(exists(fSandbox.Sub("first-ran")));
	program.Stop();
}
