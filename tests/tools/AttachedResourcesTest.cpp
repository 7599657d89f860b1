// The block the build attached to the real executable, read with a reader
// of this test's own (written from the format, sharing no code with the
// kit or the tool), and the program and desktop files as installed.
#include <gtest/gtest.h>

#include "TempFolder.h"

#include <elf.h>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string.h>
#include <unistd.h>

namespace {

// Checks run from the raw file bytes upward: the end of the ELF image is computed from its
// headers, the block behind it is split into resources, and each resource is compared with an
// expected value or with the icon sources. The parsing helpers throw on malformed input, and the
// shared expectation function turns that into a test failure naming the path. That function serves
// both the program in the build folder and the installed copies, so both must carry identical
// resources. The remaining tests start the program on a script and inspect an install tree made
// under a temporary folder.
typedef std::vector<uint8_t> Bytes;

const std::string kBuild = CINDRAL_BUILD_DIR;
const std::string kSource = CINDRAL_SOURCE_DIR;

// One resource, put together from two places in the block: data comes from the offset table, while
// type, id and name come from the info table. An entry that no info record mentions keeps type 0
// and an empty name, so it fails the later comparison.
struct Found {
	uint32_t type;
	int32_t id;
	std::string name;
	Bytes data;
};

uint32_t
Le32(const Bytes& b, size_t at)
{
	// Throwing here turns a truncated block into a reported failure instead of a read outside the
	// vector.
	if (at + 4 > b.size())
		throw std::runtime_error("read past the end at " + std::to_string(at));
	return (uint32_t)b[at] | ((uint32_t)b[at + 1] << 8) | ((uint32_t)b[at + 2] << 16)
		| ((uint32_t)b[at + 3] << 24);
}

Bytes
Load(const std::string& path)
{
	std::string text = ReadWholeFile(path);
	return Bytes(text.begin(), text.end());
}

// Only 64-bit executables are built here.
size_t
BlockStart(const Bytes& file)
{
	Elf64_Ehdr header;
	if (file.size() < sizeof(header))
		throw std::runtime_error("too short for an ELF header");
	memcpy(&header, file.data(), sizeof(header));
	if (header.e_ident[EI_CLASS] != ELFCLASS64)
		throw std::runtime_error("not a 64-bit ELF file");
	uint64_t end = header.e_ehsize;
	end = std::max<uint64_t>(end, header.e_phoff + (uint64_t)header.e_phentsize * header.e_phnum);
	for (int i = 0; i < header.e_phnum; i++) {
		Elf64_Phdr segment;
		memcpy(&segment, file.data() + header.e_phoff + i * header.e_phentsize, sizeof(segment));
		if (segment.p_type != PT_NULL)
			end = std::max<uint64_t>(end, segment.p_offset + segment.p_filesz);
	}
	end = std::max<uint64_t>(end, header.e_shoff + (uint64_t)header.e_shentsize * header.e_shnum);
	for (int i = 0; i < header.e_shnum; i++) {
		Elf64_Shdr section;
		memcpy(&section, file.data() + header.e_shoff + i * header.e_shentsize, sizeof(section));
		// A SHT_NOBITS section such as .bss has a size but takes no room in the file, so counting
		// it would put the end too far back.
		if (section.sh_type != SHT_NULL && section.sh_type != SHT_NOBITS)
			end = std::max<uint64_t>(end, section.sh_offset + section.sh_size);
	}
	// The block starts at the next multiple of 8: an image ending at 1001 gives 1008, one ending
	// at 1000 stays at 1000.
	return (size_t)((end + 7) / 8 * 8);
}

std::vector<Found>
ReadResources(const std::string& path)
{
	Bytes file = Load(path);
	size_t start = BlockStart(file);
	if (start >= file.size())
		throw std::runtime_error("no block behind the image");
	// Offsets stored in the block count from its own start, so it is copied out and indexed from
	// 0.
	Bytes block(file.begin() + (long)start, file.end());
	if (Le32(block, 0) != 0x444F1000)
		throw std::runtime_error("no resource magic at the block start");
	uint32_t count = Le32(block, 4);
	size_t table = Le32(block, 0xBC);
	size_t tableSize = Le32(block, 0xC0);
	// Equality, not just a bound: stray bytes after the info table fail as well as a cut-off one.
	if (table + tableSize != block.size())
		throw std::runtime_error("the info table does not end the block");

	std::vector<Found> found(count);
	for (uint32_t i = 0; i < count; i++) {
		// Entries are 12 bytes apart from 0xC8, so entry 2 is at 0xE0. Only the offset and size
		// words are read; the third word is passed over.
		size_t offset = Le32(block, 0xC8 + 12 * i);
		size_t size = Le32(block, 0xC8 + 12 * i + 4);
		if (offset + size > table)
			throw std::runtime_error("data runs into the info table");
		found[i].data.assign(block.begin() + (long)offset, block.begin() + (long)(offset + size));
	}
	size_t at = table;
	// The last 8 bytes stay out of both the sum and the walk; the checksum is the first 4 of them.
	size_t end = table + tableSize - 8;
	uint32_t sum = 0;
	// The sum takes the bytes as big-endian words, although the stored checksum is itself read as
	// little-endian. Overflow wraps modulo 2^32.
	for (size_t i = table; i + 4 <= end; i += 4)
		sum += ((uint32_t)block[i] << 24) | ((uint32_t)block[i + 1] << 16)
			| ((uint32_t)block[i + 2] << 8) | block[i + 3];
	// One to three bytes may remain after the whole words. With 22 bytes to sum, five words cover
	// 20 and the last two, A and B, add A * 256 + B.
	size_t tail = (end - table) % 4;
	uint32_t folded = 0;
	for (size_t i = end - tail; i < end; i++)
		folded = (folded << 8) + block[i];
	if (sum + folded != Le32(block, end))
		throw std::runtime_error("wrong info table checksum");

	const Bytes runEnd(8, 0xFF);
	// Each run is a type followed by its records: id, index, name size and name. Eight 0xFF bytes
	// where the next id and index would stand end the run.
	while (at < end) {
		uint32_t type = Le32(block, at);
		at += 4;
		while (!std::equal(runEnd.begin(), runEnd.end(), block.begin() + (long)at)) {
			int32_t id = (int32_t)Le32(block, at);
			uint32_t index = Le32(block, at + 4);
			size_t nameSize = block[at + 8] | (block[at + 9] << 8);
			at += 10;
			if (index < 1 || index > count)
				throw std::runtime_error("bad index in the info table");
			// The index counts from 1 and ties the record to its data, so records may come in
			// another order than the data entries.
			found[index - 1].type = type;
			found[index - 1].id = id;
			// The stored size includes the terminating NUL: "BEOS:FILE_TYPES" is stored as 16 and
			// yields 15 characters. A size of 0 gives an empty name.
			found[index - 1].name.assign((const char*)&block[at], nameSize > 0 ? nameSize - 1 : 0);
			at += nameSize;
		}
		at += 8;
	}
	return found;
}

Bytes
IconFromSource(const std::string& file)
{
	std::ifstream in(kSource + "/resources/icons/" + file);
	std::map<char, int> legend;
	Bytes pixels;
	std::string line;
	std::string section;
	while (std::getline(in, line)) {
		if (line.empty() || line[0] == '#')
			continue;
		if (line == "legend" || line == "pixels") {
			section = line;
		} else if (section == "legend") {
			legend[line[0]] = std::stoi(line.substr(1));
		} else {
			for (char c : line)
				pixels.push_back((uint8_t)legend.at(c));
		}
	}
	return pixels;
}

void
ExpectTheSevenResources(const std::string& path)
{
	std::vector<Found> found;
	try {
		found = ReadResources(path);
	} catch (const std::exception& e) {
		FAIL() << path << ": " << e.what();
	}
	// Fatal, because the code below indexes seven entries.
	ASSERT_EQ(7u, found.size()) << path;
	struct Expected {
		uint32_t type;
		int32_t id;
		const char* name;
		size_t size;
	} expected[] = {
		{0x4D534747, 1, "BEOS:FILE_TYPES", 79},
		{0x49434F4E, 101, "BEOS:L:STD_ICON", 1024},
		{0x4D49434E, 101, "BEOS:M:STD_ICON", 256},
		{0x4D494D53, 1, "BEOS:APP_SIG", 34},
		{0x4D494D53, 2, "BEOS:TYPE", 35},
		{0x41505056, 1, "BEOS:APP_VERSION", 680},
		{0x41505046, 1, "BEOS:APP_FLAGS", 4},
	};
	for (size_t i = 0; i < 7; i++) {
		EXPECT_EQ(expected[i].type, found[i].type) << i;
		EXPECT_EQ(expected[i].id, found[i].id) << i;
		EXPECT_EQ(expected[i].name, found[i].name) << i;
		EXPECT_EQ(expected[i].size, found[i].data.size()) << i;
	}

	// The supported types, as the flattened-message format spells them.
	const Bytes types = {
		0x31,
		0x42,
		0x4F,
		0x46,
		0x01,
		0x00,
		0x00,
		0x4F,
		0x4F,
		0x00,
		0x00,
		0x00,
		0x00,
		0x00,
		0x00,
		0x00,
		0x01,
		0x03,
		0x52,
		0x54,
		0x53,
		0x43,
		0x02,
		0x30,
		0x05,
		't',
		'y',
		'p',
		'e',
		's',
		0x0B,
		0x00,
		0x00,
		0x00,
		't',
		'e',
		'x',
		't',
		'/',
		'p',
		'l',
		'a',
		'i',
		'n',
		0x00,
		0x00,
		0x19,
		0x00,
		0x00,
		0x00,
		'a',
		'p',
		'p',
		'l',
		'i',
		'c',
		'a',
		't',
		'i',
		'o',
		'n',
		'/',
		'o',
		'c',
		't',
		'e',
		't',
		'-',
		's',
		't',
		'r',
		'e',
		'a',
		'm',
		0x00,
		0x00,
		0x00,
		0x00,
		0x00,
	};
	EXPECT_EQ(types, found[0].data);

	// The length of 34 takes in the literal's terminating NUL, which the resource stores too; the
	// type string below does the same with 35.
	std::string signature("application/x-vnd.Tovanik-Cindral", 34);
	EXPECT_EQ(Bytes(signature.begin(), signature.end()), found[3].data);
	std::string type("application/x-vnd.Be-elfexecutable", 35);
	EXPECT_EQ(Bytes(type.begin(), type.end()), found[4].data);

	// Starting from zeros and comparing all 680 bytes means a stray value in a field not set here
	// also fails.
	Bytes version(680, 0);
	version[0] = 1;  // major
	version[4] = 2;  // middle
	version[12] = 5; // final
	memcpy(&version[20], "Cindral", 7);
	EXPECT_EQ(version, found[5].data);
	EXPECT_EQ(Bytes(4, 0), found[6].data);

	EXPECT_EQ(IconFromSource("large.txt"), found[1].data);
	EXPECT_EQ(IconFromSource("mini.txt"), found[2].data);
	for (size_t icon : {1, 2}) {
		const Bytes& pixels = found[icon].data;
		size_t side = icon == 1 ? 32 : 16;
		// For side 32 this is index 992, the first pixel of the last row; the next check takes
		// index 31, the last of the first row.
		EXPECT_EQ(255, pixels[side * side - side]) << "bottom left, icon " << icon;
		EXPECT_EQ(255, pixels[side - 1]) << "top right, icon " << icon;
	}
}

bool
PngSize(const std::string& path, uint32_t* width, uint32_t* height)
{
	Bytes png = Load(path);
	if (png.size() < 24 || memcmp(png.data(), "\x89PNG\r\n\x1A\n", 8) != 0
		|| memcmp(&png[12], "IHDR", 4) != 0)
		return false;
	*width = ((uint32_t)png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19];
	*height = ((uint32_t)png[20] << 24) | (png[21] << 16) | (png[22] << 8) | png[23];
	return true;
}

}

TEST(AttachedResourcesTest, TheBuiltProgramCarriesTheSevenResources)
{
	ExpectTheSevenResources(kBuild + "/cindral");
}

TEST(AttachedResourcesTest, TheProgramStillRunsWithItsBlock)
{
	TempFolder folder;
	std::string script = folder.WriteFile("hello.sh", "echo hello\n", 0755);
	int status = -1;
	// /bin/true stands in for the terminal, so no window is needed.
	RunAndCapture("CINDRAL_TERMINAL=/bin/true '" + kBuild + "/cindral' '" + script
			+ "' </dev/null >/dev/null 2>&1",
		&status);
	EXPECT_EQ(0, status);
	// It got as far as writing the wrapper script for the file.
	std::string wrapper =
		ReadWholeFile(std::string(getenv("XDG_RUNTIME_DIR")) + "/Tovanik Cindral/1");
	EXPECT_NE(std::string::npos, wrapper.find("hello.sh"));
}

TEST(AttachedResourcesTest, InstallPutsProgramEntryAndIconsInPlace)
{
	TempFolder folder;
	for (const char* strip : {"", " --strip"}) {
		std::string root = folder.Sub(*strip ? "stripped" : "plain");
		int status = -1;
		// DESTDIR is put in front of the /usr prefix, so files land below the temporary folder
		// while the desktop entry still names /usr/bin.
		std::string output = RunAndCapture("DESTDIR='" + root + "' '" CINDRAL_CMAKE "' --install '"
				+ kBuild + "' --prefix /usr" + strip + " 2>&1",
			&status);
		ASSERT_EQ(0, status) << output;

		std::string bin = root + "/usr/bin/";
		EXPECT_EQ(0, access((bin + "cindral").c_str(), X_OK));
		EXPECT_EQ(0, access((bin + "cindral-terminal").c_str(), X_OK));
		// Stripping cuts off the block; the install attaches it again.
		ExpectTheSevenResources(bin + "cindral");

		std::string entry = root + "/usr/share/applications/cindral.desktop";
		std::string text = ReadWholeFile(entry);
		// The newlines on both sides make it match a whole line, so a key merely ending in "Name"
		// does not count.
		EXPECT_NE(std::string::npos, text.find("\nName=Cindral\n"));
		EXPECT_NE(std::string::npos, text.find("\nExec=/usr/bin/cindral %F\n"));
		// Offered in every Open With dialog's full list, preferred for no type.
		EXPECT_EQ(std::string::npos, text.find("\nMimeType="));
		EXPECT_NE(std::string::npos, text.find("\nTerminal=false\n"));
		EXPECT_NE(std::string::npos, text.find("\nIcon=cindral\n"));

		for (uint32_t size : {16u, 24u, 32u, 48u, 64u, 128u}) {
			std::string dimension = std::to_string(size) + "x" + std::to_string(size);
			std::string png = root + "/usr/share/icons/hicolor/" + dimension + "/apps/cindral.png";
			uint32_t width = 0, height = 0;
			ASSERT_TRUE(PngSize(png, &width, &height)) << png;
			EXPECT_EQ(size, width);
			EXPECT_EQ(size, height);
		}

		if (system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
			GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
		std::string report = RunAndCapture("desktop-file-validate '" + entry + "' 2>&1", &status);
		EXPECT_EQ(0, status) << report;
		// Warnings can come with exit status 0, so the output must be empty too.
		EXPECT_EQ("", report);
	}
}
