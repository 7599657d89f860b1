// BAppFileInfo on the real built executable, which carries the resources
// the build attached, and on files that carry none or damaged ones.
#include <AppFileInfo.h>
#include <Bitmap.h>
#include <File.h>
#include <Message.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <string.h>

namespace {

const char* kExecutable = CINDRAL_BUILD_DIR "/cindral";

}

// ASSERT stops the test where later lines would read a buffer that a failed call left unfilled;
// EXPECT lets the remaining fields be compared too.
TEST(AppFileInfoTest, TheBuiltExecutableDescribesItself)
{
	BFile file(kExecutable, B_READ_ONLY);
	ASSERT_EQ(B_OK, file.InitCheck()) << kExecutable;
	BAppFileInfo info(&file);
	ASSERT_EQ(B_OK, info.InitCheck());

	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(B_OK, info.GetSignature(text));
	EXPECT_STREQ("application/x-vnd.Tovanik-Cindral", text);
	ASSERT_EQ(B_OK, info.GetType(text));
	EXPECT_STREQ("application/x-vnd.Be-elfexecutable", text);

	// Starts with unrelated bits set, so the comparison holds only if the call really writes the
	// flags.
	uint32 flags = 0xFFFF;
	ASSERT_EQ(B_OK, info.GetAppFlags(&flags));
	EXPECT_EQ((uint32)B_SINGLE_LAUNCH, flags);

	version_info version;
	ASSERT_EQ(B_OK, info.GetVersionInfo(&version, B_APP_VERSION_KIND));
	EXPECT_EQ(1u, version.major);
	EXPECT_EQ(2u, version.middle);
	EXPECT_EQ(0u, version.minor);
	EXPECT_EQ((uint32)B_FINAL_VERSION, version.variety);
	EXPECT_EQ(0u, version.internal);
	EXPECT_STREQ("Cindral", version.short_info);
	EXPECT_STREQ("", version.long_info);
	// The struct still holds the application's 1.2.0 and "Cindral", so zero and an empty text show
	// that the call overwrote it. A system version left unset is thus a success, not an error.
	ASSERT_EQ(B_OK, info.GetVersionInfo(&version, B_SYSTEM_VERSION_KIND));
	EXPECT_EQ(0u, version.major);
	EXPECT_STREQ("", version.short_info);

	BMessage types;
	ASSERT_EQ(B_OK, info.GetSupportedTypes(&types));
	const char* type;
	ASSERT_EQ(B_OK, types.FindString("types", 0, &type));
	EXPECT_STREQ("text/plain", type);
	ASSERT_EQ(B_OK, types.FindString("types", 1, &type));
	EXPECT_STREQ("application/octet-stream", type);
	// Index 2 must be missing: the list holds just the two types, in this order.
	EXPECT_FALSE(types.HasString("types", 2));
}

TEST(AppFileInfoTest, IconsOfTheBuiltExecutable)
{
	BFile file(kExecutable, B_READ_ONLY);
	BAppFileInfo info(&file);
	// The enumerators equal the edge in pixels, 16 and 32. BRect includes its last coordinate,
	// hence size - 1.
	for (icon_size size : {B_MINI_ICON, B_LARGE_ICON}) {
		BBitmap icon(BRect(0, 0, size - 1, size - 1), B_CMAP8);
		ASSERT_EQ(B_OK, info.GetIcon(&icon, size)) << size;
		const uint8* bits = (const uint8*)icon.Bits();
		// A row may be padded beyond its pixels, so offsets use the bitmap's own row length and
		// not size.
		int32 row = icon.BytesPerRow();
		// Each pixel adds to exactly one of the two counters, which together come to size * size.
		int transparent = 0;
		int drawn = 0;
		for (int32 y = 0; y < size; y++) {
			for (int32 x = 0; x < size; x++)
				(bits[y * row + x] == B_TRANSPARENT_MAGIC_CMAP8 ? transparent : drawn)++;
		}
		// The background is transparent; the window itself is drawn.
		EXPECT_EQ(B_TRANSPARENT_MAGIC_CMAP8, bits[(size - 1) * row]) << size;
		EXPECT_EQ(B_TRANSPARENT_MAGIC_CMAP8, bits[size - 1]) << size;
		EXPECT_GT(transparent, 0) << size;
		// More than half must be drawn: over 128 of 256 pixels for the small icon, over 512 of
		// 1024 for the large one.
		EXPECT_GT(drawn, size * size / 2) << size;
	}
}

// Each call breaks one condition: dimensions, colour space, origin, a bitmap at all, and a known
// icon size. The offset bitmap is 16 by 16 too, so only its origin at (1, 1) rules it out.
TEST(AppFileInfoTest, BitmapsThatDoNotFitAreRefused)
{
	BFile file(kExecutable, B_READ_ONLY);
	BAppFileInfo info(&file);
	BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
	BBitmap rgb(BRect(0, 0, 15, 15), B_RGB32);
	BBitmap offset(BRect(1, 1, 16, 16), B_CMAP8);
	EXPECT_EQ(B_BAD_VALUE, info.GetIcon(&large, B_MINI_ICON));
	EXPECT_EQ(B_BAD_VALUE, info.GetIcon(&rgb, B_MINI_ICON));
	EXPECT_EQ(B_BAD_VALUE, info.GetIcon(&offset, B_MINI_ICON));
	EXPECT_EQ(B_BAD_VALUE, info.GetIcon(NULL, B_MINI_ICON));
	EXPECT_EQ(B_BAD_VALUE, info.GetIcon(&large, (icon_size)24));
}

TEST(AppFileInfoTest, FilesWithoutTheResources)
{
	TempFolder folder;
	// The tool that attaches resources carries none itself.
	BFile plain(CINDRAL_BUILD_DIR "/cindral-rescomp", B_READ_ONLY);
	BAppFileInfo info(&plain);
	// A file without resources still initializes; the absence shows up in each getter as
	// B_ENTRY_NOT_FOUND.
	ASSERT_EQ(B_OK, info.InitCheck());
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	// A known fill makes any write by the failing GetIcon visible.
	memset(icon.Bits(), 7, (size_t)icon.BitsLength());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, info.GetIcon(&icon, B_MINI_ICON));
	EXPECT_EQ(7, ((uint8*)icon.Bits())[0]); // left alone
	char signature[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(B_ENTRY_NOT_FOUND, info.GetSignature(signature));
	uint32 flags;
	EXPECT_EQ(B_ENTRY_NOT_FOUND, info.GetAppFlags(&flags));

	// A copy of the executable cut off inside its block.
	std::string whole = ReadWholeFile(kExecutable);
	// Guards the subtraction below, which would wrap around in unsigned arithmetic if the read had
	// returned less than 100 bytes.
	ASSERT_GT(whole.size(), 100u);
	std::string path = folder.WriteFile("cut", whole.substr(0, whole.size() - 100), 0755);
	BFile cut(path.c_str(), B_READ_ONLY);
	BAppFileInfo damaged(&cut);
	// Only failure is required here, not a particular error code.
	EXPECT_NE(B_OK, damaged.InitCheck());
	EXPECT_NE(B_OK, damaged.GetIcon(&icon, B_MINI_ICON));
	EXPECT_NE(B_OK, damaged.GetSignature(signature));

	BFile missing(folder.Sub("missing").c_str(), B_READ_ONLY);
	BAppFileInfo none(&missing);
	EXPECT_NE(B_OK, none.InitCheck());
	EXPECT_NE(B_OK, none.GetIcon(&icon, B_MINI_ICON));
	// Without any file the answer is B_NO_INIT, distinct from a file that lacks the entry.
	BAppFileInfo unset;
	EXPECT_EQ(B_NO_INIT, unset.GetSignature(signature));
}
