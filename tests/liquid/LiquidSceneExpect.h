#pragma once
// Expectations over two pair-tested liquid scenes.

#include "LiquidScene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace liquidtest
{

// The same pair lists in every cell and the same accumulators, bit for bit, and at least
// minimumReported pairs.
inline void ExpectSameResults( const LiquidScene& want, const LiquidScene& got, size_t minimumReported = 0 )
{
    size_t reported = 0;
    for ( int cell = 0; cell < want.grid.cellTotal(); ++cell )
    {
        const int count = want.grid.pairCount( cell );
        ASSERT_EQ( got.grid.pairCount( cell ), count ) << cell;
        EXPECT_EQ( std::memcmp( want.grid.pairList( cell ), got.grid.pairList( cell ),
                                size_t( count ) * sizeof( LiquidPair ) ),
                   0 )
            << cell;
        reported += size_t( count );
    }
    EXPECT_GE( reported, minimumReported );
    for ( size_t c = 0; c < want.classSums.size(); ++c )
    {
        EXPECT_EQ( std::memcmp( want.classSums[c].data(), got.classSums[c].data(),
                                want.classSums[c].size() * sizeof( TrivialFluidMergeInfo ) ),
                   0 )
            << "class " << c;
    }
}

} // namespace liquidtest
