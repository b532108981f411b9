/*
 * Presents a window of m_Size bytes, starting at m_Offset inside another stream, as a readable,
 * seekable stream of its own. Positions count from the window's start, and both reads stop at its
 * end.
 */
#include "Core/File/PackFileStream.h"

#include <algorithm>

namespace kel
{

PackFileStream_c::PackFileStream_c( Stream_c* data, s64 size, s64 offset )
    : m_Data( data ), m_Size( size ), m_Position( 0 ), m_Offset( offset )
{
    m_Readable = true;
    m_Seekable = true;
}

s64 PackFileStream_c::Seek( s64 offset, FileSeekMethod_e method )
{
    m_Position = ClampedSeekTarget( offset, method, m_Position, m_Size );
    return m_Position;
}

int PackFileStream_c::Read( void* dst, int n, s64 pos )
{
    if ( pos < 0 || n <= 0 || pos >= m_Size )
        return 0;
    // With m_Size 100, asking for 20 bytes at 90 reads 10.
    n = int( std::min<s64>( n, m_Size - pos ) );
    // A negative result becomes 0, so the sequential Read never moves m_Position backwards.
    return std::max( m_Data->Read( dst, n, m_Offset + pos ), 0 );
}

int PackFileStream_c::Read( void* dst, int n )
{
    const int count = Read( dst, n, m_Position );
    m_Position += count;
    return count;
}

} // namespace kel
