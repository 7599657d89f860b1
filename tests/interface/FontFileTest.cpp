// A font's vertical metrics from its own tables, and the build's record of
// the default fonts, which stands in for the file only while the file is
// the one recorded.
#include "FontFile.h"
#include "TempFolder.h"
#include "TextFaces.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <sys/stat.h>
#include <vector>

using namespace cindral;

static const std::string kRegular = std::string(CINDRAL_FONT_FOLDER) + "/DejaVuSans.ttf";
static const std::string kBold = std::string(CINDRAL_FONT_FOLDER) + "/DejaVuSans-Bold.ttf";

static bool
Exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

// The metrics as the text module's FreeType gives them for the same file.
static FontMetrics
FreeTypeMetrics(const std::string& path, int size)
{
	const cindral_text_api* api = text_api();
	EXPECT_NE(api, nullptr);
	if (api == nullptr)
		return {-1, -1, -1, -1};
	void* font = api->open_font(path.c_str(), 0, size);
	EXPECT_NE(font, nullptr) << path;
	FontMetrics metrics = {-1, -1, -1, -1};
	if (font != nullptr) {
		api->metrics(font, &metrics.ascent, &metrics.descent, &metrics.height, &metrics.lineSkip);
		api->close_font(font);
	}
	return metrics;
}

TEST(FontFileTest, TheTablesGiveWhatFreeTypeGivesAtEverySize)
{
	if (!Exists(kRegular) || !Exists(kBold))
		GTEST_SKIP() << "missing: the DejaVu fonts (fonts-dejavu-core) in " CINDRAL_FONT_FOLDER;
	for (const std::string& path : {kRegular, kBold}) {
		FontDesign design;
		ASSERT_TRUE(ReadFontDesign(path, &design)) << path;
		for (int size = 6; size <= 48; size++) {
			FontMetrics ours = ScaleFontDesign(design, size);
			FontMetrics theirs = FreeTypeMetrics(path, size);
			EXPECT_EQ(ours.ascent, theirs.ascent) << path << " at " << size;
			EXPECT_EQ(ours.height, theirs.height) << path << " at " << size;
			EXPECT_EQ(ours.descent, theirs.descent) << path << " at " << size;
			EXPECT_EQ(ours.lineSkip, theirs.lineSkip) << path << " at " << size;
			// What the kit's layout is built on (BFont::GetHeight).
			FontMetrics read;
			ASSERT_TRUE(ReadFontMetrics(path, size, &read));
			EXPECT_EQ(read.ascent, ours.ascent);
			EXPECT_EQ(read.height, ours.height);
		}
	}
	FontMetrics twelve;
	ASSERT_TRUE(ReadFontMetrics(kRegular, 12, &twelve));
	EXPECT_EQ(twelve.ascent, 12);
	EXPECT_EQ(twelve.height, 14);
}

// A record of a font copied into the test's folder: used while the copy
// is untouched, and not once its time, its size or its place differ.
TEST(FontFileTest, ARecordCountsOnlyForTheFileItWasMadeOf)
{
	if (!Exists(kRegular))
		GTEST_SKIP() << "missing: " << kRegular << " (fonts-dejavu-core)";
	TempFolder folder;
	const std::string copy = folder.Sub("font.ttf");
	// A design no real file has, so that its use shows.
	const FontDesign recorded = {1000, 900, -300, 50};

	struct Case {
		const char* what;
		// Run on a fresh copy after its record is made; TIME stands for the
		// recorded modification time, to keep it.
		std::string change;
		bool used;
	};
	const std::vector<Case> cases = {
		{"the file as recorded", "", true},
		{"read again", "cat FILE >/dev/null", true},
		{"a new modification time", "touch -d '2001-02-03 04:05:06' FILE", false},
		{"a byte more, the same time", "truncate -s +1 FILE && touch -d @TIME FILE", false},
		{"gone", "rm FILE", false},
	};
	for (const Case& c : cases) {
		RunAndCapture("cp '" + kRegular + "' '" + copy + "'");
		FontStamp stamp;
		ASSERT_TRUE(ReadFontStamp(copy, &stamp));
		FontRecord records[] = {{copy.c_str(), stamp, recorded}, {nullptr, {0, 0, 0}, {}}};
		std::string change = c.change;
		for (size_t at; (at = change.find("FILE")) != std::string::npos;)
			change.replace(at, 4, "'" + copy + "'");
		char time[64];
		snprintf(time, sizeof(time), "%lld.%09ld", (long long)stamp.seconds, stamp.nanoseconds);
		for (size_t at; (at = change.find("TIME")) != std::string::npos;)
			change.replace(at, 4, time);
		int status = 0;
		if (!change.empty())
			RunAndCapture(change, &status);
		ASSERT_EQ(status, 0) << change;

		FontDesign design = {0, 0, 0, 0};
		EXPECT_EQ(RecordedFontDesign(records, copy, &design), c.used) << c.what;
		if (c.used) {
			EXPECT_EQ(design.unitsPerEm, recorded.unitsPerEm);
			EXPECT_EQ(design.ascender, recorded.ascender);
			EXPECT_EQ(design.descender, recorded.descender);
			EXPECT_EQ(design.lineGap, recorded.lineGap);
		}
		// Another path is not the recorded one, although the file is alike.
		EXPECT_FALSE(RecordedFontDesign(records, kRegular, &design)) << c.what;
	}
}

// What is not a TrueType font gives no metrics, and no made-up ones.
TEST(FontFileTest, AFileThatIsNoFontGivesNone)
{
	TempFolder folder;
	struct Case {
		const char* what;
		std::string bytes;
	};
	const std::vector<Case> cases = {
		{"empty", ""},
		{"text", "this is not a font, only words in a file\n"},
		{"a header and no tables", std::string("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12)},
		{"a table directory pointing past the end",
			std::string("\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12)
				+ std::string("head\0\0\0\0\0\0\xff\xff\0\0\0\x40", 16)},
	};
	for (const Case& c : cases) {
		std::string path = folder.WriteFile(std::string(c.what) + ".ttf", c.bytes);
		FontDesign design;
		FontMetrics metrics;
		EXPECT_FALSE(ReadFontDesign(path, &design)) << c.what;
		EXPECT_FALSE(ReadFontMetrics(path, 12, &metrics)) << c.what;
	}
	FontMetrics metrics;
	EXPECT_FALSE(ReadFontMetrics(folder.Sub("missing.ttf"), 12, &metrics));
}
