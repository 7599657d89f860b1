// Files opened in each mode on real files.
#include <Directory.h>
#include <Entry.h>
#include <File.h>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Google Test builds a new fixture object for each test, so each one starts with its own
// TempFolder and no test relies on files that another has left.
class FileTest : public testing::Test {
protected:
	// Returns the string by value, so a c_str() taken straight from the call lives just until the
	// end of that full expression. That is long enough for a constructor argument, not for a
	// stored pointer.
	std::string
	Path(const char* name) const
	{
		return fFolder.Sub(name);
	}

	TempFolder fFolder;
};

}

// The rows run in order and share one folder: the exclusive create in the last row fails with
// B_FILE_EXISTS because the row before it made "created".
TEST_F(FileTest, OpenModes)
{
	std::string existing = fFolder.WriteFile("existing", "0123456789");
	struct Case {
		const char* name;
		uint32 mode;
		status_t status;
		bool readable, writable;
		// Expected content once the open is done, or nullptr where no file should exist to be
		// read.
		const char* afterwards;
	} cases[] = {
		{"existing", B_READ_ONLY, B_OK, true, false, "0123456789"},
		{"existing", B_WRITE_ONLY, B_OK, false, true, "0123456789"},
		{"existing", B_READ_WRITE | B_ERASE_FILE, B_OK, true, true, ""},
		{"missing", B_READ_WRITE, B_ENTRY_NOT_FOUND, false, false, nullptr},
		{"created", B_READ_WRITE | B_CREATE_FILE, B_OK, true, true, ""},
		{"created", B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS, false, false,
			""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
		BFile file(Path(c.name).c_str(), c.mode);
		EXPECT_EQ(file.InitCheck(), c.status);
		EXPECT_EQ(file.IsReadable(), c.readable);
		EXPECT_EQ(file.IsWritable(), c.writable);
		if (c.afterwards != nullptr) {
			EXPECT_EQ(ReadWholeFile(Path(c.name)), c.afterwards);
		}
		// The erasing row leaves the file empty, so the ten digits are put back after each
		// "existing" row. The std::string makes this a comparison of text and not of pointers.
		if (c.name == std::string("existing"))
			fFolder.WriteFile("existing", "0123456789");
	}
	EXPECT_EQ(BFile(fFolder.Path().c_str(), B_READ_ONLY).InitCheck(), B_IS_A_DIRECTORY);
}

// Follows one file position through mixed calls: 11 after the write, 0 after the seek, 5 after the
// read, still 5 after WriteAt, and 6 after seeking five back from the end.
TEST_F(FileTest, ReadWriteSeekAndSize)
{
	BFile file(Path("data").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.Write("hello world", 11), 11);
	EXPECT_EQ(file.Position(), 11);
	EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
	char buffer[16] = {};
	EXPECT_EQ(file.Read(buffer, 5), 5);
	EXPECT_STREQ(buffer, "hello");
	EXPECT_EQ(file.WriteAt(6, "WORLD", 5), 5);
	EXPECT_EQ(file.Position(), 5);
	// Sixteen bytes are asked for at offset 6 of an 11-byte file, so the count is cut to the 5
	// that are left.
	EXPECT_EQ(file.ReadAt(6, buffer, sizeof(buffer)), 5);
	EXPECT_EQ(std::string(buffer, 5), "WORLD");
	EXPECT_EQ(file.Seek(-5, SEEK_END), 6);
	EXPECT_EQ(file.SetSize(4), B_OK);
	off_t size = 0;
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4);
	EXPECT_EQ(ReadWholeFile(Path("data")), "hell");
	// The position is still 6 while the file now ends at 4, and a read from beyond the end gives 0
	// rather than an error.
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0);

	BFile reader(Path("data").c_str(), B_READ_ONLY);
	EXPECT_LT(reader.Write("x", 1), 0);
	BFile unset;
	EXPECT_EQ(unset.Read(buffer, 1), B_NO_INIT);
	EXPECT_EQ(unset.GetSize(&size), B_NO_INIT);
}

TEST_F(FileTest, OpenAtEndAppends)
{
	fFolder.WriteFile("log", "one\n");
	BFile file(Path("log").c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.Write("two\n", 4), 4);
	// The file is read back while the BFile is still open, so Write must have passed its bytes to
	// the system already.
	EXPECT_EQ(ReadWholeFile(Path("log")), "one\ntwo\n");
}

// Opening follows links, except for an exclusive create.
TEST_F(FileTest, LinksAndExclusiveCreate)
{
	std::string target = fFolder.WriteFile("target", "keep");
	ASSERT_EQ(symlink(target.c_str(), Path("link").c_str()), 0);
	BFile followed(Path("link").c_str(), B_READ_ONLY);
	char buffer[8] = {};
	EXPECT_EQ(followed.Read(buffer, sizeof(buffer)), 4);
	EXPECT_STREQ(buffer, "keep");

	BFile exclusive(Path("link").c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
	EXPECT_EQ(exclusive.InitCheck(), B_FILE_EXISTS);
	EXPECT_EQ(ReadWholeFile(target), "keep");
}

TEST_F(FileTest, OpenThroughRefAndDirectory)
{
	fFolder.WriteFile("settings", "abc");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(Path("settings").c_str(), &ref), B_OK);
	BFile byRef(&ref, B_READ_ONLY);
	off_t size = 0;
	EXPECT_EQ(byRef.GetSize(&size), B_OK);
	EXPECT_EQ(size, 3);

	BDirectory dir(fFolder.Path().c_str());
	// The leaf name is resolved against the directory object, and the BEntry check below confirms
	// through the full path that the file landed there.
	BFile byDir(&dir, "fresh", B_WRITE_ONLY | B_CREATE_FILE);
	EXPECT_EQ(byDir.InitCheck(), B_OK);
	EXPECT_TRUE(BEntry(Path("fresh").c_str()).IsFile());
}

// Opening never waits for a peer: a FIFO (which would hold the caller until
// someone opens its other end), a link to one, a socket and a device are
// refused at once; a regular file opened the same way reads and writes as
// any, without O_NONBLOCK left on it.
TEST_F(FileTest, OnlyRegularFilesOpenAndNoneWaits)
{
	std::string fifo = Path("fifo");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	ASSERT_EQ(symlink(fifo.c_str(), Path("to-fifo").c_str()), 0);
	int listener = socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	std::string socketPath = Path("socket");
	// The strict comparison leaves room for the terminating NUL that strcpy adds to the fixed-size
	// sun_path.
	ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
	strcpy(address.sun_path, socketPath.c_str());
	ASSERT_EQ(bind(listener, (sockaddr*)&address, sizeof(address)), 0);

	// Writing to a FIFO nobody reads, and a socket, the system itself
	// refuses without waiting (ENXIO).
	const status_t noPeer = B_FROM_POSIX_ERROR(ENXIO);
	struct Case {
		// Holds its own string, since a pointer into the temporary that Path() returns would
		// dangle once the table is built.
		std::string path;
		uint32 mode;
		status_t status;
	} cases[] = {
		{fifo, B_READ_ONLY, B_BAD_TYPE},
		{fifo, B_WRITE_ONLY, noPeer},
		{fifo, B_READ_WRITE, B_BAD_TYPE},
		{Path("to-fifo"), B_READ_ONLY, B_BAD_TYPE},
		{socketPath, B_READ_ONLY, noPeer},
		{"/dev/null", B_READ_WRITE, B_BAD_TYPE},
		{"/dev/zero", B_READ_ONLY, B_BAD_TYPE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path + " " + std::to_string(c.mode));
		// A writer frees an open that waits, so that the test fails rather
		// than hangs.
		auto opened = std::async(
			std::launch::async, [&c] { return BFile(c.path.c_str(), c.mode).InitCheck(); });
		if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
			ADD_FAILURE() << "the open waits";
			// On Linux, opening a FIFO for both reading and writing does not block and supplies
			// both ends at once. It is closed only after the waiting open has returned, so that
			// the peer does not vanish too early.
			int other = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
			opened.wait();
			close(other);
		}
		EXPECT_EQ(opened.get(), c.status);
	}
	close(listener);

	BFile file(Path("plain").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.Write("data", 4), 4);
	// A read of zero bytes gives 0 even with a null buffer.
	EXPECT_EQ(file.ReadAt(0, nullptr, 0), 0);
	char buffer[4];
	EXPECT_EQ(file.ReadAt(0, buffer, 4), 4);
	EXPECT_EQ(std::string(buffer, 4), "data");
	// The file's descriptor, found by its path, has O_NONBLOCK cleared.
	int flags = -1;
	for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
		// With an error code, an entry that cannot be read as a link gives an empty path and is
		// passed over instead of throwing.
		std::error_code error;
		if (std::filesystem::read_symlink(entry.path(), error) != Path("plain"))
			continue;
		std::istringstream info(
			ReadWholeFile("/proc/self/fdinfo/" + entry.path().filename().string()));
		for (std::string line; std::getline(info, line);) {
			// The kernel prints these flags in octal after "flags:" and a tab, which stol skips. A
			// value of 0100002, for example, masked with O_ACCMODE gives 2, which is O_RDWR.
			if (line.rfind("flags:", 0) == 0)
				flags = (int)std::stol(line.substr(6), nullptr, 8);
		}
	}
	// This must come before the bit checks, since -1 has every bit set and would fail them with a
	// misleading message.
	ASSERT_NE(flags, -1) << "the file's descriptor was not found";
	EXPECT_EQ(flags & O_NONBLOCK, 0);
	EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
}
