/*
 * Checks the capacity arithmetic for growing containers, mostly at the edge of s32. GrownCapacity
 * doubles until the need fits and clamps to a given largest value, while AddedCount sums two
 * counts under the same kind of limit. Both throw std::bad_alloc when the limit is passed.
 */
#include "core/container/Growth.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kel;

namespace
{
constexpr s64 kBillion = s64( 1 ) << 30;
constexpr s32 kPowerLimit = s32( 1 ) << 30; // the largest power of two in an s32
} // namespace

TEST( Growth, DoublesUntilItHoldsTheNeedClampedToTheLargest )
{
    struct Case
    {
        s64 capacity, needed;
        s32 largest, expected;
    };
    // From 3, a need of 100 goes 6, 12, 24, 48, 96, 192. Doubling 2^30 - 1 gives INT_MAX - 1,
    // which still fits, but doubling 2^30 would overflow an s32, so the result is clamped to
    // INT_MAX.
    const Case cases[] = {
        { 0, 1, INT_MAX, 1 },
        { 1, 2, INT_MAX, 2 },
        { 64, 65, INT_MAX, 128 },
        { 3, 100, INT_MAX, 192 },
        { kBillion - 1, kBillion, INT_MAX, INT_MAX - 1 },
        { kBillion, kBillion + 1, INT_MAX, INT_MAX },
        { kBillion + 1, kBillion + 2, INT_MAX, INT_MAX },
        { INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX },
        { 0, INT_MAX, INT_MAX, INT_MAX },
        { kBillion / 2, kBillion / 2 + 1, kPowerLimit, kPowerLimit },
        { 64, kPowerLimit, kPowerLimit, kPowerLimit },
    };
    for ( const Case& c : cases )
        EXPECT_EQ( GrownCapacity( c.capacity, c.needed, c.largest ), c.expected )
            << "capacity " << c.capacity << ", needed " << c.needed << ", largest " << c.largest;
}

TEST( Growth, FailsLikeAnAllocationPastTheLargest )
{
    EXPECT_THROW( GrownCapacity( INT_MAX, s64( INT_MAX ) + 1, INT_MAX ), std::bad_alloc );
    EXPECT_THROW( GrownCapacity( kPowerLimit, kBillion + 1, kPowerLimit ), std::bad_alloc );
    EXPECT_THROW( GrownCapacity( 0, 5, 4 ), std::bad_alloc );

    EXPECT_EQ( AddedCount( 3, 4, INT_MAX ), 7 );
    EXPECT_EQ( AddedCount( INT_MAX - 1, 1, INT_MAX ), INT_MAX );
    EXPECT_THROW( AddedCount( INT_MAX, 1, INT_MAX ), std::bad_alloc );
    EXPECT_THROW( AddedCount( 1, s64( INT_MAX ), INT_MAX ), std::bad_alloc );
    // 2^40 cut down to 32 bits would be 0 and pass, so the added count has to stay an s64 until it
    // is checked.
    EXPECT_THROW( AddedCount( 0, s64( 1 ) << 40, INT_MAX ), std::bad_alloc );
}
