/*
 * Reads a memory block either by copying or by handing out the address of its unread rest. Both
 * the sequential Read and Seek keep the position within the block, which the address arithmetic
 * relies on.
 */
#include "core/file/MemStream.h"

#include <algorithm>
#include <cstring>

namespace kel
{

MemStream_c::MemStream_c( const void* data, int length, bool owns )
    : m_data( static_cast<const unsigned char*>( data ) ), m_position( 0 ),
      m_length( data ? std::max( length, 0 ) : 0 ), m_owns( owns )
{
    m_readable = data != nullptr;
    m_seekable = data != nullptr;
}

MemStream_c::~MemStream_c()
{
    if ( m_owns )
        delete[] m_data;
}

s64 MemStream_c::Seek( s64 offset, FileSeekMethod_e method )
{
    m_position = int( ClampedSeekTarget( offset, method, m_position, m_length ) );
    return m_position;
}

const void* MemStream_c::GetReadableAddr( int& available )
{
    if ( !m_readable )
    {
        available = 0;
        return nullptr;
    }
    // The position does not move; a caller that uses these bytes must Seek past them itself.
    available = m_length - m_position;
    return m_data + m_position;
}

int MemStream_c::Read( void* dst, int n, s64 pos )
{
    if ( pos < 0 || n <= 0 || pos >= m_length )
        return 0;
    // Asking 100 bytes with 30 left copies 30.
    n = int( std::min<s64>( n, m_length - pos ) );
    std::memcpy( dst, m_data + pos, size_t( n ) );
    return n;
}

int MemStream_c::Read( void* dst, int n )
{
    const int count = Read( dst, n, m_position );
    m_position += count;
    return count;
}

} // namespace kel
