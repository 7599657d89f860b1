#include "WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cindral;

namespace {

const uint32_t kLate = WindowPlacement::kVerdictMs;

// The window asks to be at (100, 150); where it is seen, when, and whether
// that place may be told.
struct Sight {
	int x;
	int y;
	uint32_t at;
	bool told;
};

// What the window manager's frame found, once told: nothing yet, the
// window away from the asked place, or at it.
enum Frame { kNoFrame, kFramedAway, kFramedAtAsked };

struct Case {
	std::string what;
	bool managed;
	Frame frame;
	std::vector<Sight> sights;
	bool ignored;
};

TEST(WindowPlacementTest, AManagersPlaceIsToldOnlyOnceItHonoursTheAskedPlace)
{
	// The clock starts near its wrap, which changes nothing.
	const uint32_t start = 0xffffffffu - 1000;
	const Case cases[] = {
		{"no window manager: every place", false, kNoFrame,
			{{100, 150, 0, true}, {333, 177, 10, true}}, false},
		{"a frame at the asked point, the content put back", true, kNoFrame,
			{{100, 150, 0, false}, {104, 172, 50, false}, {100, 150, 90, true},
				{333, 177, 200, true}},
			false},
		{"put back only after the verdict's time", true, kNoFrame,
			{{104, 172, 50, false}, {104, 172, kLate, false}, {100, 150, kLate + 500, true},
				{333, 177, kLate + 600, true}},
			false},
		{"placed where asked at once: told once the time is up", true, kNoFrame,
			{{100, 150, 0, false}, {100, 150, kLate - 1, false}, {100, 150, kLate, true},
				{333, 177, kLate + 100, true}},
			false},
		{"placed elsewhere and left there, moved later", true, kNoFrame,
			{{100, 150, 0, false}, {38, 59, 20, false}, {38, 59, kLate, false},
				{338, 259, kLate + 900, false}},
			true},
		{"placed elsewhere, moved before the verdict", true, kNoFrame,
			{{38, 59, 20, false}, {338, 259, 900, false}, {338, 259, kLate + 1, false}}, true},
		{"framed where asked: every place at once", true, kFramedAtAsked,
			{{100, 150, 10, true}, {333, 177, 300, true}}, false},
		{"framed away, put back before the away place was seen", true, kFramedAway,
			{{100, 150, 10, true}, {333, 177, 300, true}}, false},
		{"framed away, left there", true, kFramedAway,
			{{38, 59, 20, false}, {38, 59, kLate, false}}, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		WindowPlacement placement;
		placement.Shown(c.managed, start);
		if (c.frame != kNoFrame)
			placement.Framed(c.frame == kFramedAtAsked);
		for (const Sight& sight : c.sights) {
			EXPECT_EQ(placement.MayReport(sight.x, sight.y, 100, 150, start + sight.at), sight.told)
				<< "at " << sight.x << ", " << sight.y << " after " << sight.at << " ms";
		}
		EXPECT_EQ(placement.Ignored(), c.ignored);
	}
}

// Before its first show a window has no place of its own (weston's X
// window manager moves windows it has not placed yet); a window shown
// again keeps its verdict, since the manager's placement of the first
// show was judged already.
TEST(WindowPlacementTest, OnlyTheFirstShowIsJudged)
{
	WindowPlacement placement;
	EXPECT_FALSE(placement.MayReport(32, 32, 100, 150, 0)) << "told before the show";
	placement.Shown(true, 0);
	EXPECT_FALSE(placement.MayReport(38, 59, 100, 150, 10));
	EXPECT_FALSE(placement.MayReport(38, 59, 100, 150, kLate));
	ASSERT_TRUE(placement.Ignored());
	placement.Shown(false, kLate + 10);
	EXPECT_FALSE(placement.MayReport(38, 59, 100, 150, kLate + 20));
	EXPECT_TRUE(placement.Ignored());
}

} // namespace
