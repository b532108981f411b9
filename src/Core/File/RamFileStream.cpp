/*
 * Reads or writes the byte vector of a RAM disk entry directly, without a buffer of its own. The
 * constructor counts the stream on the entry and Close takes that count back, so the two must stay
 * paired. The sequential Read and Write call the positional ones at m_Position and advance by the
 * count returned. After Close the length is 0 and writing is off, so reads and writes return 0
 * before touching the null entry.
 */
#include "Core/File/RamFileStream.h"

#include "Core/File/RamDiskFileEntry.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kel
{

RamFileStream_c::RamFileStream_c( RamDiskFileEntry_c* file, OpenMode_e mode )
    : m_File( file ), m_Position( 0 )
{
    const bool writing = mode != kOpenRead;
    m_Readable = !writing;
    m_Writable = writing;
    file->AddStream( writing );
    // A writing stream starts behind the bytes already there, so its first sequential write
    // appends.
    if ( writing )
        m_Position = file->GetBytes().Size();
}

RamFileStream_c::~RamFileStream_c()
{
    Close();
}

s64 RamFileStream_c::GetLength()
{
    return m_File ? m_File->GetBytes().Size() : 0;
}

s64 RamFileStream_c::Seek( s64 offset, FileSeekMethod_e method )
{
    s64 base = 0;
    if ( method == kSeekCurrent )
        base = m_Position;
    else if ( method == kSeekEnd )
        base = GetLength();
    s64 target;
    // A target outside 0 .. length, or one that overflows, leaves the position where it was
    // instead of being clamped: at 4 of 10 bytes, seeking +7 from the current position stays at 4.
    if ( !__builtin_add_overflow( base, offset, &target ) && target >= 0 && target <= GetLength() )
        m_Position = target;
    return m_Position;
}

const void* RamFileStream_c::GetReadableAddr( int& available )
{
    if ( !m_File )
    {
        available = 0;
        return nullptr;
    }
    available = int( GetLength() - m_Position );
    return m_File->GetBytes().Begin() + m_Position;
}

int RamFileStream_c::Read( void* dst, int n, s64 pos )
{
    const s64 length = GetLength();
    if ( n <= 0 || pos < 0 || pos >= length )
        return 0;
    n = int( std::min<s64>( n, length - pos ) );
    std::memcpy( dst, m_File->GetBytes().Begin() + pos, size_t( n ) );
    return n;
}

int RamFileStream_c::Read( void* dst, int n )
{
    const int count = Read( dst, n, m_Position );
    m_Position += count;
    return count;
}

int RamFileStream_c::Write( const void* data, int n, s64 pos )
{
    // The last test keeps pos + n within an int, so the narrowing below loses nothing.
    if ( !m_Writable || n <= 0 || pos < 0 || pos > INT_MAX - n )
        return 0;
    Vector_c<char>& bytes = m_File->GetBytes();
    const s32 end = s32( pos + n );
    if ( end > bytes.Size() )
    {
        // Capacity doubles so that a file written in small pieces is not copied per piece.
        if ( end > bytes.Capacity() )
            bytes.Reserve(
                s32( std::min<s64>( std::max<s64>( end, s64( bytes.Capacity() ) * 2 ), INT_MAX ) ) );
        bytes.Resize( end );
    }
    std::memcpy( bytes.Begin() + pos, data, size_t( n ) );
    return n;
}

int RamFileStream_c::Write( const void* data, int n )
{
    const int count = Write( data, n, m_Position );
    m_Position += count;
    return count;
}

bool RamFileStream_c::Close()
{
    if ( !m_File )
        return false;
    // The count to lower is chosen by m_Writable, so this must come before the flags are cleared.
    m_File->RemoveStream( m_Writable );
    m_File = nullptr;
    m_Readable = false;
    m_Writable = false;
    return true;
}

} // namespace kel
