#pragma once
// A file of the operating system, read and written through a descriptor (-1 when closed).
// The stream tracks its position itself; positional reads and writes move neither it nor
// the descriptor's offset. Unless the share mode is kShareAll, an open takes a
// non-blocking lock on the whole file, held by this open file (not by the process) until
// the descriptor closes: closing another descriptor of the file keeps it, and a second
// open of the file in the same process meets it like any other. When the lock is refused
// the stream stays unopened, as it does for a path that is not a regular file (refused with a
// line, without waiting: RegularFile.h).

#include "core/file/Stream.h"

struct stat;

namespace kel
{

class PosixFileStream_c : public Stream_c
{
public:
    PosixFileStream_c( const char* path, OpenMode_e mode, ShareMode_e share );
    // Holds a duplicate of descriptor; writable or readable by the flag.
    PosixFileStream_c( int descriptor, bool writable );
    ~PosixFileStream_c() override;

    // Replace the held descriptor by a duplicate of descriptor, or swap it with the caller's
    // (which receives -1, the closed one).
    void CopyHandle( int descriptor, bool writable );
    void GiveHandle( int& descriptor, bool writable );

    s64 GetCurrentPos() override { return m_position; }
    // The size from the descriptor's status, 0 when it cannot be read.
    s64 GetLength() override;
    // Returns the new position, -1 on error (the position stays).
    s64 Seek( s64 offset, FileSeekMethod_e method ) override;
    // A new mapping over a duplicate of the descriptor, null when it cannot be made.
    MemoryMappable_c* CreateMapping( MemMapMode_e mode, s64 size ) override;
    // The system's counts: -1 on error.
    int Write( const void* data, int n, s64 pos ) override;
    int Write( const void* data, int n ) override;
    int Read( void* dst, int n, s64 pos ) override;
    int Read( void* dst, int n ) override;
    // Status-change, access and modification times.
    bool GetFileTime( u64& creation, u64& access, u64& modification ) override;
    // Forces the file's data to the disk.
    void Flush() override;
    bool Close() override;

private:
    // Takes descriptor (owned) as the open file and sets the flags from it.
    void Adopt( int descriptor, bool writable );

    s64 m_position = 0;    // bytes from the start, tracked by the stream
    int m_descriptor = -1; // open file, -1 when closed
};

// The three times of a file status, in seconds since 1970-01-01 UTC, sign-extended.
void GetStatTimes( const struct ::stat& status, u64& creation, u64& access, u64& modification );

} // namespace kel
