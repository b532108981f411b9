#include "core/maths/Rand1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

namespace
{
// The sequence value for a counter, written out independently of the library.
float ReferenceValue( uint32_t counter )
{
    uint32_t a = counter ^ ( counter << 13 );
    uint32_t n = ( a * ( a * a * 15731u + 789221u ) + 1376312589u ) & 0x7fffffffu;
    return 1.0f - float( n ) / 1073741824.0f;
}
} // namespace

// Two threads drawing at once share the sequence out between them: together they get
// exactly its first values, none twice and none lost. Relies on being the only test of
// the process to draw, which holds when CTest runs each test on its own.
TEST( Rand1, TwoThreadsShareOneSequence )
{
    constexpr int kDrawsPerThread = 20000;
    std::vector<float> drawn[2];
    std::latch start( 2 );
    auto draw = [&]( std::vector<float>& out )
    {
        out.reserve( kDrawsPerThread );
        start.arrive_and_wait();
        for ( int i = 0; i < kDrawsPerThread; ++i )
            out.push_back( math::Rand1() );
    };
    std::thread first( draw, std::ref( drawn[0] ) );
    std::thread second( draw, std::ref( drawn[1] ) );
    first.join();
    second.join();

    std::vector<float> all = drawn[0];
    all.insert( all.end(), drawn[1].begin(), drawn[1].end() );
    std::vector<float> expected;
    for ( uint32_t counter = 1; counter <= 2 * kDrawsPerThread; ++counter )
        expected.push_back( ReferenceValue( counter ) );
    std::sort( all.begin(), all.end() );
    std::sort( expected.begin(), expected.end() );
    EXPECT_EQ( all, expected );
}
