// The real program's settings file under Xvfb. Started over settings files
// that are damaged, hostile or in the way, every start shows the same
// window a fresh start shows, in the same place, takes keys, quits, and
// leaves a good settings file behind where it can write one; none waits.
// Ended by the signals of a session's end, the window saves its place.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "StoredBytes.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <csignal>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void
Write(const std::string& path, const std::string& bytes)
{
	FILE* file = fopen(path.c_str(), "wb");
	ASSERT_NE(file, nullptr) << path;
	fwrite(bytes.data(), 1, bytes.size(), file);
	fclose(file);
}

struct Case {
	const char* what;
	// Makes the damage in the settings folder `dir` ("Tovanik/Cindral" in
	// the config folder `config`, made beforehand).
	std::function<void(const std::string& config, const std::string& dir)> make;
	// Whether the program can still write its settings file there.
	bool saves;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::function<void(const std::string&, const std::string&)>
Bytes(const std::string& bytes)
{
	return [bytes](const std::string&, const std::string& dir) { Write(dir + "/settings", bytes); };
}

std::function<void(const std::string&, const std::string&)>
LinkTo(const std::string& target)
{
	return [target](const std::string&, const std::string& dir) {
		ASSERT_EQ(symlink(target.c_str(), (dir + "/settings").c_str()), 0);
	};
}

std::string
Good()
{
	return FlattenedFrame(40, 50, 500, 300);
}

// A message whose header claims far more than the file holds.
std::string
Claiming(uint32_t size)
{
	std::string bytes = Good();
	for (int i = 0; i < 4; i++)
		bytes[8 + i] = (char)((size >> (8 * i)) & 0xff);
	return bytes;
}

std::vector<Case>
Cases(const std::string& sandbox)
{
	std::string otherFifo = sandbox + "/elsewhere.fifo";
	std::string otherGood = sandbox + "/elsewhere.settings";
	return {
		{"NaN left edge", Bytes(FlattenedFrame(kNaN, 50, 500, 300)), true},
		{"NaN everywhere", Bytes(FlattenedFrame(kNaN, kNaN, kNaN, kNaN)), true},
		{"infinite right edge", Bytes(FlattenedFrame(40, 50, kInf, 300)), true},
		{"minus infinity top edge", Bytes(FlattenedFrame(40, -kInf, 500, 300)), true},
		{"huge size", Bytes(FlattenedFrame(0, 0, 1e30f, 1e30f)), true},
		{"wider than any window system", Bytes(FlattenedFrame(0, 0, 70000, 300)), true},
		{"negative width", Bytes(FlattenedFrame(500, 50, 40, 300)), true},
		{"negative height", Bytes(FlattenedFrame(40, 300, 500, 50)), true},
		{"far beyond every coordinate", Bytes(FlattenedFrame(-1e9f, 1e9f, -1e9f + 400, 1e9f + 200)),
			true},
		{"empty", Bytes(""), true},
		{"cut off in the header", Bytes(Good().substr(0, 10)), true},
		{"cut off in the frame", Bytes(Good().substr(0, 40)), true},
		{"end marker missing", Bytes(Good().substr(0, 48)), true},
		{"wrong magic", Bytes("XBOF" + Good().substr(4)), true},
		{"size claimed far beyond the file", Bytes(Claiming(0x7fffffff)), true},
		{"text", Bytes("winframe = 40 50 500 300\n"), true},
		{"random bytes",
			[](const std::string&, const std::string& dir) {
				RunAndCapture("head -c 65536 /dev/urandom > '" + dir + "/settings'");
			},
			true},
		{"a 20 MB file",
			[](const std::string&, const std::string& dir) {
				RunAndCapture("head -c 20000000 /dev/zero > '" + dir + "/settings'");
			},
			true},
		{"a link to a FIFO",
			[otherFifo](const std::string& config, const std::string& dir) {
				ASSERT_EQ(mkfifo(otherFifo.c_str(), 0600), 0);
				LinkTo(otherFifo)(config, dir);
			},
			true},
		{"a FIFO",
			[](const std::string&, const std::string& dir) {
				ASSERT_EQ(mkfifo((dir + "/settings").c_str(), 0600), 0);
			},
			true},
		{"a link to a good file elsewhere",
			[otherGood](const std::string& config, const std::string& dir) {
				Write(otherGood, Good());
				LinkTo(otherGood)(config, dir);
			},
			true},
		{"a link to a device that never ends", LinkTo("/dev/zero"), true},
		{"a link to itself", LinkTo("settings"), true},
		{"a folder",
			[](const std::string&, const std::string& dir) {
				ASSERT_EQ(mkdir((dir + "/settings").c_str(), 0700), 0);
			},
			false},
		{"the Cindral folder a plain file",
			[](const std::string& config, const std::string&) {
				RunAndCapture("rm -rf '" + config + "/Tovanik/Cindral' && echo mine > '" + config
					+ "/Tovanik/Cindral'");
			},
			false},
		{"the Tovanik folder a link elsewhere",
			[sandbox](const std::string& config, const std::string&) {
				RunAndCapture("rm -rf '" + config + "/Tovanik' && mkdir -p '" + sandbox
					+ "/other/Cindral' && ln -s '" + sandbox + "/other' '" + config + "/Tovanik'");
			},
			false},
	};
}

class WindowSettingsTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing =
			Xvfb::MissingTools() + MissingPrograms({"xwininfo", "convert", "xdotool"});
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		fServer.reset(new Xvfb());
		ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
	}

	Environment
	Env(const std::string& config, const Xvfb* server = nullptr) const
	{
		Environment env = fSandbox.Env((server != nullptr ? server : fServer.get())->Display());
		env.set["XDG_CONFIG_HOME"] = config;
		env.set["CINDRAL_TERMINAL"] = "/bin/true";
		return env;
	}

	// "x y width height" of the window's content, as the server has it.
	static std::string
	Place(const Xvfb& server, const std::string& window)
	{
		WindowPlace place = server.Place(window);
		std::ostringstream text;
		text << place.x << " " << place.y << " " << place.width << " " << place.height;
		return text.str();
	}

	// One start on `server`: the window it shows, drawn, then Ctrl+Q.
	// `place` and `picture` get what the screen showed.
	void
	StartAndQuit(const Xvfb& server, const std::string& config, std::string* place,
		std::string* picture, const std::string& name, const std::string& expectedPicture = "")
	{
		ChildProcess program;
		std::string errors = fSandbox.Sub(name + ".stderr");
		std::string window;
		ASSERT_TRUE(
			fSandbox.StartWindow(server, &program, Env(config, &server), &window, {}, name + "."))
			<< name;
		// Drawn and at rest: the same picture twice (or the expected one).
		std::string last;
		ASSERT_TRUE(Eventually([&] {
			WindowPlace now = server.Place(window);
			*place = Place(server, window);
			std::string pixels = server.Pixels(now);
			bool done = expectedPicture.empty() ? !pixels.empty() && pixels == last
												: pixels == expectedPicture;
			last = pixels;
			return done;
		}))
			<< "the window never showed as a fresh start shows it (" << name << ")";
		*picture = last;
		server.Run({"xdotool", "windowfocus", "--sync", window});
		server.Run({"xdotool", "key", "ctrl+q"});
		server.Run({"xdotool", "keyup", "ctrl", "q"});
		EXPECT_EQ(program.Wait(20000), 0) << name << ": " << ReadWholeFile(errors);
	}

	ProgramSandbox fSandbox;
	std::unique_ptr<Xvfb> fServer;
};

}

TEST_F(WindowSettingsTest, EveryBadSettingsFileGivesTheFreshWindow)
{
	// A fresh start, to compare with: its place, its pixels, the file it saves.
	std::string fresh = fSandbox.Sub("fresh");
	mkdir(fresh.c_str(), 0700);
	std::string freshPlace, freshPicture;
	ASSERT_NO_FATAL_FAILURE(StartAndQuit(*fServer, fresh, &freshPlace, &freshPicture, "fresh"));
	EXPECT_EQ(freshPlace.substr(0, 8), "300 200 ") << freshPlace;
	std::string freshSaved = ReadWholeFile(fresh + "/Tovanik/Cindral/settings");
	ASSERT_EQ(freshSaved.size(), 49u);
	// More than one colour: the window is drawn, not blank.
	ASSERT_GT(freshPicture.size(), 3u);
	EXPECT_NE(freshPicture.find_first_not_of(freshPicture.substr(0, 3)), std::string::npos);

	// Every case's damage is made first, then the starts run on servers of
	// their own side by side, each server's cases one after the other.
	std::vector<Case> cases = Cases(fSandbox.Path());
	std::vector<std::string> configs;
	for (size_t i = 0; i < cases.size(); i++) {
		SCOPED_TRACE(cases[i].what);
		configs.push_back(fSandbox.Sub("case" + std::to_string(i + 1)));
		RunAndCapture("mkdir -p '" + configs[i] + "/Tovanik/Cindral'");
		cases[i].make(configs[i], configs[i] + "/Tovanik/Cindral");
	}
	const std::string outside = "cd '" + fSandbox.Path()
		+ "' && ls -lR other elsewhere.settings 2>/dev/null; md5sum elsewhere.settings 2>/dev/null";
	std::string before = RunAndCapture(outside);

	const size_t kServers = 4;
	std::vector<std::unique_ptr<Xvfb>> servers;
	servers.push_back(std::move(fServer));
	for (size_t i = 1; i < kServers; i++) {
		servers.emplace_back(new Xvfb());
		ASSERT_TRUE(servers.back()->InitCheck()) << servers.back()->Error();
	}
	std::vector<std::string> places(cases.size()), pictures(cases.size());
	std::vector<std::thread> runs;
	for (size_t s = 0; s < kServers; s++) {
		runs.emplace_back([&, s] {
			for (size_t i = s; i < cases.size(); i += kServers) {
				SCOPED_TRACE(cases[i].what);
				auto started = std::chrono::steady_clock::now();
				StartAndQuit(*servers[s], configs[i], &places[i], &pictures[i],
					"case" + std::to_string(i + 1), freshPicture);
				EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
			}
		});
	}
	for (std::thread& run : runs)
		run.join();
	fServer = std::move(servers[0]);

	for (size_t i = 0; i < cases.size(); i++) {
		SCOPED_TRACE(cases[i].what);
		EXPECT_EQ(places[i], freshPlace);
		std::string settings = configs[i] + "/Tovanik/Cindral/settings";
		struct stat st;
		if (cases[i].saves) {
			// Saved again whole and sane, as a regular file in its place.
			ASSERT_EQ(lstat(settings.c_str(), &st), 0);
			EXPECT_TRUE(S_ISREG(st.st_mode));
			EXPECT_EQ(ReadWholeFile(settings), freshSaved);
		}
		EXPECT_EQ(RunAndCapture("ls -A '" + configs[i] + "/Tovanik/Cindral' 2>/dev/null | grep -c new"),
			"0\n");
	}
	// Nothing outside was written through a link.
	EXPECT_EQ(RunAndCapture(outside), before);
}

// SIGTERM (the system shutting down) and SIGHUP (the session ending) both
// close the window as its close box does: the place the user last moved it
// to is saved anew (the file replaced), the first time without a file,
// then over the place the next start was put at. A window left where it
// opened leaves the file as it was.
TEST_F(WindowSettingsTest, TheEndOfTheSessionSavesThePlace)
{
	std::string config = fSandbox.Sub("signals");
	std::string settings = config + "/Tovanik/Cindral/settings";
	mkdir(config.c_str(), 0700);
	int x = 100;
	for (int signal : {SIGTERM, SIGHUP, SIGHUP}) {
		SCOPED_TRACE(strsignal(signal));
		// The first time without a file, then at a place of our own.
		std::string stored = ReadWholeFile(settings);
		struct stat before = {};
		if (!stored.empty()) {
			ASSERT_EQ(stored.size(), 49u);
			float edges[4];
			memcpy(edges, stored.data() + 32, sizeof(edges));
			x += 40;
			edges[2] += (float)x - edges[0];
			edges[0] = (float)x;
			memcpy(&stored[32], edges, sizeof(edges));
			Write(settings, stored);
			ASSERT_EQ(stat(settings.c_str(), &before), 0);
		}
		ChildProcess program;
		std::string errors = config + ".stderr";
		ASSERT_TRUE(program.Start({kCindral}, Env(config), "", errors)) << program.Error();
		std::string window = fServer->FindWindow("^Cindral$");
		ASSERT_FALSE(window.empty()) << ReadWholeFile(errors);
		std::string place = std::to_string(stored.empty() ? 300 : x) + " ";
		ASSERT_TRUE(Eventually([&] { return Place(*fServer, window).rfind(place, 0) == 0; }))
			<< Place(*fServer, window);
		int movedX = (stored.empty() ? 300 : x) + 15;
		fServer->Run({"xdotool", "windowmove", "--sync", window, std::to_string(movedX), "170"});
		std::string moved = std::to_string(movedX) + " 170 ";
		ASSERT_TRUE(Eventually([&] { return Place(*fServer, window).rfind(moved, 0) == 0; }))
			<< Place(*fServer, window);
		kill(program.Pid(), signal);
		EXPECT_EQ(program.Wait(20000), 0) << ReadWholeFile(errors);
		struct stat after = {};
		ASSERT_EQ(stat(settings.c_str(), &after), 0) << "nothing saved";
		EXPECT_NE(after.st_ino, before.st_ino) << "not saved anew";
		std::string saved = ReadWholeFile(settings);
		ASSERT_EQ(saved.size(), 49u);
		float edges[4];
		memcpy(edges, saved.data() + 32, sizeof(edges));
		EXPECT_EQ(edges[0], (float)movedX);
		EXPECT_EQ(edges[1], 170.0f);
		if (!stored.empty()) {
			float width[2];
			memcpy(width, stored.data() + 32, sizeof(float));
			memcpy(width + 1, stored.data() + 40, sizeof(float));
			EXPECT_EQ(edges[2] - edges[0], width[1] - width[0]) << "the size changed";
		}
	}

	// Left where it opened, the window stores nothing new.
	struct stat before;
	ASSERT_EQ(stat(settings.c_str(), &before), 0);
	std::string stored = ReadWholeFile(settings);
	ChildProcess program;
	ASSERT_TRUE(program.Start({kCindral}, Env(config), "", config + ".stderr")) << program.Error();
	ASSERT_FALSE(fServer->FindWindow("^Cindral$").empty());
	kill(program.Pid(), SIGTERM);
	EXPECT_EQ(program.Wait(20000), 0);
	struct stat after;
	ASSERT_EQ(stat(settings.c_str(), &after), 0);
	EXPECT_EQ(after.st_ino, before.st_ino);
	EXPECT_EQ(ReadWholeFile(settings), stored);
}

// Another client destroys the window (xdotool windowclose, as a task bar's
// "close" may): the program ends as at the close box, saving its place,
// and a later start shows a window of its own.
TEST_F(WindowSettingsTest, AWindowDestroyedFromOutsideEndsTheProgramAndSavesThePlace)
{
	std::string config = fSandbox.Sub("destroyed");
	std::string settings = config + "/Tovanik/Cindral/settings";
	mkdir(config.c_str(), 0700);
	ChildProcess program;
	std::string errors = config + ".stderr";
	ASSERT_TRUE(program.Start({kCindral}, Env(config), "", errors)) << program.Error();
	std::string window = fServer->FindWindow("^Cindral$");
	ASSERT_FALSE(window.empty()) << ReadWholeFile(errors);
	fServer->Run({"xdotool", "windowmove", "--sync", window, "333", "177"});
	ASSERT_TRUE(Eventually([&] { return Place(*fServer, window).rfind("333 177 ", 0) == 0; }))
		<< Place(*fServer, window);
	fServer->Run({"xdotool", "windowclose", window});
	EXPECT_EQ(program.Wait(kHangMs), 0) << "still running; " << ReadWholeFile(errors);
	std::string saved = ReadWholeFile(settings);
	ASSERT_EQ(saved.size(), 49u) << "nothing saved";
	float edges[4];
	memcpy(edges, saved.data() + 32, sizeof(edges));
	EXPECT_EQ(edges[0], 333.0f);
	EXPECT_EQ(edges[1], 177.0f);

	ChildProcess later;
	ASSERT_TRUE(later.Start({kCindral}, Env(config), "", errors)) << later.Error();
	EXPECT_FALSE(fServer->FindWindow("^Cindral$").empty()) << ReadWholeFile(errors);
	kill(later.Pid(), SIGTERM);
	EXPECT_EQ(later.Wait(kHangMs), 0);
}
