// The stored message format, checked against hand-made bytes: two known
// messages byte for byte in both directions, round trips of every kind of
// field, and a table of damaged inputs that must all be refused.
#include <DataIO.h>
#include <File.h>
#include <Message.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <string.h>
#include <vector>

namespace {

typedef std::vector<uint8> Bytes;

// What 0 and the rect "winframe" (300, 200, 636, 383): 49 bytes.
const Bytes kWinframeMessage = {0x31, 0x42, 0x4F, 0x46, 0x01, 0x00, 0x00, 0x31, 0x31, 0x00, 0x00,
	0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x0F, 0x54, 0x43, 0x45, 0x52, 0x10, 0x08, 0x77, 0x69, 0x6E,
	0x66, 0x72, 0x61, 0x6D, 0x65, 0x00, 0x00, 0x96, 0x43, 0x00, 0x00, 0x48, 0x43, 0x00, 0x00, 0x1F,
	0x44, 0x00, 0x80, 0xBF, 0x43, 0x00};

// What 0 and the strings "types" "text/plain" and
// "application/octet-stream": 79 bytes.
const Bytes kTypesMessage = {0x31, 0x42, 0x4F, 0x46, 0x01, 0x00, 0x00, 0x4F, 0x4F, 0x00, 0x00, 0x00,
	0x00, 0x00, 0x00, 0x00, 0x01, 0x03, 0x52, 0x54, 0x53, 0x43, 0x02, 0x30, 0x05, 0x74, 0x79, 0x70,
	0x65, 0x73, 0x0B, 0x00, 0x00, 0x00, 0x74, 0x65, 0x78, 0x74, 0x2F, 0x70, 0x6C, 0x61, 0x69, 0x6E,
	0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x61, 0x70, 0x70, 0x6C, 0x69, 0x63, 0x61, 0x74, 0x69, 0x6F,
	0x6E, 0x2F, 0x6F, 0x63, 0x74, 0x65, 0x74, 0x2D, 0x73, 0x74, 0x72, 0x65, 0x61, 0x6D, 0x00, 0x00,
	0x00, 0x00, 0x00};

Bytes
Flattened(const BMessage& message)
{
	// The buffer is exactly as large as FlattenedSize() says, so comparing the result with stored
	// bytes checks the announced size too.
	ssize_t size = message.FlattenedSize();
	EXPECT_GT(size, 0);
	Bytes bytes((size_t)size);
	EXPECT_EQ(B_OK, message.Flatten((char*)bytes.data(), size));
	return bytes;
}

status_t
Unflatten(const Bytes& bytes, BMessage* message)
{
	static const char kNothing = 0;
	// data() of an empty vector may be null. A real address with length 0 makes sure that the
	// empty input is judged by its length.
	const char* data = bytes.empty() ? &kNothing : (const char*)bytes.data();
	return message->Unflatten(data, (ssize_t)bytes.size());
}

void
PutUint32(Bytes& bytes, size_t offset, uint32 value)
{
	// Low byte first, whatever the byte order of the machine: 0x31000001 is stored as 01 00 00 31.
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = (uint8)(value >> (8 * i));
}

// Writes the size field (the real size unless told otherwise) and a
// matching header checksum, so that a test damages one thing at a time.
Bytes
Resealed(Bytes bytes, uint32 size = 0)
{
	PutUint32(bytes, 8, size != 0 ? size : (uint32)bytes.size());
	uint32 sum = 0;
	// The checksum adds bytes 8 to 15 as two words, high byte first, and then the flag byte at 16.
	// For the winframe message that is 0x31000000 + 0 + 1 = 0x31000001, the value at offset 4.
	// Nothing from offset 17 on is covered.
	for (size_t i = 8; i < 16; i += 4)
		sum += ((uint32)bytes[i] << 24) | ((uint32)bytes[i + 1] << 16) | ((uint32)bytes[i + 2] << 8)
			| bytes[i + 3];
	PutUint32(bytes, 4, sum + bytes[16]);
	return bytes;
}

BMessage
TypesMessage()
{
	BMessage message;
	message.AddString("types", "text/plain");
	message.AddString("types", "application/octet-stream");
	return message;
}

// The same content written with four-byte counts and lengths, as another
// writer may store it.
Bytes
WideForm(const Bytes& mini)
{
	// Handles a message with a single field: the 17 header bytes stay as they are, and the field's
	// flags follow at offset 17.
	Bytes wide(mini.begin(), mini.begin() + 17);
	uint8 flags = mini[17];
	// Clearing 0x02 marks counts and lengths as four bytes wide.
	wide.push_back(flags & ~0x02);
	wide.insert(wide.end(), mini.begin() + 18, mini.begin() + 22);
	size_t at = 22;
	// Flag 0x08 means a single item, and then no count is stored. Only a field without it has a
	// count byte to widen before the data length.
	if ((flags & 0x08) == 0) {
		wide.insert(wide.end(), {mini[at], 0, 0, 0});
		at++;
	}
	wide.insert(wide.end(), {mini[at], 0, 0, 0});
	at++;
	// The rest is copied unchanged, beginning with the name length, which stays one byte in both
	// forms.
	wide.insert(wide.end(), mini.begin() + (long)at, mini.end());
	return Resealed(wide);
}

}

TEST(MessageFlattenTest, WindowFrameMessageMatchesTheStoredBytes)
{
	BMessage message;
	ASSERT_EQ(B_OK, message.AddRect("winframe", BRect(300, 200, 636, 383)));
	EXPECT_EQ(49, message.FlattenedSize());
	EXPECT_EQ(kWinframeMessage, Flattened(message));

	// Starts with a code other than 0, so the check below proves that reading replaced it.
	BMessage read(1234);
	ASSERT_EQ(B_OK, Unflatten(kWinframeMessage, &read));
	EXPECT_EQ(0u, read.what);
	BRect frame;
	ASSERT_EQ(B_OK, read.FindRect("winframe", &frame));
	EXPECT_EQ(300, frame.left);
	EXPECT_EQ(200, frame.top);
	EXPECT_EQ(636, frame.right);
	EXPECT_EQ(383, frame.bottom);
	EXPECT_EQ(kWinframeMessage, Flattened(read));
}

TEST(MessageFlattenTest, TypesMessageMatchesTheStoredBytes)
{
	EXPECT_EQ(kTypesMessage, Flattened(TypesMessage()));

	BMessage read;
	ASSERT_EQ(B_OK, Unflatten(kTypesMessage, &read));
	const char* first;
	const char* second;
	ASSERT_EQ(B_OK, read.FindString("types", 0, &first));
	ASSERT_EQ(B_OK, read.FindString("types", 1, &second));
	EXPECT_STREQ("text/plain", first);
	EXPECT_STREQ("application/octet-stream", second);
	EXPECT_FALSE(read.HasString("types", 2));
}

TEST(MessageFlattenTest, ReadsFourByteCountsAndLengths)
{
	for (const Bytes* mini : {&kWinframeMessage, &kTypesMessage}) {
		Bytes wide = WideForm(*mini);
		// The rect has only its data length widened, 3 bytes more; the strings have a count as
		// well, 6 bytes more.
		ASSERT_EQ(mini->size() + (mini == &kWinframeMessage ? 3u : 6u), wide.size());
		BMessage read;
		ASSERT_EQ(B_OK, Unflatten(wide, &read));
		// Written back, it takes the short form again.
		EXPECT_EQ(*mini, Flattened(read));
	}
}

// Around 256 bytes of data a field changes from one-byte counts and
// lengths to four-byte ones: one string, then two, of every length there
// read back as they were written, in the short form exactly when the
// data length fits a byte.
TEST(MessageFlattenTest, StringsOfEveryLengthAroundTheShortFormsLimitRoundTrip)
{
	for (int items = 1; items <= 2; items++) {
		for (size_t length = 200; length <= 300; length++) {
			SCOPED_TRACE(std::to_string(items) + " of " + std::to_string(length) + " bytes");
			std::string text(length, 'x');
			BMessage message(0x74657374);
			for (int i = 0; i < items; i++)
				message.AddString("text", text.c_str());
			Bytes bytes = Flattened(message);
			// Each string is its size, itself with its NUL, then zeros up to
			// a multiple of 8.
			size_t dataLength = items * ((4 + length + 1 + 7) / 8 * 8);
			// The field's flags follow the 17 bytes of the header.
			const uint8 mini = 0x02;
			ASSERT_GT(bytes.size(), 17u);
			EXPECT_EQ(dataLength < 256, (bytes[17] & mini) != 0) << "data length " << dataLength;
			BMessage read;
			ASSERT_EQ(B_OK, Unflatten(bytes, &read));
			for (int i = 0; i < items; i++) {
				const char* found = nullptr;
				ASSERT_EQ(B_OK, read.FindString("text", i, &found));
				EXPECT_EQ(text, found);
			}
			EXPECT_EQ(bytes, Flattened(read));
		}
	}
}

TEST(MessageFlattenTest, StreamsWriteAndReadExactlyOneMessage)
{
	BMallocIO stream;
	ssize_t written = 0;
	ASSERT_EQ(B_OK, TypesMessage().Flatten(&stream, &written));
	EXPECT_EQ((ssize_t)kTypesMessage.size(), written);
	stream.Write("tail", 4);
	ASSERT_EQ(kTypesMessage.size() + 4, stream.BufferLength());
	EXPECT_EQ(0, memcmp(kTypesMessage.data(), stream.Buffer(), kTypesMessage.size()));

	// Writing left the position behind the tail, so reading has to go back to the start of the
	// message.
	stream.Seek(0, SEEK_SET);
	BMessage read;
	ASSERT_EQ(B_OK, read.Unflatten(&stream));
	EXPECT_EQ(kTypesMessage, Flattened(read));
	// What follows the message is left for the caller.
	EXPECT_EQ((off_t)kTypesMessage.size(), stream.Position());

	// A buffer without a length goes by the size in its header.
	BMessage unsized;
	// No length is passed, unlike in the Unflatten() helper above.
	ASSERT_EQ(B_OK, unsized.Unflatten((const char*)kWinframeMessage.data()));
	EXPECT_EQ(kWinframeMessage, Flattened(unsized));
}

TEST(MessageFlattenTest, RoundTripsThroughARealFile)
{
	TempFolder folder;
	std::string path = folder.Sub("settings");
	BMessage message(0x61626364);
	message.AddRect("winframe", BRect(1.5f, -2, 300, 400));
	message.AddInt32("count", 7);
	{
		// The inner block closes this file before its content is read back by path.
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(B_OK, file.InitCheck());
		ASSERT_EQ(B_OK, message.Flatten(&file));
	}
	std::string stored = ReadWholeFile(path);
	EXPECT_EQ(Flattened(message), Bytes(stored.begin(), stored.end()));

	BFile file(path.c_str(), B_READ_ONLY);
	BMessage read;
	ASSERT_EQ(B_OK, read.Unflatten(&file));
	EXPECT_EQ((uint32)0x61626364, read.what);
	BRect frame;
	int32 count;
	ASSERT_EQ(B_OK, read.FindRect("winframe", &frame));
	ASSERT_EQ(B_OK, read.FindInt32("count", &count));
	EXPECT_EQ(1.5f, frame.left);
	EXPECT_EQ(400, frame.bottom);
	EXPECT_EQ(7, count);
}

TEST(MessageFlattenTest, EveryKindOfFieldSurvivesARoundTrip)
{
	BMessage inner(0x696E6E72);
	inner.AddString("leaf", "deep");
	BMessage middle(0x6D69646C);
	middle.AddMessage("inner", &inner);
	middle.AddInt64("big", -5000000000LL);

	BMessage message(0x74657374);
	for (int32 i = 0; i < 300; i++)
		message.AddInt32("many", i * 3); // a count over 255
	std::vector<char> raw(1000);
	// The values wrap around and run through all 256 byte values, zeros included, so a copy that
	// stopped at a NUL would be noticed.
	for (size_t i = 0; i < raw.size(); i++)
		raw[i] = (char)(i * 7);
	message.AddData("raw", B_RAW_TYPE, raw.data(), (ssize_t)raw.size()); // a long item
	message.AddBool("yes", true);
	message.AddFloat("pi", 3.25f);
	message.AddPoint("where", BPoint(-1, 2));
	message.AddString("empty", "");
	message.AddString("words", "one");
	message.AddString("words", "seven chars and then some more");
	// The directory number needs more than 32 bits, so a shortened one would not compare equal
	// below.
	entry_ref ref(3, 123456789012LL, "a file name");
	message.AddRef("refs", &ref);
	entry_ref second(4, 5, "x");
	message.AddRef("refs", &second);
	message.AddMessage("nested", &middle);

	Bytes bytes = Flattened(message);
	BMessage read;
	ASSERT_EQ(B_OK, Unflatten(bytes, &read));
	EXPECT_EQ((uint32)0x74657374, read.what);
	// Equal bytes cover every field and its order at once; the lookups that follow check that the
	// typed accessors give the values back.
	EXPECT_EQ(bytes, Flattened(read));

	int32 value;
	ASSERT_EQ(B_OK, read.FindInt32("many", 299, &value));
	// The last of the 300 items: 299 * 3.
	EXPECT_EQ(897, value);
	const void* data;
	ssize_t size;
	ASSERT_EQ(B_OK, read.FindData("raw", B_RAW_TYPE, &data, &size));
	ASSERT_EQ(1000, size);
	EXPECT_EQ(0, memcmp(raw.data(), data, raw.size()));
	const char* text;
	ASSERT_EQ(B_OK, read.FindString("empty", &text));
	EXPECT_STREQ("", text);
	ASSERT_EQ(B_OK, read.FindString("words", 1, &text));
	EXPECT_STREQ("seven chars and then some more", text);
	BPoint point;
	ASSERT_EQ(B_OK, read.FindPoint("where", &point));
	EXPECT_EQ(-1, point.x);

	entry_ref found;
	ASSERT_EQ(B_OK, read.FindRef("refs", 0, &found));
	EXPECT_EQ(ref, found);
	ASSERT_EQ(B_OK, read.FindRef("refs", 1, &found));
	EXPECT_EQ(second, found);

	BMessage readMiddle;
	BMessage readInner;
	ASSERT_EQ(B_OK, read.FindMessage("nested", &readMiddle));
	EXPECT_EQ((uint32)0x6D69646C, readMiddle.what);
	ASSERT_EQ(B_OK, readMiddle.FindMessage("inner", &readInner));
	ASSERT_EQ(B_OK, readInner.FindString("leaf", &text));
	EXPECT_STREQ("deep", text);
}

TEST(MessageFlattenTest, RefItemsAreDeviceDirectoryAndLeaf)
{
	BMessage message;
	// Each byte of the two numbers differs, so the stored order can be read off. The item is 4
	// bytes of device, 8 of directory and 3 of "ab" with its NUL, 15 in all.
	entry_ref ref(0x01020304, 0x1122334455667788LL, "ab");
	message.AddRef("refs", &ref);
	Bytes bytes = Flattened(message);
	// Header 17, field head 1+4+1+1+4 ("refs"), then the item: its size,
	// 15 bytes, and zeros until 4 + 15 is a multiple of 8.
	const Bytes item = {0x0F, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01, 0x88, 0x77, 0x66, 0x55,
		0x44, 0x33, 0x22, 0x11, 'a', 'b', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
	ASSERT_EQ(17u + 11 + item.size() + 1, bytes.size());
	EXPECT_EQ(0x0B, bytes[17]); // valid, mini, single; not fixed
	// The item starts at 17 + 11 = 28, and the last byte left out is the message's end marker.
	EXPECT_EQ(Bytes(bytes.begin() + 28, bytes.end() - 1), item);
}

TEST(MessageFlattenTest, DamagedInputIsRefused)
{
	struct Case {
		const char* what;
		Bytes bytes;
	};
	// Works on a copy and leaves the checksum alone. Changes to bytes 8 to 16 therefore need
	// Resealed() around them, or the checksum would be what gets refused; from offset 17 on a
	// plain change is enough.
	auto change = [](Bytes bytes, size_t offset, std::initializer_list<uint8> values) {
		for (uint8 value : values)
			bytes[offset++] = value;
		return bytes;
	};
	// `a` has one item of fixed size and no count, so offset 22 is its data length and 23 its name
	// length. `b` has a count at 22, the data length at 23 and the name length at 24.
	Bytes a = kWinframeMessage;
	Bytes b = kTypesMessage;
	Bytes noEnd(b.begin(), b.end() - 1);
	Bytes extra = b;
	extra.push_back(0);
	Bytes longer = b;
	// Eight zeros go in before the end marker; the case below raises the data length from 48 to 56
	// (0x38) to include them, though the two strings use only 48.
	longer.insert(longer.end() - 1, 8, 0);
	// 32 bytes up to the end of the name and 12 of the rect's 16, followed by a new end marker.
	Bytes shortRect(a.begin(), a.begin() + 44);
	shortRect.push_back(0);
	BMessage twoInts;
	twoInts.AddInt32("n", 1);
	twoInts.AddInt32("n", 2);
	Bytes ints = Flattened(twoInts);
	// These pin down the layout that the case below relies on: fixed-size items with the count at
	// offset 22. With a count of 3, the 8 data bytes do not divide evenly.
	ASSERT_EQ(0x07, ints[17]);
	ASSERT_EQ(2, ints[22]);

	std::vector<Case> cases = {
		{"wrong magic", change(a, 0, {0x31, 0x42, 0x4F, 0x47})},
		{"size beyond the bytes", Resealed(a, 50)},
		{"size short of the end marker", Resealed(a, 48)},
		{"wrong checksum", change(a, 4, {0x02})},
		{"header flags without valid", Resealed(change(a, 16, {0x00}))},
		{"unknown header flag", Resealed(change(a, 16, {0x11}))},
		{"missing end marker", Resealed(noEnd)},
		{"a byte after the end marker", Resealed(extra)},
		{"end marker not zero", Resealed(change(b, 78, {0x01}))},
		{"field without valid flag", change(a, 17, {0x0E})},
		{"unknown field flag", change(a, 17, {0x1F})},
		{"data length past the end", change(a, 22, {0x11})},
		{"data length short of its items", change(b, 23, {0x2F})},
		{"data length beyond its items", Resealed(change(longer, 23, {0x38}))},
		{"rect of twelve bytes", Resealed(change(shortRect, 22, {0x0C}))},
		{"fixed length not a multiple of the count", change(ints, 22, {0x03})},
		{"strings stored as fixed size", change(b, 17, {0x07})},
		{"count larger than the items", change(b, 22, {0x03})},
		{"count of zero", change(b, 22, {0x00})},
		{"item size past the data", change(b, 30, {0x30})},
		{"string without NUL", change(b, 44, {'x'})},
		{"empty name", change(a, 23, {0x00})},
		{"name past the end", change(a, 23, {0xF0})},
	};
	// Two fields of one name.
	Bytes twice(b.begin(), b.end() - 1);
	// Offset 17 up to the end is the whole field with the end marker, appended in place of the
	// marker cut off above.
	twice.insert(twice.end(), b.begin() + 17, b.end());
	cases.push_back({"a name used twice", Resealed(twice)});
	// Every cut-off copy, as an interrupted save leaves it.
	for (size_t length = 0; length < b.size(); length++)
		cases.push_back({"cut off", Bytes(b.begin(), b.begin() + (long)length)});

	for (const Case& c : cases) {
		BMessage message;
		message.AddInt32("kept", 1);
		EXPECT_EQ(B_NOT_A_MESSAGE, Unflatten(c.bytes, &message))
			<< c.what << " (" << c.bytes.size() << " bytes)";
		// A refused input leaves the message as it was.
		EXPECT_TRUE(message.HasData("kept", B_INT32_TYPE)) << c.what;

		// The stream reader has only the header's size to go by, yet must refuse the same inputs.
		// That is why the extra byte's case is resealed: otherwise the byte would just count as
		// what follows the message.
		BMemoryIO stream(c.bytes.data(), c.bytes.size());
		EXPECT_EQ(B_NOT_A_MESSAGE, message.Unflatten(&stream)) << c.what;
	}
}

TEST(MessageFlattenTest, DamageInsideANestedMessageIsRefused)
{
	BMessage inner;
	inner.AddString("s", "abc");
	BMessage outer;
	outer.AddMessage("m", &inner);
	Bytes bytes = Flattened(outer);
	// The nested message's string starts its bytes "abc": drop its NUL.
	for (size_t i = 0; i + 3 < bytes.size(); i++) {
		// Four bytes are compared, so the match includes the NUL that is then overwritten. The
		// outer header's checksum still fits, which leaves only the nested content to be refused.
		if (memcmp(&bytes[i], "abc", 4) == 0)
			bytes[i + 3] = 'd';
	}
	BMessage read;
	// The refusal has to come from reading the outer message, before anyone asks for the nested
	// one.
	EXPECT_EQ(B_NOT_A_MESSAGE, Unflatten(bytes, &read));
}

TEST(MessageFlattenTest, DeepNestingIsRefusedNotRecursedWithoutEnd)
{
	BMessage message;
	message.AddInt32("level", 0);
	// Each round wraps the message so far in a new one, 40 wrappers around the first. Flattened()
	// expects writing this to succeed; reading it is what must stop.
	for (int level = 1; level <= 40; level++) {
		BMessage outer;
		outer.AddMessage("m", &message);
		message = outer;
	}
	Bytes bytes = Flattened(message);
	BMessage read;
	EXPECT_EQ(B_NOT_A_MESSAGE, Unflatten(bytes, &read));
}

TEST(MessageFlattenTest, ALyingSizeOnAStreamEndsWithTheBytes)
{
	// Claims two gigabytes; only the bytes that arrive are read.
	Bytes bytes = Resealed(kWinframeMessage, 0x7FFFFFF0);
	BMemoryIO stream(bytes.data(), bytes.size());
	BMessage read;
	EXPECT_EQ(B_NOT_A_MESSAGE, read.Unflatten(&stream));
	// With the true length given, the claimed size is refused as well.
	EXPECT_EQ(B_NOT_A_MESSAGE, Unflatten(bytes, &read));
}

// A stream that knows its size and counts what is asked of it.
class CountingIO : public BMemoryIO {
public:
	CountingIO(const Bytes& bytes)
		: BMemoryIO(bytes.data(), bytes.size())
	{
	}
	ssize_t
	ReadAt(off_t position, void* buffer, size_t size) override
	{
		fAsked += size;
		return BMemoryIO::ReadAt(position, buffer, size);
	}
	size_t fAsked = 0;
};

// Where the stream's size is known, a claim past its end is refused after
// the header, before anything is read or allocated for the claim; what
// lies before the message in the stream is taken into account.
TEST(MessageFlattenTest, AClaimPastTheEndOfAKnownStreamIsRefusedAfterTheHeader)
{
	Bytes lying = Resealed(kWinframeMessage, 0x7FFFFFF0);
	CountingIO stream(lying);
	BMessage read;
	EXPECT_EQ(B_NOT_A_MESSAGE, read.Unflatten(&stream));
	EXPECT_EQ(stream.fAsked, 17u) << "the header alone";

	Bytes behind = {'x', 'y'};
	Bytes good(kWinframeMessage.begin(), kWinframeMessage.end());
	behind.insert(behind.end(), good.begin(), good.end());
	CountingIO after(behind);
	after.Seek(2, SEEK_SET);
	EXPECT_EQ(B_OK, read.Unflatten(&after));
	BRect frame;
	EXPECT_EQ(B_OK, read.FindRect("winframe", &frame));
}
