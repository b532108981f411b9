#pragma once
// A stream on one RAM-disk file, reading or writing by its open mode. It holds one count on
// the file until closed (or deleted), which keeps the RAM disk from removing, renaming or
// reopening the file for writing meanwhile. The position stays within 0 .. length: a seek
// outside leaves it where it was.

#include "core/file/Stream.h"

namespace kel
{

class RamDiskFileEntry_c;

class RamFileStream_c : public Stream_c
{
public:
    // Counts itself on the file; a writing stream starts at the file's end.
    RamFileStream_c( RamDiskFileEntry_c* file, OpenMode_e mode );
    ~RamFileStream_c() override;

    bool IsValid() const { return m_file != nullptr; }

    s64 GetCurrentPos() override { return m_position; }
    s64 GetLength() override;
    // Moves to a target within 0 .. length and returns the position, moved or not.
    s64 Seek( s64 offset, FileSeekMethod_e method ) override;
    // The file's bytes from the position, and how many follow.
    const void* GetReadableAddr( int& available ) override;
    int Read( void* dst, int n, s64 pos ) override;
    int Read( void* dst, int n ) override;
    // Only a writing stream writes; a write past the end grows the file, zero-filling the gap.
    int Write( const void* data, int n, s64 pos ) override;
    int Write( const void* data, int n ) override;
    // Drops the file's count; false when already closed.
    bool Close() override;

private:
    RamDiskFileEntry_c* m_file; // null once closed
    s64 m_position;             // bytes from the start
};

} // namespace kel
