/*
 * Keeps a growing byte buffer in memory that is written at its end and read from a separate
 * position. Sequential writes append and leave m_Position alone, so data can be added while
 * earlier bytes are still being read. Seek, the sequential Read and Truncate work with that read
 * position, while the positional Read and Write leave it unchanged.
 */
#include "Core/File/StringStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kel
{

StringStream_c::StringStream_c() : m_Position( 0 )
{
    m_Readable = m_Writable = m_Seekable = true;
}

StringStream_c::StringStream_c( const StringStream_c& other )
    : Stream_c(), m_Bytes( other.m_Bytes ), m_Position( other.m_Position )
{
    // The base is default-constructed, so its access flags have to be copied by hand.
    m_Readable = other.m_Readable;
    m_Writable = other.m_Writable;
    m_Seekable = other.m_Seekable;
}

StringStream_c::StringStream_c( const Vector_c<unsigned char>& bytes ) : m_Bytes( bytes ), m_Position( 0 )
{
    m_Readable = m_Writable = m_Seekable = true;
}

void StringStream_c::Reserve( int n )
{
    // n counts bytes beyond the current size, not a total; a sum that would overflow an int is
    // ignored.
    if ( n > 0 && n <= INT_MAX - m_Bytes.Size() )
        m_Bytes.Reserve( m_Bytes.Size() + n );
}

s64 StringStream_c::Seek( s64 offset, FileSeekMethod_e method )
{
    m_Position = int( ClampedSeekTarget( offset, method, m_Position, m_Bytes.Size() ) );
    return m_Position;
}

int StringStream_c::Write( const void* data, int n, s64 pos )
{
    if ( pos < 0 || n <= 0 || pos > INT_MAX - n )
        return 0;
    const int end = int( pos ) + n;
    if ( end > m_Bytes.Size() )
        m_Bytes.Resize( end ); // exact growth; a gap is value-initialised to zeros
    std::memcpy( m_Bytes.Begin() + pos, data, size_t( n ) );
    return n;
}

int StringStream_c::Write( const void* data, int n )
{
    return Write( data, n, m_Bytes.Size() );
}

int StringStream_c::Read( void* dst, int n, s64 pos )
{
    if ( pos < 0 || n <= 0 || pos >= m_Bytes.Size() )
        return 0;
    // With 10 bytes held, reading 8 at position 6 gives 4.
    n = int( std::min<s64>( n, m_Bytes.Size() - pos ) );
    std::memcpy( dst, m_Bytes.Begin() + pos, size_t( n ) );
    return n;
}

int StringStream_c::Read( void* dst, int n )
{
    const int count = Read( dst, n, m_Position );
    m_Position += count;
    return count;
}

void StringStream_c::Truncate()
{
    // Cuts at the read position, so everything not yet read is dropped.
    if ( m_Writable && m_Position < m_Bytes.Size() )
        m_Bytes.Resize( m_Position );
}

StringStream_c& StringStream_c::Clear()
{
    m_Bytes.Clear();
    return *this;
}

} // namespace kel
