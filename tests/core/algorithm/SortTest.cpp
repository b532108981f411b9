/*
 * Checks the in-place Sort against std::sort on many sizes and shapes, and against a fixed list of
 * names. The caller passes a pointer range, a less-than test and a cut-off, which must not affect
 * the result.
 */
#include "core/algorithm/Sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

using namespace kel;

namespace
{
bool Ascending( int a, int b )
{
    return a < b;
}
} // namespace

// Sizes around the cut-off, with inputs that are random, sorted, reversed and all equal.
TEST( Sort, MatchesStandardSortForEveryShape )
{
    // The fixed seed makes a failure repeatable.
    std::mt19937 random( 12345 );
    for ( int count : { 0, 1, 2, 3, 19, 20, 21, 22, 100, 1000 } )
    {
        for ( int shape = 0; shape < 4; ++shape )
        {
            std::vector<int> items( static_cast<size_t>( count ) );
            // The random shape draws from 0 to 49 only, so the larger counts hold many duplicates.
            for ( int i = 0; i < count; ++i )
                items[size_t( i )] = shape == 0 ? int( random() % 50 ) : shape == 1 ? i : shape == 2 ? -i : 7;
            std::vector<int> expected = items;
            std::sort( expected.begin(), expected.end() );
            for ( s32 cutOff : { 20, 1 } )
            {
                // A fresh copy for each cut-off, or the second run would get sorted input.
                std::vector<int> sorted = items;
                Sort( sorted.data(), sorted.data() + sorted.size(), Ascending, cutOff );
                EXPECT_EQ( sorted, expected )
                    << "count " << count << " shape " << shape << " cut-off " << cutOff;
            }
        }
    }
}

// No two names are equal when case is ignored, so just one order is right and stability plays no
// part. "audio" comes before "AUDIO2" as its prefix.
TEST( Sort, CaseInsensitiveNames )
{
    std::vector<std::string> names = { "Render", "audio", "Input", "engine", "AUDIO2", "physics" };
    Sort(
        names.data(), names.data() + names.size(),
        []( const std::string& a, const std::string& b ) { return strcasecmp( a.c_str(), b.c_str() ) < 0; },
        20 );
    const std::vector<std::string> expected = { "audio", "AUDIO2", "engine", "Input", "physics", "Render" };
    EXPECT_EQ( names, expected );
}
