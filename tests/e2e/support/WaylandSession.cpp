/*
 * Runs a headless sway under a throwaway account and drives programs in it with command-line
 * tools. The constructor makes the account, then a folder under /tmp, then starts the compositor
 * and a held pointer and keyboard; the other methods need all of that in place. Start() and Run()
 * both switch to the account, enter its home and use Env(), which looks up the compositor's
 * sockets. Windows are read from sway's tree, input goes through the pointer tool and wtype, and
 * files cross between test and account by being copied. The destructor takes it down in reverse.
 */
#include "WaylandSession.h"

#include "Eventually.h"
#include "ProgramSandbox.h"
#include "TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The name of the first entry of `folder` that starts with `prefix` and
// ends with `suffix`; "" when there is none.
std::string
entry_named(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
	std::string found;
	DIR* dir = opendir(folder.c_str());
	if (dir == nullptr)
		return found;
	while (dirent* entry = readdir(dir)) {
		std::string name = entry->d_name;
		// The length test must come before the suffix comparison: for a shorter name the
		// subtraction would wrap and compare() would throw.
		if (name.compare(0, prefix.size(), prefix) == 0 && name.size() >= suffix.size()
			&& name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
			found = name;
			break;
		}
	}
	closedir(dir);
	return found;
}

// The compositor's socket in the runtime folder (wayland-1, say).
std::string
wayland_socket(const std::string& run)
{
	for (int i = 0; i < 10; i++) {
		std::string name = "wayland-" + std::to_string(i);
		struct stat st;
		// The type is checked too, so an ordinary file of that name is not taken for the
		// compositor.
		if (stat((run + "/" + name).c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
			return name;
	}
	return "";
}

bool
write_file(const std::string& path, const std::string& content, mode_t mode)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << content;
	// Closing first flushes the content, so a full disk shows up in good() below. The chmod then
	// sets the exact mode, whatever the umask left.
	out.close();
	return out.good() && chmod(path.c_str(), mode) == 0;
}

} // namespace

WaylandSession::WaylandSession(const std::string& scale)
{
	fReady = _Start(scale);
}

WaylandSession::~WaylandSession()
{
	// The held devices are clients of the compositor, so they end before it. EndProcesses() then
	// catches whatever a test left running, so that nothing writes in the folder while it is
	// removed.
	fHeldKeyboard.Stop(500);
	fHeldPointer.Stop(500);
	fCompositor.Stop(2000);
	if (fAccount)
		fAccount->EndProcesses();
	if (!fBase.empty())
		RemoveTree(fBase);
}

std::string
WaylandSession::MissingTools()
{
	std::string missing = TestAccount::Missing();
	std::string programs = MissingPrograms({"sway", "swaymsg", "grim", "wtype", "python3"});
	if (!programs.empty())
		missing += (missing.empty() ? "" : " ") + programs;
	if (access(CINDRAL_E2E_WL_POINTER, X_OK) != 0)
		missing += std::string(missing.empty() ? "" : " ") + "wl_pointer (libwayland-dev)";
	return missing;
}

// Each step leaves its reason in fError and returns at the first failure; what was made by then
// stays for the destructor to remove.
bool
WaylandSession::_Start(const std::string& scale)
{
	fError = MissingTools();
	if (!fError.empty()) {
		fError = "missing: " + fError;
		return false;
	}
	fScale = strtof(scale.c_str(), nullptr);
	// Written as a negation so that NaN, which fails every comparison, also becomes 1.
	if (!(fScale >= 1))
		fScale = 1;
	// The screen's size in scaled units, rounded to the nearest: a scale of 2 gives 640 by 512,
	// and 1.5 gives 853 by 683. The pointer calls measure in these units.
	fWidth = (int)(1280 / fScale + 0.5f);
	fHeight = (int)(1024 / fScale + 0.5f);
	fAccount.reset(new TestAccount("cindral-wl"));
	if (!fAccount->Made()) {
		fError = "no test account: " + fAccount->Output();
		return false;
	}
	// The account must reach everything it runs: not the build's folder,
	// which may lie in a private home.
	char pattern[] = "/tmp/cindral-wayland-XXXXXX";
	if (mkdtemp(pattern) == nullptr) {
		fError = "no folder for the session";
		return false;
	}
	// Set only once the folder exists, as the destructor removes the tree whenever fBase is not
	// empty.
	fBase = pattern;
	// mkdtemp makes the folder 0700, which would shut the account out of its own home and the
	// copied tools.
	chmod(fBase.c_str(), 0755);
	mkdir((fBase + "/bin").c_str(), 0755);
	// The home comes first since the others lie inside it and MakeFolder() does not make parents.
	if (!fAccount->MakeFolder(Home(), 0700) || !fAccount->MakeFolder(Home() + "/run", 0700)
		|| !fAccount->MakeFolder(Home() + "/.config", 0700)
		|| !fAccount->MakeFolder(Home() + "/tmp", 0700)) {
		fError = "cannot make the account's folders";
		return false;
	}
	fPointerTool = Install(CINDRAL_E2E_WL_POINTER);
	// Where the account can read it under the sanitizers.
	Install(std::string(CINDRAL_SOURCE_DIR) + "/tests/interface/system-libraries.supp");
	std::string config = fBase + "/sway.conf";
	// Windows float so that they keep a size and place of their own instead of being tiled. The
	// rule for the drag source fixes where _DragArguments() presses the button.
	if (!write_file(config,
			"output HEADLESS-1 resolution 1280x1024 scale " + scale
				+ "\n"
				  "xwayland disable\n"
				  "for_window [app_id=\".*\"] floating enable\n"
				  "for_window [app_id=\"cindral-drag-source\"] move position 0 0\n",
			0644)) {
		fError = "cannot write the compositor's configuration";
		return false;
	}
	Environment env;
	env.set["HOME"] = Home();
	env.set["XDG_RUNTIME_DIR"] = Home() + "/run";
	env.set["WLR_BACKENDS"] = "headless";
	env.set["WLR_LIBINPUT_NO_DEVICES"] = "1";
	env.set["WLR_RENDERER"] = "pixman";
	env.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XAUTHORITY"};
	if (!fCompositor.Start(fAccount->As({"sway", "-c", config}), env, fBase + "/sway.log",
			fBase + "/sway.log")) {
		fError = "sway does not start: " + fCompositor.Error();
		return false;
	}
	// One deadline covers both the compositor's start and the wait for the input devices.
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (std::chrono::steady_clock::now() < deadline) {
		if (!fCompositor.Running()) {
			fError = "sway ended: " + ReadWholeFile(fBase + "/sway.log");
			return false;
		}
		// Env() names both sockets, so Run() is of no use before both exist. Their presence does
		// not prove that sway answers, hence the real query below.
		if (!wayland_socket(Home() + "/run").empty()
			&& !entry_named(Home() + "/run", "sway-ipc.", ".sock").empty()) {
			int status = -1;
			Run({"swaymsg", "-t", "get_outputs"}, &status, 10000);
			if (status == 0)
				return _HoldInputDevices(deadline);
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	fError = "sway never answered: " + ReadWholeFile(fBase + "/sway.log");
	return false;
}

// A pointer and a keyboard for the session's life, as a desktop has: a
// device that comes and goes with each click or key would make a program
// bind it only after the events it was for.
bool
WaylandSession::_HoldInputDevices(std::chrono::steady_clock::time_point deadline)
{
	// wtype sleeps 86400000 ms, a whole day, before its key press, so its keyboard stays present
	// and no Escape arrives during a test.
	if (!Start(&fHeldPointer, {fPointerTool, "hold"})
		|| !Start(&fHeldKeyboard, {"wtype", "-s", "86400000", "-k", "Escape"})) {
		fError = "cannot start the held pointer and keyboard";
		return false;
	}
	while (std::chrono::steady_clock::now() < deadline) {
		// Pointer (1) and keyboard (2).
		if (Run({"swaymsg", "-t", "get_seats", "-r"}).find("\"capabilities\": 3")
			!= std::string::npos)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	fError = "the seat never had a pointer and a keyboard";
	return false;
}

std::string
WaylandSession::Home() const
{
	return fBase + "/home";
}

std::string
WaylandSession::Install(const std::string& path) const
{
	// Only the last part of the path is kept, so two sources of the same name would share one
	// copy.
	std::string name = path.substr(path.rfind('/') + 1);
	std::string copy = fBase + "/bin/" + name;
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	struct stat st;
	// The content is read through the buffer, so good() here tells that the file opened. Read
	// permission is added for everybody because the copy is not the account's own: 0640 becomes
	// 0644.
	if (!in.good() || stat(path.c_str(), &st) != 0
		|| !write_file(copy, bytes.str(), (st.st_mode & 0777) | 0444))
		return "";
	return copy;
}

std::string
WaylandSession::WriteFile(const std::string& name, const std::string& content, mode_t mode) const
{
	std::string path = Home() + "/" + name;
	// The file is written by the test's user and then handed over, as the account must own what it
	// is to change.
	if (!write_file(path, content, mode) || !fAccount->Give(path))
		return "";
	return path;
}

Environment
WaylandSession::Env() const
{
	Environment env;
	std::string run = Home() + "/run";
	env.set["HOME"] = Home();
	env.set["XDG_RUNTIME_DIR"] = run;
	env.set["XDG_CONFIG_HOME"] = Home() + "/.config";
	env.set["TMPDIR"] = Home() + "/tmp";
	env.set["LSAN_OPTIONS"] = "suppressions=" + fBase + "/bin/system-libraries.supp";
	// Looked up anew on each call, so an Environment taken before the compositor is up does not
	// lead to it.
	env.set["WAYLAND_DISPLAY"] = wayland_socket(run);
	env.set["SWAYSOCK"] = run + "/" + entry_named(run, "sway-ipc.", ".sock");
	// The account's copies find their modules beside them, as installed,
	// not in the build, which the account may not be able to enter.
	env.unset = {"DISPLAY", "XAUTHORITY", "SDL_VIDEODRIVER", "CINDRAL_DISPLAY", "CINDRAL_MODULE_DIR"};
	return env;
}

bool
WaylandSession::Start(ChildProcess* child, const std::vector<std::string>& argv,
	const Environment& more, const std::string& stdoutPath, const std::string& stderrPath) const
{
	Environment env = Env();
	for (const std::string& name : more.unset) {
		// Dropped from `set` as well, so that a variable Env() gives a value is not both set and
		// unset.
		env.set.erase(name);
		env.unset.push_back(name);
	}
	for (const auto& entry : more.set)
		env.set[entry.first] = entry.second;
	// The command becomes setpriv, its options, env -C, the home, then argv. Changing folder
	// inside setpriv means it happens with the account's rights.
	return child->Start(fAccount->As(InHome(argv)), env, stdoutPath, stderrPath);
}

std::string
WaylandSession::Run(const std::vector<std::string>& argv, int* status, int timeoutMs) const
{
	return ChildProcess::Output(fAccount->As(InHome(argv)), Env(), timeoutMs, status);
}

// The account's programs start in its home, as from a desktop: the test's
// own folder may be one the account cannot enter, and a terminal such as
// foot will not start in a folder it cannot enter.
std::vector<std::string>
WaylandSession::InHome(const std::vector<std::string>& argv) const
{
	std::vector<std::string> inHome = {"env", "-C", Home()};
	inHome.insert(inHome.end(), argv.begin(), argv.end());
	return inHome;
}

std::vector<WaylandSession::View>
WaylandSession::Views() const
{
	std::string tree = Run({"swaymsg", "-t", "get_tree", "-r"});
	std::string path = fBase + "/tree.json";
	write_file(path, tree, 0644);
	// A child's stdin is /dev/null, so the tree goes through a file and a shell redirection. Every
	// call rewrites the same file, so calls must not overlap.
	std::string lines = ChildProcess::Output({"sh", "-c",
		"/usr/bin/python3 '" CINDRAL_E2E_TOOLS_DIR "/sway_windows.py' < '" + path + "'"});
	std::vector<View> views;
	std::istringstream in(lines);
	std::string line;
	while (std::getline(in, line)) {
		std::vector<std::string> fields;
		size_t start = 0;
		// Nine fields each end in a tab and the title is all that follows, so a title may hold
		// tabs itself. A line with fewer than nine tabs is skipped.
		for (int i = 0; i < 9; i++) {
			size_t tab = line.find('\t', start);
			if (tab == std::string::npos)
				break;
			fields.push_back(line.substr(start, tab - start));
			start = tab + 1;
		}
		if (fields.size() != 9)
			continue;
		View view;
		view.pid = atoi(fields[0].c_str());
		view.x = atoi(fields[1].c_str());
		view.y = atoi(fields[2].c_str());
		view.width = atoi(fields[3].c_str());
		view.height = atoi(fields[4].c_str());
		view.focused = fields[5] == "1";
		view.urgent = fields[6] == "1";
		view.shell = fields[7];
		view.appId = fields[8];
		view.title = line.substr(start);
		views.push_back(view);
	}
	return views;
}

bool
WaylandSession::FindView(const std::string& title, View* view, int timeoutMs) const
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	// The windows are read before the clock, so a time-out of 0 means exactly one look, which
	// WaitForNoView() relies on. `view` is left alone when nothing matches.
	while (true) {
		for (const View& each : Views()) {
			if (each.title == title) {
				*view = each;
				return true;
			}
		}
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
}

bool
WaylandSession::WaitForNoView(const std::string& title, int timeoutMs) const
{
	View view;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (FindView(title, &view, 0)) {
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	return true;
}

bool
WaylandSession::Screenshot(const std::string& path) const
{
	// grim runs as the account, which may not be able to write to `path`, so it saves in its own
	// folder and the test copies the picture out.
	std::string own = Home() + "/tmp/screen.png";
	int status = -1;
	Run({"grim", own}, &status);
	// A picture from an earlier call may still lie there; without this check it would pass for the
	// new one.
	if (status != 0)
		return false;
	std::ifstream in(own, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return in.good() && write_file(path, bytes.str(), 0644);
}

void
WaylandSession::Click(int x, int y, int button) const
{
	// x and y count in the scaled units passed as the extent: at scale 2 the middle of the screen
	// is 320, 256.
	Run({fPointerTool, "--extent", std::to_string(fWidth), std::to_string(fHeight), "click",
		std::to_string(x), std::to_string(y), std::to_string(button)});
}

void
WaylandSession::MovePointer(int x, int y) const
{
	Run({fPointerTool, "--extent", std::to_string(fWidth), std::to_string(fHeight), "move",
		std::to_string(x), std::to_string(y)});
}

// From within the drag source's window at the screen's left top.
std::vector<std::string>
WaylandSession::_DragArguments(
	const char* verb, int x, int y, const std::vector<std::string>& files) const
{
	// The press at 32, 56 hits the source only because the rule in _Start() moves that window to
	// 0, 0.
	std::vector<std::string> argv = {fPointerTool, "--extent", std::to_string(fWidth),
		std::to_string(fHeight), verb, "32", "56", std::to_string(x), std::to_string(y)};
	argv.insert(argv.end(), files.begin(), files.end());
	return argv;
}

int
WaylandSession::Drop(int x, int y, const std::vector<std::string>& files) const
{
	int status = -1;
	Run(_DragArguments("drop", x, y, files), &status, 90000);
	return status;
}

bool
WaylandSession::HoldDrag(
	ChildProcess* drag, int x, int y, const std::vector<std::string>& files) const
{
	std::string said = fBase + "/drag.out";
	// An "over" left by an earlier drag could otherwise end the wait below too soon.
	unlink(said.c_str());
	if (!Start(drag, _DragArguments("drag", x, y, files), {}, said))
		return false;
	// The output must be exactly this one line. The tool has to be running still, since the drag
	// lasts only as long as it does; the caller ends it through `drag`.
	return Eventually([&] { return ReadWholeFile(said) == "over\n" || !drag->Running(); })
		&& drag->Running();
}

std::string
WaylandSession::ActivationToken() const
{
	int status = -1;
	std::string token = Run({fPointerTool, "token"}, &status);
	// The token is passed on as a value, so the line end printed after it must go.
	while (!token.empty() && token.back() == '\n')
		token.pop_back();
	return status == 0 ? token : std::string();
}

void
WaylandSession::Type(const std::vector<std::string>& arguments) const
{
	// The arguments reach wtype unchanged, so a caller can mix text with options such as -k.
	std::vector<std::string> argv = {"wtype"};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	Run(argv);
}
