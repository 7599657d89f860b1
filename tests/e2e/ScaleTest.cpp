// The real program under Xvfb on a desktop that asks for a larger scale,
// through the X resources (Xft.dpi, as xrdb sets it) or GTK's variable: the
// window is that much larger on the screen and everything in it is drawn
// at that scale, while the frame it stores keeps the same logical numbers.
#include "ChildProcess.h"
#include "TempFolder.h"
#include "Xvfb.h"

#include <Message.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

const std::string kProgram = std::string(CINDRAL_BUILD_DIR) + "/cindral";
const BRect kStored(100, 80, 436, 263);

struct Geometry {
	int x = -1;
	int y = -1;
	int width = 0;
	int height = 0;
	bool
	operator==(const Geometry& o) const
	{
		return x == o.x && y == o.y && width == o.width && height == o.height;
	}
};

std::string
stored_settings(BRect frame)
{
	BMessage message;
	message.AddRect("winframe", frame);
	std::string bytes((size_t)message.FlattenedSize(), '\0');
	message.Flatten(&bytes[0], (ssize_t)bytes.size());
	return bytes;
}

// The file's attribute `name` as stored (type code, then bytes), or "".
std::string
raw_attribute(const std::string& path, const std::string& name)
{
	char buffer[4096];
	ssize_t size = getxattr(path.c_str(), ("user.haiku." + name).c_str(), buffer, sizeof(buffer));
	return size < 0 ? "" : std::string(buffer, (size_t)size);
}

bool
eventually(const std::function<bool()>& condition, int timeoutMs = 10000)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (!condition()) {
		if (std::chrono::steady_clock::now() >= end)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	return true;
}

class ScaleTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		std::string missing = Xvfb::MissingTools() + MissingPrograms({"xwininfo", "convert"});
		if (!missing.empty())
			GTEST_SKIP() << "missing: " << missing;
		fServer.reset(new Xvfb());
		ASSERT_TRUE(fServer->InitCheck()) << fServer->Error();
	}

	// One start of the program on a desktop with these resources and this
	// GDK_SCALE ("" for none): where its window is, how many dark pixels
	// it shows, and whether the stored frame came back as it was.
	struct Run {
		Geometry place;
		int dark = 0;
		std::string stored;
	};

	void
	SetResources(const std::string& resources)
	{
		if (resources.empty())
			fServer->Run({"xprop", "-root", "-remove", "RESOURCE_MANAGER"});
		else
			fServer->Run({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
				"RESOURCE_MANAGER", resources});
	}

	Environment
	Env(const TempFolder& sandbox, const std::string& gdkScale) const
	{
		for (const char* dir :
			{"tmp", "config", "runtime", "config/Tovanik", "config/Tovanik/Cindral"}) {
			mkdir(sandbox.Sub(dir).c_str(), 0700);
		}
		Environment env;
		env.set["DISPLAY"] = fServer->Display();
		env.set["TMPDIR"] = sandbox.Sub("tmp");
		env.set["XDG_CONFIG_HOME"] = sandbox.Sub("config");
		env.set["XDG_RUNTIME_DIR"] = sandbox.Sub("runtime");
		env.set["LSAN_OPTIONS"] = std::string("suppressions=") + CINDRAL_SOURCE_DIR
			+ "/tests/interface/system-libraries.supp";
		env.unset = {"WAYLAND_DISPLAY", "CINDRAL_DISPLAY", "SDL_VIDEODRIVER", "QT_SCALE_FACTOR"};
		if (gdkScale.empty())
			env.unset.push_back("GDK_SCALE");
		else
			env.set["GDK_SCALE"] = gdkScale;
		return env;
	}

	Run
	Start(const std::string& resources, const std::string& gdkScale)
	{
		Run run;
		TempFolder sandbox;
		Environment env = Env(sandbox, gdkScale);
		std::string settings = sandbox.Sub("config/Tovanik/Cindral/settings");
		sandbox.WriteFile("config/Tovanik/Cindral/settings", stored_settings(kStored), 0644);
		SetResources(resources);
		ChildProcess program;
		EXPECT_TRUE(program.Start({kProgram}, env, sandbox.Sub("stdout"), sandbox.Sub("stderr")))
			<< program.Error();
		std::string window = fServer->FindWindow("^Cindral$");
		EXPECT_FALSE(window.empty()) << ReadWholeFile(sandbox.Sub("stderr"));
		if (window.empty())
			return run;
		// Drawn is after mapped: wait until the screen holds still.
		int lastDark = -1;
		eventually([&] {
			run.place = Place(window);
			run.dark = DarkPixels(run.place);
			bool still = run.dark > 0 && run.dark == lastDark;
			lastDark = run.dark;
			return still;
		});
		// A quit from outside: the window stores its frame on the way out.
		program.Stop(5000);
		run.stored = ReadWholeFile(settings);
		return run;
	}

	Geometry
	Place(const std::string& window) const
	{
		std::istringstream lines(fServer->Run({"xwininfo", "-id", window}));
		Geometry place;
		std::string line;
		while (std::getline(lines, line)) {
			auto value = [&](const char* label, int* field) {
				size_t at = line.find(label);
				if (at != std::string::npos)
					*field = std::stoi(line.substr(at + strlen(label)));
			};
			value("Absolute upper-left X:", &place.x);
			value("Absolute upper-left Y:", &place.y);
			value("Width:", &place.width);
			value("Height:", &place.height);
		}
		return place;
	}

	// Text and lines, in the window's part of a screenshot.
	int
	DarkPixels(const Geometry& place) const
	{
		TempFolder shots;
		std::string shot = shots.Sub("screen.png");
		if (place.width <= 0 || !fServer->Screenshot(shot))
			return -1;
		std::string crop = std::to_string(place.width) + "x" + std::to_string(place.height) + "+"
			+ std::to_string(place.x) + "+" + std::to_string(place.y);
		std::string rgb = RunAndCapture("convert '" + shot + "' -crop " + crop + " rgb:-");
		int dark = 0;
		for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
			const unsigned char* p = (const unsigned char*)rgb.data() + i;
			dark += p[0] < 100 && p[1] < 100 && p[2] < 100;
		}
		return dark;
	}

	std::unique_ptr<Xvfb> fServer;
};

} // namespace

TEST_F(ScaleTest, TheWindowIsDrawnAtTheDesktopsScale)
{
	Run plain = Start("", "");
	ASSERT_EQ(plain.place, (Geometry {100, 80, 337, 184}));
	ASSERT_GT(plain.dark, 0);
	EXPECT_EQ(plain.stored, stored_settings(kStored));

	struct Case {
		const char* resources;
		const char* gdkScale;
		float scale;
	} cases[] = {
		{"Xft.dpi:\t96\n", "", 1},
		{"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", "", 1.5f},
		{"Xft.dpi:\t192\n", "", 2},
		// GTK's own variable overrides the resources.
		{"Xft.dpi:\t96\n", "2", 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.resources) + " GDK_SCALE=" + c.gdkScale);
		auto device = [&c](float logical) { return (int)floorf(logical * c.scale + 0.5f); };
		Run run = Start(c.resources, c.gdkScale);
		EXPECT_EQ(run.place, (Geometry {device(100), device(80), device(337), device(184)}));
		// Everything drawn grows with the area, text included.
		EXPECT_GT(run.dark, plain.dark * c.scale * c.scale * 0.75);
		EXPECT_LT(run.dark, plain.dark * c.scale * c.scale * 1.33);
		EXPECT_EQ(run.stored, stored_settings(kStored));
	}
}

// At 1.5, where logical pixels are not whole device pixels, the user's drop,
// clicks and typing land on what they see: the file dropped on the window
// opens in the editor, a click on "Open in Terminal" switches it on, and
// what is typed into Working dir is saved on the file.
TEST_F(ScaleTest, ClicksAndTypingLandWhereTheUserSeesThem)
{
	const float scale = 1.5f;
	auto device = [scale](float logical) { return (int)floorf(logical * scale + 0.5f); };
	TempFolder sandbox;
	Environment env = Env(sandbox, "");
	SetResources("Xft.dpi:\t144\n");
	std::string file = sandbox.WriteFile("build \xe5\xb7\xa5\xe5\x85\xb7.sh", "#!/bin/sh\n", 0755);
	ChildProcess program;
	ASSERT_TRUE(program.Start({kProgram}, env, sandbox.Sub("stdout"), sandbox.Sub("stderr")))
		<< program.Error();
	std::string window = fServer->FindWindow("^Cindral$");
	ASSERT_FALSE(window.empty()) << ReadWholeFile(sandbox.Sub("stderr"));
	Geometry place;
	int lastDark = -1;
	ASSERT_TRUE(eventually([&] {
		place = Place(window);
		int dark = DarkPixels(place);
		bool still = dark > 0 && dark == lastDark;
		lastDark = dark;
		return still;
	}));
	// The built window is 160 + H + 3 logical pixels high, H the menu bar's.
	int menuBar = (int)floorf(place.height / scale + 0.5f) - 163;
	ASSERT_GE(menuBar, 14);
	auto at = [&](int x, int y) {
		// The editor sits at (6, H + 7) of the window's content.
		return std::vector<std::string> {std::to_string(place.x + device(6 + x)),
			std::to_string(place.y + device(menuBar + 7 + y))};
	};
	auto click = [&](int x, int y) {
		std::vector<std::string> where = at(x, y);
		fServer->Click(std::stoi(where[0]), std::stoi(where[1]));
	};

	int status = -1;
	fServer->Run(
		{"/usr/bin/python3", std::string(CINDRAL_E2E_TOOLS_DIR) + "/xdnd_drop.py", "--display",
			fServer->Display(), "--x", std::to_string(place.x + place.width / 2), "--y",
			std::to_string(place.y + place.height / 2), file},
		&status, 60000);
	ASSERT_EQ(status, 0) << "the window refused the drop";
	int dropBoxDark = lastDark;
	ASSERT_TRUE(eventually([&] { return DarkPixels(place) != dropBoxDark; }))
		<< "the editor never showed";

	const std::string signature("application/x-vnd.Tovanik-Cindral\0", 34);
	click(50, 10);
	ASSERT_TRUE(eventually([&] {
		return raw_attribute(file, "BEOS:PREF_APP") == "EMIM" + signature;
	})) << "the click did not reach Open in Terminal";
	click(200, 70);
	fServer->Run({"xdotool", "type", "--delay", "20", "--", "~/scaled"});
	click(260, 127);
	EXPECT_TRUE(eventually([&] { return raw_attribute(file, "Cindral:Dir") == "RTSC~/scaled"; }))
		<< "Save did not store what was typed";
	program.Stop(5000);
}
