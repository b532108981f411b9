/*
 * Keeps a stream's bytes in one in-memory array whose size is the stream's length. The short forms
 * of Write and Read both go through the positional ones, but only the reading form uses and
 * advances m_position. Positions are held as int, so range checks come before the narrowing.
 */
#include "core/file/StringStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kel
{

StringStream_c::StringStream_c() : m_position( 0 )
{
    m_readable = m_writable = m_seekable = true;
}

StringStream_c::StringStream_c( const StringStream_c& other )
    : Stream_c(), m_bytes( other.m_bytes ), m_position( other.m_position )
{
    m_readable = other.m_readable;
    m_writable = other.m_writable;
    m_seekable = other.m_seekable;
}

StringStream_c::StringStream_c( const Vector_c<unsigned char>& bytes ) : m_bytes( bytes ), m_position( 0 )
{
    m_readable = m_writable = m_seekable = true;
}

void StringStream_c::Reserve( int n )
{
    // Subtracting from INT_MAX keeps the sum below from overflowing.
    if ( n > 0 && n <= INT_MAX - m_bytes.Size() )
        m_bytes.Reserve( m_bytes.Size() + n );
}

s64 StringStream_c::Seek( s64 offset, FileSeekMethod_e method )
{
    m_position = int( ClampedSeekTarget( offset, method, m_position, m_bytes.Size() ) );
    return m_position;
}

int StringStream_c::Write( const void* data, int n, s64 pos )
{
    if ( pos < 0 || n <= 0 || pos > INT_MAX - n )
        return 0;
    const int end = int( pos ) + n;
    // With 4 bytes held, 2 bytes at position 6 give end 8, leaving bytes 4 and 5 zero.
    if ( end > m_bytes.Size() )
        m_bytes.Resize( end ); // exact growth; a gap is value-initialised to zeros
    std::memcpy( m_bytes.Begin() + pos, data, size_t( n ) );
    return n;
}

int StringStream_c::Write( const void* data, int n )
{
    return Write( data, n, m_bytes.Size() );
}

int StringStream_c::Read( void* dst, int n, s64 pos )
{
    if ( pos < 0 || n <= 0 || pos >= m_bytes.Size() )
        return 0;
    // With 10 bytes held, asking for 8 at position 7 gives 3.
    n = int( std::min<s64>( n, m_bytes.Size() - pos ) );
    std::memcpy( dst, m_bytes.Begin() + pos, size_t( n ) );
    return n;
}

int StringStream_c::Read( void* dst, int n )
{
    const int count = Read( dst, n, m_position );
    m_position += count;
    return count;
}

void StringStream_c::Truncate()
{
    // After Clear the position can exceed the length; without this test Resize would grow the
    // buffer.
    if ( m_writable && m_position < m_bytes.Size() )
        m_bytes.Resize( m_position );
}

StringStream_c& StringStream_c::Clear()
{
    m_bytes.Clear();
    return *this;
}

} // namespace kel
