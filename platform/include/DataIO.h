// Byte streams: BDataIO reads and writes, BPositionIO adds a position.
#ifndef _DATA_IO_H
#define _DATA_IO_H

#include <SupportDefs.h>
#include <vector>

class BDataIO {
public:
	virtual ~BDataIO() { }
	virtual ssize_t Read(void* buffer, size_t size) = 0;
	virtual ssize_t Write(const void* buffer, size_t size) = 0;
};

// A concrete stream must supply ReadAt, WriteAt, Seek and Position, while Read, Write, SetSize and
// GetSize have base versions. Of those four, BMallocIO and BMemoryIO override only SetSize, so
// their sequential reads and writes run through this class.
class BPositionIO : public BDataIO {
public:
	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
	virtual off_t Seek(off_t position, uint32 seekMode) = 0;
	virtual off_t Position() const = 0;
	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;
};

// An in-memory stream, for flattening to and from buffers.
class BMallocIO : public BPositionIO {
public:
	BMallocIO();
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);
	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;
	virtual status_t SetSize(off_t size);
	const void*
	Buffer() const
	{
		// Borrowed from the vector: anything that makes it reallocate, or the end of the stream,
		// leaves the pointer dangling, so fetch it again after changing the data.
		return fData.data();
	}
	size_t
	BufferLength() const
	{
		return fData.size();
	}

private:
	std::vector<char> fData;
	off_t fPosition;
};

// A stream over a fixed buffer that someone else owns.
class BMemoryIO : public BPositionIO {
public:
	BMemoryIO(void* data, size_t length);
	BMemoryIO(const void* data, size_t length);
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);
	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;
	virtual status_t SetSize(off_t size);

private:
	// Non-const whichever constructor was used, so the type alone no longer tells whether the
	// caller's memory may be written.
	char* fData;
	size_t fLength;
	size_t fBufferSize;
	off_t fPosition;
	bool fReadOnly;
};

#endif
