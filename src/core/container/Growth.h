#pragma once
// Capacity arithmetic for growable containers, done in 64 bits so that it cannot overflow
// the 32-bit counts the containers keep.

#include "core/common/Types.h"

#include <algorithm>
#include <new>

namespace kel
{

// The capacity that holds needed slots: capacity (1 when empty) doubled until it does, at
// most largest. Throws std::bad_alloc, as a failed allocation does, when needed exceeds
// largest. Doubling a power of two up to a power-of-two largest stays a power of two.
inline s32 GrownCapacity( s64 capacity, s64 needed, s32 largest )
{
    if ( needed > largest )
        throw std::bad_alloc();
    capacity = std::max<s64>( capacity, 1 );
    while ( capacity < needed )
        capacity *= 2;
    return s32( std::min<s64>( capacity, largest ) );
}

// count + added as a count of at most largest; throws std::bad_alloc beyond it.
inline s32 AddedCount( s32 count, s64 added, s32 largest )
{
    const s64 sum = s64( count ) + added;
    if ( sum > largest )
        throw std::bad_alloc();
    return s32( sum );
}

} // namespace kel
