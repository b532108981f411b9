/*
 * Reads and writes a RAM-disk file's byte vector in place, without a buffer of its own. The Read
 * and Write that take a position do the copying; the sequential pair call them at m_position and
 * advance by the count returned. The constructor's AddStream is matched by one RemoveStream in
 * Close, which the destructor also runs.
 */
#include "core/file/RamFileStream.h"

#include "core/file/RamDiskFileEntry.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kel
{

RamFileStream_c::RamFileStream_c( RamDiskFileEntry_c* file, OpenMode_e mode )
    : m_file( file ), m_position( 0 )
{
    const bool writing = mode != kOpenRead;
    m_readable = !writing;
    m_writable = writing;
    file->AddStream( writing );
    // kOpenAppend and kOpenWrite both start at the end; for a file just created that is 0.
    if ( writing )
        m_position = file->GetBytes().Size();
}

RamFileStream_c::~RamFileStream_c()
{
    Close();
}

s64 RamFileStream_c::GetLength()
{
    return m_file ? m_file->GetBytes().Size() : 0;
}

s64 RamFileStream_c::Seek( s64 offset, FileSeekMethod_e method )
{
    s64 base = 0;
    if ( method == kSeekCurrent )
        base = m_position;
    else if ( method == kSeekEnd )
        base = GetLength();
    s64 target;
    // With length 10 and position 4, kSeekCurrent by 6 gives 10 and is taken; by 7 gives 11 and
    // the position stays 4.
    if ( !__builtin_add_overflow( base, offset, &target ) && target >= 0 && target <= GetLength() )
        m_position = target;
    return m_position;
}

const void* RamFileStream_c::GetReadableAddr( int& available )
{
    if ( !m_file )
    {
        available = 0;
        return nullptr;
    }
    available = int( GetLength() - m_position );
    return m_file->GetBytes().Begin() + m_position;
}

int RamFileStream_c::Read( void* dst, int n, s64 pos )
{
    const s64 length = GetLength();
    // A closed stream has length 0, so it returns here before the null m_file is used.
    if ( n <= 0 || pos < 0 || pos >= length )
        return 0;
    n = int( std::min<s64>( n, length - pos ) );
    std::memcpy( dst, m_file->GetBytes().Begin() + pos, size_t( n ) );
    return n;
}

int RamFileStream_c::Read( void* dst, int n )
{
    const int count = Read( dst, n, m_position );
    m_position += count;
    return count;
}

int RamFileStream_c::Write( const void* data, int n, s64 pos )
{
    // The last test keeps pos + n within s32 for the cast below. Close clears m_writable, so a
    // closed stream stops here too.
    if ( !m_writable || n <= 0 || pos < 0 || pos > INT_MAX - n )
        return 0;
    Vector_c<char>& bytes = m_file->GetBytes();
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
    const int count = Write( data, n, m_position );
    m_position += count;
    return count;
}

bool RamFileStream_c::Close()
{
    if ( !m_file )
        return false;
    // RemoveStream needs the flag that AddStream was given, so it runs before m_writable is
    // cleared.
    m_file->RemoveStream( m_writable );
    m_file = nullptr;
    m_readable = false;
    m_writable = false;
    return true;
}

} // namespace kel
