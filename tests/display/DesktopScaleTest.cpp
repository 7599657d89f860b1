// Which scale the desktop asks for, from the settings that say it.
#include "DesktopScale.h"

#include <gtest/gtest.h>

#include <math.h>

using cindral::desktop_scale;
using cindral::DesktopSettings;
using cindral::xft_dpi;

TEST(DesktopScaleTest, SettingsInTheOrderDesktopsWeighThem)
{
	struct Case {
		const char* gdk;
		const char* qt;
		const char* resources;
		float scale;
	} cases[] = {
		{nullptr, nullptr, "", 1},
		{nullptr, nullptr, "Xft.dpi:\t96\n", 1},
		{nullptr, nullptr, "Xft.dpi:\t144\n", 1.5f},
		{nullptr, nullptr, "Xft.dpi:\t192\n", 2},
		{nullptr, nullptr, "Xft.dpi: 120", 1.25f},
		// Near a quarter step is that step: 100 dpi is still 1.
		{nullptr, nullptr, "Xft.dpi:\t100\n", 1},
		{nullptr, nullptr, "Xft.dpi:\t72\n", 1},
		{nullptr, nullptr, "Xft.dpi:\t1920\n", 4},
		// The toolkits' variables override the resources, GTK's first.
		{"2", nullptr, "Xft.dpi:\t96\n", 2},
		{nullptr, "1.5", "Xft.dpi:\t192\n", 1.5f},
		{"1", "2", "", 1},
		// What is not a number is passed over.
		{"two", nullptr, "Xft.dpi:\t144\n", 1.5f},
		{"", "", "Xft.dpi:\t192\n", 2},
		{"2x", "-1", "", 1},
		{"0", "nan", "Xft.dpi:\t144\n", 1.5f},
		{"inf", nullptr, "", 1},
	};
	for (const Case& c : cases) {
		DesktopSettings settings;
		settings.gdkScale = c.gdk;
		settings.qtScaleFactor = c.qt;
		settings.resources = c.resources;
		EXPECT_EQ(desktop_scale(settings), c.scale)
			<< (c.gdk ? c.gdk : "-") << " " << (c.qt ? c.qt : "-") << " [" << c.resources << "]";
	}
}

TEST(DesktopScaleTest, XftDpiIsFoundAmongOtherResources)
{
	struct Case {
		const char* resources;
		float dpi;
	} cases[] = {
		{"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
		{"*background:\tgrey\nXft.dpi:\t 192 \n", 192},
		// Another resource whose name ends the same is not it.
		{"MyXft.dpi:\t192\nXft.dpiX:\t192\n", 0},
		{"Xft.dpi\t192\n", 0},
		{"Xft.dpi:\n", 0},
		{"Xft.dpi:\tlots\n", 0},
		// As with xrdb, the last line wins.
		{"Xft.dpi:\t96\nXft.dpi:\t144", 144},
		{"Xft.dpi:\t144\r\n", 144},
	};
	for (const Case& c : cases)
		EXPECT_EQ(xft_dpi(c.resources), c.dpi) << c.resources;
}

// A compositor's scale, as a pixel ratio SDL measured (450 pixels for 300
// units at 1.5), lands on the same steps.
TEST(DesktopScaleTest, CompositorScalesLandOnQuarterSteps)
{
	struct Case {
		float measured;
		float scale;
	} cases[] = {{1, 1}, {1.5f, 1.5f}, {2, 2}, {1.49f, 1.5f}, {1.25f, 1.25f}, {0, 1},
		{0.5f, 1}, {7, 4}, {NAN, 1}};
	for (const Case& c : cases)
		EXPECT_EQ(cindral::rounded_scale(c.measured), c.scale) << c.measured;
}
