#pragma once
// Growable byte buffer stream. Write (data, n) appends at the end whatever the position;
// reads start at the position. Storage grows to exactly what a write needs; bytes between
// the old end and a positional write beyond it are zero.

#include "core/container/Vector.h"
#include "core/file/Stream.h"

namespace kel
{

class StringStream_c : public Stream_c
{
public:
    StringStream_c();
    StringStream_c( const StringStream_c& other );
    explicit StringStream_c( const Vector_c<unsigned char>& bytes );
    ~StringStream_c() override = default;

    // Capacity for n bytes beyond the current length.
    void Reserve( int n ) override;
    s64 GetCurrentPos() override { return m_position; }
    s64 GetLength() override { return m_bytes.Size(); }
    // The target is clamped to 0 .. length.
    s64 Seek( s64 offset, FileSeekMethod_e method ) override;
    // A negative position or count, or a length beyond 2^31 - 1, writes nothing.
    int Write( const void* data, int n, s64 pos ) override;
    int Write( const void* data, int n ) override;
    int Read( void* dst, int n, s64 pos ) override;
    int Read( void* dst, int n ) override;
    // Cuts the bytes after the position.
    virtual void Truncate();

    // Empties the bytes; the position stays.
    StringStream_c& Clear();
    // Copies all bytes into out.
    void Str( Vector_c<unsigned char>& out ) const { out = m_bytes; }

private:
    Vector_c<unsigned char> m_bytes; // the stream's bytes; its size is the length
    int m_position;                  // read position in bytes; may exceed the length after Clear
};

} // namespace kel
