/*
 * Implements a read-only view and a growable buffer over one set of position rules. Both classes
 * pass their own position, size and status to the shared seek and read helpers, so bounds and
 * short reads behave alike. Write is where they differ: the view refuses it, while the buffer
 * overwrites or extends at the position.
 */
#include "script/gmStreamBuffer.h"

#include <cstring>

namespace
{

// Shared Seek rule: positions from 0 to the size (inclusive) are accepted.
int SeekWithin( int& a_position, int a_size, int a_target )
{
    // The size itself is a valid target, so a writer can seek back, patch, then return to the end
    // and append.
    if ( a_target < 0 || a_target > a_size )
    {
        return -1;
    }
    int previous = a_position;
    a_position = a_target;
    return previous;
}

int ReadWithin( const unsigned char* a_block, int a_size, int& a_position, int& a_status, void* a_destination,
                int a_count )
{
    if ( a_count < 0 )
    {
        a_count = 0;
    }
    int available = a_size - a_position;
    int count = a_count < available ? a_count : available;
    // Skipping empty copies keeps memcpy away from the null block of an unopened stream.
    if ( count > 0 )
    {
        std::memcpy( a_destination, a_block + a_position, count );
        a_position += count;
    }
    // With size 10 and position 8, asking for 4 copies 2, latches the bit and returns 2.
    if ( count < a_count )
    {
        a_status |= gmStream::STATUS_SHORT_READ;
    }
    return count;
}

} // namespace

// [SECTION] gmStreamBufferStatic

void gmStreamBufferStatic::Open( const void* a_block, int a_size )
{
    m_block = static_cast<const unsigned char*>( a_block );
    m_size = a_size < 0 ? 0 : a_size;
    // Status bits latched on the previous block survive; only the position restarts.
    m_position = 0;
}

int gmStreamBufferStatic::Seek( int a_position )
{
    return SeekWithin( m_position, m_size, a_position );
}

int gmStreamBufferStatic::Read( void* a_destination, int a_count )
{
    return ReadWithin( m_block, m_size, m_position, m_status, a_destination, a_count );
}

int gmStreamBufferStatic::Write( const void*, int )
{
    m_status |= STATUS_WRITE_FAILED;
    return 0;
}

// [SECTION] gmStreamBufferDynamic

int gmStreamBufferDynamic::Seek( int a_position )
{
    return SeekWithin( m_position, m_size, a_position );
}

int gmStreamBufferDynamic::Read( void* a_destination, int a_count )
{
    return ReadWithin( m_buffer.GetData(), m_size, m_position, m_status, a_destination, a_count );
}

int gmStreamBufferDynamic::Write( const void* a_source, int a_count )
{
    if ( a_count <= 0 )
    {
        return 0;
    }
    // Subtracting avoids the int overflow that adding first could cause.
    if ( a_count > 0x7fffffff - m_position )
    {
        m_status |= STATUS_WRITE_FAILED;
        return 0;
    }
    int end = m_position + a_count;
    if ( end > m_buffer.Capacity() )
    {
        // Smallest power of two above the needed size, at least 4.
        long long capacity = 4;
        // An end of 5 gives 8, and an end of 8 gives 16. The 64-bit type lets doubling pass the
        // int range before the clamp.
        while ( capacity <= end )
        {
            capacity <<= 1;
        }
        m_buffer.Reserve( capacity > 0x7fffffff ? 0x7fffffff : int( capacity ) );
    }
    std::memcpy( m_buffer.GetData() + m_position, a_source, a_count );
    m_position = end;
    // Overwriting earlier bytes leaves the size alone.
    if ( end > m_size )
    {
        m_size = end;
    }
    return a_count;
}

void gmStreamBufferDynamic::Reset()
{
    m_position = 0;
    m_size = 0;
}

void gmStreamBufferDynamic::ResetAndFreeMemory()
{
    m_buffer.ResetAndFreeMemory();
    Reset();
}
