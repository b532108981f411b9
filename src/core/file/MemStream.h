#pragma once
// Read-only stream over a memory block. The position stays within 0 .. length; a stream
// over a null block is neither readable nor seekable. An owned block comes from new[] of
// bytes and is freed with the stream.

#include "core/file/Stream.h"

namespace kel
{

class MemStream_c : public Stream_c
{
public:
    MemStream_c( const void* data, int length, bool owns );
    ~MemStream_c() override;

    s64 GetCurrentPos() override { return m_position; }
    s64 GetLength() override { return m_length; }
    // The target is clamped to 0 .. length.
    s64 Seek( s64 offset, FileSeekMethod_e method ) override;
    const void* GetReadableAddr( int& available ) override;
    // A negative position or count reads nothing.
    int Read( void* dst, int n, s64 pos ) override;
    int Read( void* dst, int n ) override;
    using Stream_c::Write;

private:
    const unsigned char* m_data; // the block, null for an empty stream
    int m_position;              // bytes from the start, 0 .. m_length
    int m_length;                // bytes in the block
    bool m_owns;                 // delete[] the block with the stream
};

} // namespace kel
