// The Mersenne Twister against its published reference outputs, and the bounded draws.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>

#include "script/libs/gmRandom.h"

// The reference implementation's test vector: seeding from the key {0x123, 0x234, 0x345, 0x456}
// gives 1067595299, 955945823, 477289528, 4107218783, 4228976476 (31-bit outputs: shifted by one).
TEST( gmRandom, ReferenceOutputsFromAKey )
{
    unsigned long key[] = { 0x123, 0x234, 0x345, 0x456 };
    gm_init_by_array( key, 4 );
    const unsigned int reference[] = { 1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u };
    for ( unsigned int value : reference )
    {
        EXPECT_EQ( GetRand(), int( value >> 1 ) );
    }
}

// Seeding from one word matches the standard library's MT19937, across several regenerations.
TEST( gmRandom, ReferenceOutputsFromOneWord )
{
    for ( unsigned long seed : { 5489ul, 0ul, 54894172ul, 0xfffffffful } )
    {
        gm_init_genrand( seed );
        std::mt19937 reference( static_cast<std::mt19937::result_type>( seed ) );
        for ( int draw = 0; draw < 2000; ++draw )
        {
            ASSERT_EQ( GetRand(), int( reference() >> 1 ) ) << seed << " draw " << draw;
        }
    }
}

// A generator that was never seeded seeds itself with 54894172. The check runs in a fresh
// process, since every test shares the generator.
TEST( gmRandomDeathTest, UnseededFirstDraw )
{
    GTEST_FLAG_SET( death_test_style, "threadsafe" );
    EXPECT_EXIT(
        {
            int first = GetRand();
            gm_init_genrand( 54894172ul );
            std::exit( first == GetRand() ? 0 : 1 );
        },
        testing::ExitedWithCode( 0 ), "" );
}

TEST( gmRandom, BoundedDraws )
{
    gm_init_genrand( 7 );
    EXPECT_EQ( gmGetRandomIntRange( 0 ), 0 );
    EXPECT_EQ( gmGetRandomIntBounds( 4, 4 ), 4 );
    for ( int draw = 0; draw < 1000; ++draw )
    {
        int range = gmGetRandomIntRange( -6 );
        EXPECT_TRUE( range >= 0 && range < 6 );
        int bounded = gmGetRandomIntBounds( 20, 10 ); // [lo, lo + (lo - hi))
        EXPECT_TRUE( bounded >= 20 && bounded < 30 );
        int wide = gmRandomInt( INT_MAX - 1, INT_MIN ); // wraps in 32 bits, no overflow fault
        (void)wide;
        float value = gmRandomFloat( 5.0f, -5.0f );
        EXPECT_TRUE( value >= -5.0f && value < 5.0f );
        float tiny = gmRandomFloat( 1.0f, 1.0000001f );
        EXPECT_TRUE( tiny >= 1.0f && tiny < 1.0000001f );
    }
    EXPECT_EQ( gmRandomFloat( 3.0f, 3.0f ), 3.0f );
    EXPECT_EQ( gmRandomFloat( 3.0f, NAN ), 3.0f );
}
