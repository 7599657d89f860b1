/*
 * Gets a TrueType font's vertical metrics in two stages. The design values, in font units, come
 * either from the font's own tables or from a recorded list whose entry is used only while the
 * file's size and modification time still match. Scaling then turns a design into whole pixels for
 * one size, with no further file access.
 */
#include "FontFile.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <vector>

namespace cindral {

static uint32_t
BigEndian32(const uint8_t* p)
{
	return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static int16_t
BigEndian16(const uint8_t* p)
{
	// The cast back to a signed type matters for values such as the descender, which is usually
	// negative: bytes FF 38 give -200, not 65336.
	return (int16_t)((uint16_t)p[0] << 8 | p[1]);
}

// FreeType's fixed-point helpers: 16.16 multiply with rounding, and the
// ceiling of a 26.6 value.
static long
MulFix(long a, long b)
{
	long long product = (long long)a * b;
	// Rounds the magnitude and puts the sign back, so halves go away from zero: 712.5 gives 713
	// and -187.5 gives -188.
	long long rounded = product < 0 ? -((-product + 0x8000) >> 16) : (product + 0x8000) >> 16;
	return (long)rounded;
}

static long
DivFix(long a, long b)
{
	return (long)(((long long)a << 16) / b);
}

static int
Ceil26Dot6(long value)
{
	return (int)(((value + 63) & -64) / 64);
}

static bool
ReadTable(FILE* file, const uint8_t* directory, int tables, const char* tag,
	std::vector<uint8_t>* table, size_t minimum)
{
	for (int i = 0; i < tables; i++) {
		const uint8_t* entry = directory + 16 * i;
		if (memcmp(entry, tag, 4) != 0)
			continue;
		uint32_t offset = BigEndian32(entry + 8);
		uint32_t length = BigEndian32(entry + 12);
		// The minimum lets the caller read fixed offsets without further checks; the upper limit
		// keeps a length claimed by the file from causing a huge allocation.
		if (length < minimum || length > (1u << 20))
			return false;
		table->resize(length);
		return fseek(file, (long)offset, SEEK_SET) == 0
			&& fread(table->data(), 1, length, file) == length;
	}
	return false;
}

bool
ReadFontDesign(const std::string& path, FontDesign* design)
{
	FILE* file = fopen(path.c_str(), "rbe");
	if (file == NULL)
		return false;
	uint8_t header[12];
	bool ok = fread(header, 1, sizeof(header), file) == sizeof(header)
		&& BigEndian32(header) == 0x00010000;
	int tables = ok ? (header[4] << 8 | header[5]) : 0;
	std::vector<uint8_t> directory((size_t)tables * 16);
	ok = ok && tables > 0 && tables < 256
		&& fread(directory.data(), 1, directory.size(), file) == directory.size();
	std::vector<uint8_t> head, hhea;
	ok = ok && ReadTable(file, directory.data(), tables, "head", &head, 54)
		&& ReadTable(file, directory.data(), tables, "hhea", &hhea, 36);
	fclose(file);
	if (!ok)
		return false;

	design->unitsPerEm = (uint16_t)BigEndian16(head.data() + 18);
	design->ascender = BigEndian16(hhea.data() + 4);
	design->descender = BigEndian16(hhea.data() + 6);
	design->lineGap = BigEndian16(hhea.data() + 8);
	// Also keeps zero from reaching the division in ScaleFontDesign. The design has been filled in
	// even when this returns false.
	return design->unitsPerEm >= 16;
}

bool
ReadFontStamp(const std::string& path, FontStamp* stamp)
{
	struct stat st;
	if (stat(path.c_str(), &st) != 0)
		return false;
	stamp->size = st.st_size;
	stamp->seconds = st.st_mtim.tv_sec;
	stamp->nanoseconds = st.st_mtim.tv_nsec;
	return true;
}

bool
RecordedFontDesign(const FontRecord* records, const std::string& path, FontDesign* design)
{
	for (const FontRecord* record = records; record->path != nullptr; record++) {
		if (path != record->path)
			continue;
		FontStamp stamp;
		// A stale record ends the search at once; the result is false, as for a path that has no
		// record.
		if (!ReadFontStamp(path, &stamp) || stamp.size != record->stamp.size
			|| stamp.seconds != record->stamp.seconds
			|| stamp.nanoseconds != record->stamp.nanoseconds)
			return false;
		*design = record->design;
		return true;
	}
	return false;
}

FontMetrics
ScaleFontDesign(const FontDesign& design, int pixelSize)
{
	long scale = DivFix((long)pixelSize * 64, design.unitsPerEm);
	FontMetrics metrics;
	// With 2048 units per em at 12 pixels, scale is 24576. An ascender of 1900 becomes 713/64, so
	// ascent is 12; a descender of -500 becomes -188/64, which rounds up to -2, so descent is 2.
	metrics.ascent = Ceil26Dot6(MulFix(design.ascender, scale));
	metrics.descent = -Ceil26Dot6(MulFix(design.descender, scale));
	// Scaled from the sum in font units, so it can differ from ascent plus descent: 2400 units in
	// that example give 900/64, hence 15, not 14.
	metrics.height = Ceil26Dot6(MulFix(design.ascender - design.descender + design.lineGap, scale));
	metrics.lineSkip = metrics.height;
	return metrics;
}

} // namespace cindral
