/*
 * Maps positions within an entry to positions in the pack's data stream by adding the entry's
 * offset. The sequential Read goes through the positional one, so both share its limits.
 */
#include "core/file/PackFileStream.h"

#include <algorithm>

namespace kel
{

PackFileStream_c::PackFileStream_c( Stream_c* data, s64 size, s64 offset )
    : m_data( data ), m_size( size ), m_position( 0 ), m_offset( offset )
{
    m_readable = true;
    m_seekable = true;
}

s64 PackFileStream_c::Seek( s64 offset, FileSeekMethod_e method )
{
    m_position = ClampedSeekTarget( offset, method, m_position, m_size );
    return m_position;
}

int PackFileStream_c::Read( void* dst, int n, s64 pos )
{
    if ( pos < 0 || n <= 0 || pos >= m_size )
        return 0;
    // In a 100-byte entry, a read of 30 at 90 is cut to 10 and stays out of the bytes that follow
    // the entry.
    n = int( std::min<s64>( n, m_size - pos ) );
    // An error count of -1 becomes 0, otherwise the sequential Read would step m_position
    // backwards.
    return std::max( m_data->Read( dst, n, m_offset + pos ), 0 );
}

int PackFileStream_c::Read( void* dst, int n )
{
    const int count = Read( dst, n, m_position );
    m_position += count;
    return count;
}

} // namespace kel
