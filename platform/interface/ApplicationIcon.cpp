/*
 * Finds the running application's executable through its app_info, reads the large palette icon
 * from it and enlarges that into 32-bit pixels. application_icon() does this once under a
 * once_flag and then hands out the same static vector.
 */
#include "ApplicationIcon.h"

#include <AppFileInfo.h>
#include <Application.h>
#include <Bitmap.h>
#include <File.h>
#include <GraphicsDefs.h>
#include <Roster.h>

#include <mutex>

namespace cindral {

// Twice the large icon: window managers scale an icon down for their task
// bars, and a whole factor keeps the pixel art sharp at both sizes.
static const int32_t kFactor = 2;
static const int32_t kLarge = 32;

static std::vector<uint32_t>
read_icon()
{
	std::vector<uint32_t> pixels;
	app_info info;
	if (be_app == NULL || be_app->GetAppInfo(&info) != B_OK)
		return pixels;
	BFile file(&info.ref, B_READ_ONLY);
	BAppFileInfo appFileInfo(&file);
	BBitmap icon(BRect(0, 0, kLarge - 1, kLarge - 1), B_CMAP8);
	if (appFileInfo.InitCheck() != B_OK || appFileInfo.GetIcon(&icon, B_LARGE_ICON) != B_OK)
		return pixels;
	const uint8* bits = static_cast<const uint8*>(icon.Bits());
	const color_map* map = system_colors();
	const int32_t size = kLarge * kFactor;
	pixels.reserve((size_t)size * size);
	for (int32_t y = 0; y < size; y++) {
		for (int32_t x = 0; x < size; x++) {
			// Repeats each icon pixel as a 2 x 2 block: x = 5, y = 3 reads column 2 of row 1.
			uint8 index = bits[(y / kFactor) * icon.BytesPerRow() + x / kFactor];
			const rgb_color& c = map->color_list[index];
			uint32_t alpha = index == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 0xFF;
			pixels.push_back(alpha << 24 | (uint32_t)c.red << 16 | (uint32_t)c.green << 8 | c.blue);
		}
	}
	return pixels;
}

const std::vector<uint32_t>&
application_icon(int32_t* size)
{
	static std::once_flag once;
	static std::vector<uint32_t> sPixels;
	// An empty result is kept as well, so the first call has to come after be_app exists.
	std::call_once(once, [] { sPixels = read_icon(); });
	*size = sPixels.empty() ? 0 : kLarge * kFactor;
	return sPixels;
}

} // namespace cindral
