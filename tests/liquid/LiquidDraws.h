#pragma once
// Chosen random draws for the liquid's tests: a sequence whose next draws r = Uniform01(raw) fall
// in given ranges, found by trying start counters in turn, so production code needs no hooks.

#include "core/maths/Rand1.h"
#include "liquid/LiquidEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace liquidtest
{

// An open interval a draw r = Uniform01(raw) must lie in.
struct DrawRange
{
    float lo;
    float hi;
};

constexpr DrawRange kAny{ -1.0f, 2.0f };

inline DrawRange Below( float p )
{
    return { -1.0f, p };
}

inline DrawRange AtLeast( float p )
{
    return { std::nextafter( p, -1.0f ), 2.0f };
}

inline math::Rand1Sequence SequenceWithDraws( const std::vector<DrawRange>& ranges )
{
    for ( kel::u32 start = 0; start < 10000000u; ++start )
    {
        math::Rand1Sequence probe( start );
        bool fits = true;
        for ( const DrawRange& range : ranges )
        {
            const float r = fluidtest::Uniform01( probe.next() );
            fits = fits && range.lo < r && r < range.hi;
        }
        if ( fits )
        {
            return math::Rand1Sequence( start );
        }
    }
    ADD_FAILURE() << "no start counter gives the wanted draws";
    return math::Rand1Sequence( 0 );
}

} // namespace liquidtest
