// The real program under Xvfb on a desktop that asks for a larger scale,
// through the X resources (Xft.dpi, as xrdb sets it) or GTK's variable: the
// window is that much larger on the screen and everything in it is drawn
// at that scale, while the frame it stores keeps the same logical numbers.
#include "ChildProcess.h"
#include "Eventually.h"
#include "ProgramSandbox.h"
#include "StoredBytes.h"
#include "Xvfb.h"

#include <Rect.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

const std::string kStoredBytes = FlattenedFrame(100, 80, 436, 263);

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
		WindowPlace place;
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
	Env(const ProgramSandbox& sandbox, const std::string& gdkScale) const
	{
		Environment env = sandbox.Env(fServer->Display());
		env.unset.push_back("QT_SCALE_FACTOR");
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
		ProgramSandbox sandbox;
		Environment env = Env(sandbox, gdkScale);
		std::string settings = sandbox.SettingsFile();
		sandbox.WriteFile("config/Tovanik/Cindral/settings", kStoredBytes, 0644);
		SetResources(resources);
		ChildProcess program;
		std::string window;
		EXPECT_TRUE(sandbox.StartWindow(*fServer, &program, env, &window));
		if (window.empty())
			return run;
		// Drawn is after mapped: wait until the screen holds still.
		int lastDark = -1;
		Eventually([&] {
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

	WindowPlace
	Place(const std::string& window) const
	{
		return fServer->Place(window);
	}

	// Text and lines, in the window's part of a screenshot.
	int
	DarkPixels(const WindowPlace& place) const
	{
		std::string rgb = fServer->Pixels(place);
		if (rgb.empty())
			return -1;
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
	ASSERT_EQ(plain.place, (WindowPlace {100, 80, 337, 184}));
	ASSERT_GT(plain.dark, 0);
	EXPECT_EQ(plain.stored, kStoredBytes);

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
		EXPECT_EQ(run.place, (WindowPlace {device(100), device(80), device(337), device(184)}));
		// Everything drawn grows with the area, text included.
		EXPECT_GT(run.dark, plain.dark * c.scale * c.scale * 0.75);
		EXPECT_LT(run.dark, plain.dark * c.scale * c.scale * 1.33);
		EXPECT_EQ(run.stored, kStoredBytes);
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
	ProgramSandbox sandbox;
	Environment env = Env(sandbox, "");
	SetResources("Xft.dpi:\t144\n");
	std::string file = sandbox.WriteFile("build \xe5\xb7\xa5\xe5\x85\xb7.sh", "#!/bin/sh\n", 0755);
	ChildProcess program;
	std::string window;
	ASSERT_TRUE(sandbox.StartWindow(*fServer, &program, env, &window));
	WindowPlace place;
	int lastDark = -1;
	ASSERT_TRUE(Eventually([&] {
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

	ASSERT_EQ(fServer->Drop(place.x + place.width / 2, place.y + place.height / 2, {file}), 0)
		<< "the window refused the drop";
	int dropBoxDark = lastDark;
	ASSERT_TRUE(Eventually([&] { return DarkPixels(place) != dropBoxDark; }))
		<< "the editor never showed";

	click(50, 10);
	ASSERT_TRUE(Eventually([&] {
		return ReadAttribute(file, "BEOS:PREF_APP")
			== StoredAttribute(B_MIME_TYPE, kSignatureText);
	})) << "the click did not reach Open in Terminal";
	click(200, 70);
	fServer->Run({"xdotool", "type", "--delay", "20", "--", "~/scaled"});
	click(260, 127);
	EXPECT_TRUE(Eventually([&] { return ReadAttribute(file, "Cindral:Dir") == StoredAttribute(B_STRING_TYPE, "~/scaled"); }))
		<< "Save did not store what was typed";
	program.Stop(5000);
}
