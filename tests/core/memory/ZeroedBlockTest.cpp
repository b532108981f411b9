// A zeroed block: every byte starts at zero, small or large, and a block of no bytes still has an
// address to hand out.

#include "core/memory/ZeroedBlock.h"

#include <gtest/gtest.h>

namespace
{

TEST( ZeroedBlock, EveryByteStartsAtZeroAndAnEmptyBlockHasAnAddress )
{
    for ( const size_t bytes : { size_t( 0 ), size_t( 1 ), size_t( 4096 ), size_t( 8 ) << 20 } )
    {
        kel::ZeroedBlock_c block( bytes );
        ASSERT_NE( block.Begin(), nullptr ) << bytes;
        size_t nonZero = 0;
        for ( size_t i = 0; i < bytes; ++i )
            nonZero += block.Begin()[i] != 0 ? 1 : 0;
        EXPECT_EQ( nonZero, 0u ) << bytes;
    }
    EXPECT_EQ( kel::ZeroedBlock_c().Begin(), nullptr );
}

} // namespace
