/*
 * Byte streams with a position, over memory that grows (BMallocIO) or over a fixed buffer of the
 * caller's (BMemoryIO). The base class builds Read(), Write() and GetSize() from the ReadAt(),
 * WriteAt(), Seek() and Position() of its subclasses. ReadAt() and WriteAt() in the memory classes
 * leave the position alone; Read() and Write() move it afterwards.
 */
#include <DataIO.h>

#include <algorithm>
#include <stdio.h>
#include <string.h>

ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	ssize_t got = ReadAt(position, buffer, size);
	// The position moves by the bytes really read, so a short read continues in the right place
	// and an error leaves it unchanged.
	if (got > 0)
		Seek(position + got, SEEK_SET);
	return got;
}

ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	ssize_t put = WriteAt(position, buffer, size);
	if (put > 0)
		Seek(position + put, SEEK_SET);
	return put;
}

status_t
BPositionIO::SetSize(off_t)
{
	return B_ERROR;
}

status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	BPositionIO* self = const_cast<BPositionIO*>(this);
	off_t here = Position();
	off_t end = self->Seek(0, SEEK_END);
	// The old position is restored before `end` is tested, so a failed seek does not skip this
	// step.
	self->Seek(here, SEEK_SET);
	if (end < 0)
		return (status_t)end;
	*size = end;
	return B_OK;
}

BMallocIO::BMallocIO()
	: fPosition(0)
{
}

ssize_t
BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fData.size())
		return 0;
	size_t count = std::min(size, fData.size() - (size_t)position);
	memcpy(buffer, fData.data() + position, count);
	return (ssize_t)count;
}

ssize_t
BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	// Writing past the end fills the gap with zeros: with 4 bytes stored, 2 bytes written at 10
	// make the size 12 and zero bytes 4 to 9.
	if ((size_t)position + size > fData.size())
		fData.resize((size_t)position + size);
	memcpy(fData.data() + position, buffer, size);
	return (ssize_t)size;
}

off_t
BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t base = seekMode == SEEK_CUR ? fPosition : seekMode == SEEK_END ? (off_t)fData.size() : 0;
	// A refused seek keeps the old position. Seeking past the end is allowed: reads there return
	// 0, and a write grows the data.
	if (base + position < 0)
		return B_BAD_VALUE;
	fPosition = base + position;
	return fPosition;
}

off_t
BMallocIO::Position() const
{
	return fPosition;
}

status_t
BMallocIO::SetSize(off_t size)
{
	if (size < 0)
		return B_BAD_VALUE;
	fData.resize((size_t)size);
	return B_OK;
}

BMemoryIO::BMemoryIO(void* data, size_t length)
	: fData((char*)data),
	  fLength(length),
	  fBufferSize(length),
	  fPosition(0),
	  fReadOnly(false)
{
}

// The cast only lets both constructors share fData; fReadOnly makes WriteAt() and SetSize() refuse
// changes. The memory is not copied and must outlive its use here.
BMemoryIO::BMemoryIO(const void* data, size_t length)
	: fData((char*)const_cast<void*>(data)),
	  fLength(length),
	  fBufferSize(length),
	  fPosition(0),
	  fReadOnly(true)
{
}

ssize_t
BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fLength)
		return 0;
	size_t count = std::min(size, fLength - (size_t)position);
	memcpy(buffer, fData + position, count);
	return (ssize_t)count;
}

ssize_t
BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fBufferSize)
		return 0;
	// The buffer cannot grow, so a write may be cut short: 5 bytes at position 8 of a 10-byte
	// buffer store 2.
	size_t count = std::min(size, fBufferSize - (size_t)position);
	memcpy(fData + position, buffer, count);
	if ((size_t)position + count > fLength)
		fLength = (size_t)position + count;
	return (ssize_t)count;
}

off_t
BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	off_t base = seekMode == SEEK_CUR ? fPosition : seekMode == SEEK_END ? (off_t)fLength : 0;
	if (base + position < 0)
		return B_BAD_VALUE;
	fPosition = base + position;
	return fPosition;
}

off_t
BMemoryIO::Position() const
{
	return fPosition;
}

status_t
BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	// fLength may move only within fBufferSize, the room given at construction.
	if (size < 0 || (size_t)size > fBufferSize)
		return B_BAD_VALUE;
	fLength = (size_t)size;
	return B_OK;
}
