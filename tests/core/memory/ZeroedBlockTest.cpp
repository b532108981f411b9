// A zeroed block: every byte starts at zero, small or large (mapped), a block of no bytes still has
// an address to hand out, and a move hands the bytes over.

#include "core/memory/ZeroedBlock.h"

#include <gtest/gtest.h>

#include <utility>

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

TEST( ZeroedBlock, AMoveHandsTheBytesOver )
{
    for ( const size_t bytes : { size_t( 16 ), size_t( 1 ) << 20 } )
    {
        kel::ZeroedBlock_c block( bytes );
        block.Begin()[bytes - 1] = 7;
        kel::ZeroedBlock_c other;
        other = std::move( block );
        EXPECT_EQ( block.Begin(), nullptr ) << bytes;
        EXPECT_EQ( other.Begin()[bytes - 1], 7 ) << bytes;
        kel::ZeroedBlock_c moved( std::move( other ) );
        EXPECT_EQ( other.Begin(), nullptr ) << bytes;
        EXPECT_EQ( moved.Begin()[bytes - 1], 7 ) << bytes;
    }
}

} // namespace
