// The icons are a few kilobytes, written once at build time; libpng's
// simplified writer does all of the format.
#include "PngWriter.h"

#include <GraphicsDefs.h>

#include <png.h>

bool
encode_png(const Icon& icon, std::vector<uint8>* png, std::string* error)
{
	const color_map* map = system_colors();
	std::vector<uint8> rgba;
	rgba.reserve(icon.pixels.size() * 4);
	for (uint8 index : icon.pixels) {
		const rgb_color& color = map->color_list[index];
		rgba.push_back(color.red);
		rgba.push_back(color.green);
		rgba.push_back(color.blue);
		rgba.push_back(index == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255);
	}

	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	image.width = (png_uint_32)icon.width;
	image.height = (png_uint_32)icon.height;
	image.format = PNG_FORMAT_RGBA;
	// The first call only measures, the second writes.
	png_alloc_size_t size = 0;
	if (png_image_write_to_memory(&image, NULL, &size, 0, rgba.data(), 0, NULL)) {
		png->resize(size);
		if (png_image_write_to_memory(&image, png->data(), &size, 0, rgba.data(), 0, NULL)) {
			png->resize(size);
			return true;
		}
	}
	*error = std::string("cannot encode the icon as PNG: ") + image.message;
	png_image_free(&image);
	return false;
}
