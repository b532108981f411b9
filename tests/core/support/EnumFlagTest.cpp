/*
 * Checks that flags made from enum values change one bit without disturbing the others; set can be
 * chained, so 4 and 0x40 give 0x44.
 */
#include "core/support/EnumFlag.h"

#include <gtest/gtest.h>

namespace
{

enum class AllocBits : uint32_t
{
    kColourTarget = 4,
    kNoDepth = 0x40,
};
using Flags = common::EnumFlag<AllocBits>;

TEST( EnumFlag, SetsClearsAndCombinesMasks )
{
    Flags flags;
    EXPECT_EQ( flags.bits(), 0u );
    EXPECT_FALSE( flags.has( AllocBits::kColourTarget ) );

    flags.set( AllocBits::kColourTarget ).set( AllocBits::kNoDepth );
    EXPECT_EQ( flags.bits(), 0x44u );
    EXPECT_TRUE( flags.has( AllocBits::kNoDepth ) );

    flags.clear( AllocBits::kColourTarget );
    EXPECT_EQ( flags, Flags( AllocBits::kNoDepth ) );
    EXPECT_EQ( ( Flags( AllocBits::kColourTarget ) | AllocBits::kNoDepth ).bits(), 0x44u );
    // FromBits takes a raw mask, including bits that no enumerator names.
    EXPECT_TRUE( Flags::FromBits( 0xffffffffu ).has( AllocBits::kNoDepth ) );
}

} // namespace
