// The icon PNG read back by libpng's own reader: every pixel must be its
// colour-map entry, index 255 clear, rows in order, width and height kept.
#include "PngWriter.h"

#include <GraphicsDefs.h>

#include <gtest/gtest.h>

#include <png.h>

namespace {

// libpng's simplified reader works in two steps: the first reads the header and sets the size, the
// second decodes. The struct must be zeroed and carry the version beforehand; on failure its
// message says why.
bool
Decode(const std::vector<uint8>& png, png_image* image, std::vector<uint8>* rgba)
{
	*image = {};
	image->version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_memory(image, png.data(), png.size()))
		return false;
	// The format must be chosen before the buffer size is computed from it; with four bytes per
	// pixel, 3 by 2 pixels need 24 bytes.
	image->format = PNG_FORMAT_RGBA;
	rgba->resize(PNG_IMAGE_SIZE(*image));
	return png_image_finish_read(image, NULL, rgba->data(), 0, NULL) != 0;
}

TEST(PngWriterTest, EveryPixelIsItsColourMapEntry)
{
	// Not square, and no two pixels alike, so that a swapped axis or a
	// mirrored row shows.
	Icon icon;
	icon.width = 3;
	icon.height = 2;
	icon.pixels = {0, 63, B_TRANSPARENT_MAGIC_CMAP8, 17, 200, 254};

	std::vector<uint8> png;
	std::string error;
	ASSERT_TRUE(encode_png(icon, &png, &error)) << error;
	png_image image;
	std::vector<uint8> rgba;
	ASSERT_TRUE(Decode(png, &image, &rgba)) << image.message;
	ASSERT_EQ(image.width, 3u);
	ASSERT_EQ(image.height, 2u);

	const color_map* map = system_colors();
	for (size_t i = 0; i < icon.pixels.size(); i++) {
		uint8 index = icon.pixels[i];
		const rgb_color& color = map->color_list[index];
		SCOPED_TRACE("pixel " + std::to_string(i));
		// The colour of a clear pixel is not compared, only its alpha of 0; the others must be
		// fully opaque.
		EXPECT_EQ(rgba[4 * i + 3], index == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255);
		if (index == B_TRANSPARENT_MAGIC_CMAP8)
			continue;
		EXPECT_EQ(rgba[4 * i], color.red);
		EXPECT_EQ(rgba[4 * i + 1], color.green);
		EXPECT_EQ(rgba[4 * i + 2], color.blue);
	}
}

TEST(PngWriterTest, ScaledIconKeepsItsBlocks)
{
	Icon icon;
	icon.width = 2;
	icon.height = 1;
	icon.pixels = {0, 63};

	std::vector<uint8> png;
	std::string error;
	// Each source pixel becomes a 3 by 3 block, so 2 by 1 grows to 6 by 3.
	ASSERT_TRUE(encode_png(scale_icon(icon, 3), &png, &error)) << error;
	png_image image;
	std::vector<uint8> rgba;
	ASSERT_TRUE(Decode(png, &image, &rgba)) << image.message;
	ASSERT_EQ(image.width, 6u);
	ASSERT_EQ(image.height, 3u);
	const rgb_color& left = system_colors()->color_list[0];
	const rgb_color& right = system_colors()->color_list[63];
	for (size_t y = 0; y < 3; y++) {
		for (size_t x = 0; x < 6; x++) {
			const rgb_color& want = x < 3 ? left : right;
			// Rows are packed without gaps, so pixel 4 of row 1 starts at byte 4 * (6 + 4) = 40.
			const uint8* got = &rgba[4 * (y * 6 + x)];
			EXPECT_EQ(got[0], want.red) << x << "," << y;
			EXPECT_EQ(got[1], want.green) << x << "," << y;
			EXPECT_EQ(got[2], want.blue) << x << "," << y;
		}
	}
}

}
