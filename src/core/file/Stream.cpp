/*
 * Gives streams their fallback answers for memory access and file times, clamps seek targets, and
 * builds two transfer loops on the virtual Read and Write.
 */
#include "core/file/Stream.h"

#include <algorithm>
#include <climits>

namespace kel
{

// A pure virtual destructor still needs a body, because every derived destructor calls it.
Stream_c::~Stream_c() = default;

void* Stream_c::GetWritableAddr( int& available )
{
    available = 0;
    return nullptr;
}

const void* Stream_c::GetReadableAddr( int& available )
{
    available = 0;
    return nullptr;
}

bool Stream_c::GetFileTime( u64& creation, u64& access, u64& modification )
{
    creation = access = modification = 0;
    return false;
}

s64 ClampedSeekTarget( s64 offset, FileSeekMethod_e method, s64 position, s64 length )
{
    s64 base = 0;
    if ( method == kSeekCurrent )
        base = position;
    else if ( method == kSeekEnd )
        base = length;
    // Saturate so a huge offset clamps instead of wrapping.
    s64 target;
    // From position 10 the largest s64 offset overflows, and the target becomes length.
    if ( __builtin_add_overflow( base, offset, &target ) )
        target = offset < 0 ? 0 : length;
    return std::clamp<s64>( target, 0, length );
}

bool Stream_c::ReadExactly( void* dst, s64 n )
{
    unsigned char* bytes = static_cast<unsigned char*>( dst );
    while ( n > 0 )
    {
        const int count = Read( bytes, int( std::min<s64>( n, INT_MAX ) ) );
        // Zero or a negative count ends the loop; bytes that arrived earlier stay in dst and the
        // position has moved past them.
        if ( count <= 0 )
            return false;
        bytes += count;
        n -= count;
    }
    return true;
}

s64 Stream_c::Copy( Stream_c& src, Stream_c& dst, s64 count )
{
    char buffer[1024];
    s64 total = 0;
    while ( count > 0 )
    {
        const int chunk = int( std::min<s64>( count, sizeof( buffer ) ) );
        const int readCount = std::max( src.Read( buffer, chunk ), 0 );
        const int writeCount = std::max( dst.Write( buffer, readCount ), 0 );
        total += writeCount;
        // A count of 2500 runs as 1024, 1024 and 452; a short read is still written out before the
        // loop stops here.
        if ( readCount < chunk || writeCount < readCount )
            break;
        count -= writeCount;
    }
    return total;
}

} // namespace kel
