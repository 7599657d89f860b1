// Icons for the file manager's view of a node. Linux file systems carry no
// icons, so a node without an icon attribute of its own gets one of three
// built-in pictures, drawn here from a few shapes in colour-map indices.
#include <NodeInfo.h>

#include <Bitmap.h>
#include <Entry.h>

#include <string.h>
#include <sys/stat.h>
#include <vector>

enum IconKind {
	kFolderIcon,
	kProgramIcon,
	kDocumentIcon,
};

// Colour-map indices.
static const uint8 kClear = 255;
static const uint8 kBlack = 0;
static const uint8 kWhite = 63;
static const uint8 kGrey = 24;
static const uint8 kDarkGrey = 12;
static const uint8 kYellow = 249;
static const uint8 kDarkYellow = 152;
static const uint8 kGreen = 52;

// The built-in icon being drawn, in the palette's colour indices.
class IconPixels {
public:
	// Pixels that no shape covers keep kClear. The size must not exceed 32, or the scale in Fill()
	// becomes 0 and is divided by.
	IconPixels(int32 size)
		: fSize(size),
		  fPixels((size_t)(size * size), kClear)
	{
	}

	// A rectangle in 32 x 32 units, scaled to the icon's size.
	void
	Fill(int32 left, int32 top, int32 right, int32 bottom, uint8 color)
	{
		// Both ends are inclusive and nothing is clipped, so coordinates must lie within 0 to 31.
		// At size 16 the scale is 2: Fill(9, 8, 22, 8) paints row 4, columns 4 to 11.
		int32 scale = 32 / fSize;
		for (int32 y = top / scale; y <= bottom / scale; y++) {
			for (int32 x = left / scale; x <= right / scale; x++)
				fPixels[(size_t)(y * fSize + x)] = color;
		}
	}

	// Each edge is a Fill() of one unit, which comes out one pixel thick at size 16 as well.
	void
	Frame(int32 left, int32 top, int32 right, int32 bottom, uint8 color)
	{
		Fill(left, top, right, top, color);
		Fill(left, bottom, right, bottom, color);
		Fill(left, top, left, bottom, color);
		Fill(right, top, right, bottom, color);
	}

	const std::vector<uint8>&
	Pixels() const
	{
		return fPixels;
	}

private:
	int32 fSize;
	std::vector<uint8> fPixels;
};

// Later shapes paint over earlier ones, so each frame has to follow the body it surrounds.
static void
DrawKind(IconPixels& canvas, IconKind kind)
{
	switch (kind) {
		case kFolderIcon:
			canvas.Fill(2, 6, 13, 9, kDarkYellow);
			canvas.Fill(2, 9, 29, 27, kYellow);
			canvas.Frame(2, 9, 29, 27, kDarkYellow);
			break;
		case kProgramIcon:
			canvas.Fill(2, 4, 29, 27, kGrey);
			canvas.Frame(2, 4, 29, 27, kDarkGrey);
			canvas.Fill(5, 8, 26, 24, kBlack);
			canvas.Fill(8, 11, 9, 12, kGreen);
			canvas.Fill(10, 13, 11, 14, kGreen);
			canvas.Fill(8, 15, 9, 16, kGreen);
			canvas.Fill(13, 15, 18, 16, kGreen);
			break;
		case kDocumentIcon:
			canvas.Fill(6, 2, 25, 29, kWhite);
			canvas.Frame(6, 2, 25, 29, kDarkGrey);
			// Five lines, at 8, 12, 16, 20 and 24. At size 16 they fall on rows 4, 6, 8, 10 and
			// 12, still one row apart.
			for (int32 y = 8; y <= 24; y += 4)
				canvas.Fill(9, y, 22, y, kGrey);
			break;
	}
}

BNodeInfo::BNodeInfo(BNode* node)
	: fNode(NULL)
{
	SetTo(node);
}

BNodeInfo::~BNodeInfo()
{
}

status_t
BNodeInfo::SetTo(BNode* node)
{
	// Only the pointer is kept: the node must outlive this object or be replaced by another
	// SetTo().
	fNode = node != NULL && node->InitCheck() == B_OK ? node : NULL;
	return InitCheck();
}

status_t
BNodeInfo::InitCheck() const
{
	return fNode != NULL ? B_OK : B_NO_INIT;
}

static status_t
FillIcon(BBitmap* icon, icon_size which, const void* bits, size_t length)
{
	if (icon == NULL || icon->InitCheck() != B_OK || icon->ColorSpace() != B_CMAP8)
		return B_BAD_VALUE;
	BRect bounds = icon->Bounds();
	// Bounds are inclusive, so a bitmap 32 pixels wide has a Width() of 31. The bits must fill the
	// square exactly: 1024 bytes for 32, 256 for 16.
	if (bounds.Width() + 1 != which || bounds.Height() + 1 != which
		|| length != (size_t)(which * which))
		return B_BAD_VALUE;
	icon->SetBits(bits, (int32)length, 0, B_CMAP8);
	return B_OK;
}

status_t
BNodeInfo::GetTrackerIcon(BBitmap* icon, icon_size which) const
{
	if (fNode == NULL)
		return B_NO_INIT;
	if (which != B_LARGE_ICON && which != B_MINI_ICON)
		return B_BAD_VALUE;

	const char* name = which == B_LARGE_ICON ? "BEOS:L:STD_ICON" : "BEOS:M:STD_ICON";
	uint32 type = which == B_LARGE_ICON ? 0x49434F4E : 0x4D49434E; // 'ICON', 'MICN'
	size_t length = (size_t)(which * which);
	std::vector<uint8> own(length);
	attr_info info;
	// ReadAttr() does not compare types, so the type is checked through GetAttrInfo(). An
	// attribute of the wrong type or size, or one that cannot be read in full, falls through to a
	// built-in icon.
	if (fNode->GetAttrInfo(name, &info) == B_OK && info.type == type && info.size == (off_t)length
		&& fNode->ReadAttr(name, type, 0, own.data(), length) == (ssize_t)length)
		return FillIcon(icon, which, own.data(), length);

	struct stat st;
	status_t status = fNode->GetStat(&st);
	if (status != B_OK)
		return status;
	// Folders are tested first: their search permission uses the same bits as execution, so a
	// folder of mode 0755 would otherwise pass for a program. One execute bit, whether for owner,
	// group or others, is enough.
	IconKind kind = S_ISDIR(st.st_mode) ? kFolderIcon
		: (st.st_mode & 0111) != 0      ? kProgramIcon
										: kDocumentIcon;
	IconPixels canvas(which);
	DrawKind(canvas, kind);
	return FillIcon(icon, which, canvas.Pixels().data(), length);
}

status_t
BNodeInfo::GetTrackerIcon(const entry_ref* ref, BBitmap* icon, icon_size which)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	BNode node(ref);
	BNodeInfo info(&node);
	status_t status = info.InitCheck();
	if (status != B_OK)
		return status;
	return info.GetTrackerIcon(icon, which);
}
