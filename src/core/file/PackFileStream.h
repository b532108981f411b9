#pragma once
// Read-only window on a plain entry of a pack: the entry's bytes at its offset in the
// pack's data stream, read with positional reads only, so streams of one pack share no
// position and may be read from several threads. The position stays within 0 .. size.

#include "core/file/Stream.h"

namespace kel
{

class PackFileStream_c : public Stream_c
{
public:
    // data is the pack's data stream (not owned); it outlives the stream.
    PackFileStream_c( Stream_c* data, s64 size, s64 offset );
    ~PackFileStream_c() override = default;

    s64 GetLength() override { return m_size; }
    s64 GetCurrentPos() override { return m_position; }
    // The target is clamped to 0 .. size.
    s64 Seek( s64 offset, FileSeekMethod_e method ) override;
    int Read( void* dst, int n, s64 pos ) override;
    int Read( void* dst, int n ) override;

private:
    Stream_c* m_data; // the pack's data stream, shared
    s64 m_size;       // the entry's length in bytes
    s64 m_position;   // bytes from the entry's start
    s64 m_offset;     // of the entry's first byte in the data image
};

} // namespace kel
