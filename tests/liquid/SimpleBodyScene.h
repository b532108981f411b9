#pragma once
// A liquid with the collision-record pool ready, for the tests of the one-particle bodies: steps,
// touching materials that report their pairs, and temperatures that tell the materials apart.

#include "LiquidManagerFixture.h"
#include "liquid/LiquidCollisionPool.h"
#include "liquid/TrivialBullet.h"
#include "liquid/TrivialParticleAbsorber.h"
#include "liquid/TrivialParticleEmitter.h"

#include <gtest/gtest.h>

namespace liquidtest
{

constexpr float STEP_DT = 1.0f / 120.0f;

// Exact equality of two vectors, for EXPECT_TRUE.
inline ::testing::AssertionResult Same( math::v2 actual, math::v2 expected )
{
    if ( actual.x == expected.x && actual.y == expected.y )
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", " << expected.y << ")";
}

struct SimpleBodyScene : LiquidManagerFixture
{
    explicit SimpleBodyScene( int capacity = 64 ) : LiquidManagerFixture( capacity, 4, 4 )
    {
        s_globals.init();
        for ( int t = 0; t < TFP_TYPE_COUNT; ++t )
        {
            g_tfp_database[t].word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
            g_tfp_database[t].word[MaterialRecord::INITIAL_TEMPERATURE].f = 30.0f + float( t );
        }
        g_tfp_misc_param[TFP_WATER_VAPORIZE_TEMP].f = 1000.0f;
        g_tfp_misc_param[TFP_WATER_FREEZE_TEMP].f = -1000.0f;
    }

    void steps( int n )
    {
        for ( int i = 0; i < n; ++i )
            manager->step( STEP_DT );
    }

    // Particles of materials a and b touch within 2 x radius and report their pairs.
    static void Touching( int a, int b, float radius = 4.0f )
    {
        SetRadius( a, radius );
        SetRadius( b, radius );
        SetReport( a, b, 1 );
        SetReport( b, a, 1 );
    }

    // Particles in use: appended ones included, the slots the last compaction freed left out.
    int inUse() const { return manager->count() - manager->removedCount(); }

    // Fills the particle array up to its capacity.
    void fill()
    {
        while ( manager->count() < manager->capacity() )
            add( TFP_WATER, { 150.0f, 150.0f } );
    }
};

} // namespace liquidtest
