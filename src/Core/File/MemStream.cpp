/*
 * Read-only stream over a block of memory, which it frees at the end only when told it owns it.
 * The sequential read goes through the positional one and then advances by the count returned.
 */
#include "Core/File/MemStream.h"

#include <algorithm>
#include <cstring>

namespace kel
{

MemStream_c::MemStream_c( const void* data, int length, bool owns )
    : m_Data( static_cast<const unsigned char*>( data ) ), m_Position( 0 ),
      m_Length( data ? std::max( length, 0 ) : 0 ), m_Owns( owns )
{
    m_Readable = data != nullptr;
    m_Seekable = data != nullptr;
}

MemStream_c::~MemStream_c()
{
    // An owned block must come from new[] of unsigned char.
    if ( m_Owns )
        delete[] m_Data;
}

s64 MemStream_c::Seek( s64 offset, FileSeekMethod_e method )
{
    m_Position = int( ClampedSeekTarget( offset, method, m_Position, m_Length ) );
    return m_Position;
}

const void* MemStream_c::GetReadableAddr( int& available )
{
    if ( !m_Readable )
    {
        available = 0;
        return nullptr;
    }
    available = m_Length - m_Position;
    return m_Data + m_Position;
}

int MemStream_c::Read( void* dst, int n, s64 pos )
{
    // Leaves m_Position alone. Of 10 bytes, a read of 8 at position 6 returns 4.
    if ( pos < 0 || n <= 0 || pos >= m_Length )
        return 0;
    n = int( std::min<s64>( n, m_Length - pos ) );
    std::memcpy( dst, m_Data + pos, size_t( n ) );
    return n;
}

int MemStream_c::Read( void* dst, int n )
{
    const int count = Read( dst, n, m_Position );
    m_Position += count;
    return count;
}

} // namespace kel
