// The liquid's pair test and merge: each touching pair is handled once in the cell at the lowest
// corner of the overlap, the contact rule at its edges, the caps, the scalar and four-lane tests
// agreeing bit for bit, and the merge formulas.

#include "LiquidScene.h"
#include "LiquidSceneExpect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{

using namespace liquidtest;

// Materials 1 and 2 of radius 3 that push, exchange heat and report each other.
class LiquidPairTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        for ( int a : { 1, 2 } )
        {
            SetRadius( a, 3.0f );
            for ( int b : { 1, 2 } )
            {
                SetMatrix( MaterialRecord::MASS_FACTOR, a, b, a == 1 ? 1.0f : 0.5f );
                SetMatrix( MaterialRecord::HEAT_FACTOR, a, b, 0.25f );
                SetReport( a, b, 1 );
            }
        }
    }

    bool vectorised() const { return GetParam(); }

    MaterialTableGuard m_table;
};

TEST_P( LiquidPairTest, APairAcrossCellBordersIsHandledAndReportedOnce )
{
    // Both particles reach the four cells around (56, 56); the second also spans a third column.
    LiquidScene scene( 4, 4 );
    const int v = scene.add( 1, { 55.0f, 55.0f }, 0.0f, 10.0f );
    const int m = scene.add( 2, { 59.0f, 57.0f }, 50.0f, 90.0f );
    scene.build();
    ASSERT_EQ( scene.gridInfo[size_t( m )].maxX, 2 );
    scene.runAll( vectorised() );

    const std::vector<LiquidPair> pairs = scene.reported();
    ASSERT_EQ( pairs.size(), 1u );
    EXPECT_EQ( pairs[0].first, v );
    EXPECT_EQ( pairs[0].second, m );
    EXPECT_EQ( scene.grid.pairCount( 0 ), 1 );

    const TrivialFluidMergeInfo av = scene.sum( v );
    const TrivialFluidMergeInfo am = scene.sum( m );
    EXPECT_FLOAT_EQ( av.heatWeight, 0.25f );
    EXPECT_FLOAT_EQ( av.heatSum, 90.0f * 0.25f );
    EXPECT_FLOAT_EQ( am.heatSum, 10.0f * 0.25f );
    EXPECT_EQ( av.touchedTypes, 1u << 2 );
    EXPECT_EQ( am.touchedTypes, 1u << 1 );

    // d = sqrt(20), contact reach 6 + 50: the push follows 10000 (1 - d / R) along the line.
    const float d = std::sqrt( 20.0f );
    const float f = ( 1.0f - d / 56.0f ) * 10000.0f;
    EXPECT_NEAR( av.push.x, -1.0f * f * 4.0f / d, 1e-2f );
    EXPECT_NEAR( av.push.y, -1.0f * f * 2.0f / d, 1e-2f );
    EXPECT_NEAR( am.push.x, 0.5f * f * 4.0f / d, 1e-2f );
    EXPECT_NEAR( am.push.y, 0.5f * f * 2.0f / d, 1e-2f );
    // The overlap leaves the biases out: 6 - d.
    EXPECT_FLOAT_EQ( av.maxPressure, 1.0f * ( 6.0f - d ) );
    EXPECT_FLOAT_EQ( am.maxPressure, 0.5f * ( 6.0f - d ) );
}

TEST_P( LiquidPairTest, EdgesOfTheContactRule )
{
    static char bodies[2];
    TrivialObject* const bodyA = reinterpret_cast<TrivialObject*>( &bodies[0] );
    TrivialObject* const bodyB = reinterpret_cast<TrivialObject*>( &bodies[1] );
    const struct
    {
        const char* name;
        math::v2 offset; // of the second particle from (20, 20)
        TrivialObject* ownerV;
        TrivialObject* ownerM;
        bool touch;
        bool reported;
    } cases[] = {
        { "exactly at contact distance", { 6.0f, 0.0f }, nullptr, nullptr, true, true },
        { "just beyond", { 6.001f, 0.0f }, nullptr, nullptr, false, false },
        { "coincident", { 0.0f, 0.0f }, nullptr, nullptr, true, true },
        { "same body", { 3.0f, 0.0f }, bodyA, bodyA, true, false },
        { "different bodies", { 3.0f, 0.0f }, bodyA, bodyB, true, true },
        { "one body and free liquid", { 3.0f, 0.0f }, nullptr, bodyB, true, true },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        LiquidScene scene( 2, 2 );
        scene.add( 1, { 20.0f, 20.0f } );
        scene.add( 1, { 20.0f + c.offset.x, 20.0f + c.offset.y } );
        scene.particles[0].owner = c.ownerV;
        scene.particles[1].owner = c.ownerM;
        scene.build();
        scene.runAll( vectorised() );

        const TrivialFluidMergeInfo a = scene.sum( 0 );
        EXPECT_EQ( a.touchedTypes, c.touch ? 2u : 0u );
        EXPECT_EQ( a.heatWeight, c.touch ? 0.25f : 0.0f );
        EXPECT_EQ( scene.reported().size(), c.reported ? 1u : 0u );
        // At contact distance and for coincident particles there is no push, and never a NaN.
        if ( c.offset.x == 6.0f || c.offset.x == 0.0f )
        {
            EXPECT_EQ( a.push.x, 0.0f );
            EXPECT_EQ( a.push.y, 0.0f );
        }
        EXPECT_FALSE( std::isnan( a.push.x ) || std::isnan( a.maxPressure ) );
    }
}

TEST_P( LiquidPairTest, ParticlesOfNoContactRadiusNeverTouch )
{
    SetRadius( 1, 0.0f );
    LiquidScene scene( 2, 2 );
    scene.add( 1, { 20.0f, 20.0f } );
    scene.add( 1, { 20.0f, 20.0f } );
    scene.build();
    scene.runAll( vectorised() );
    EXPECT_EQ( scene.sum( 0 ).touchedTypes, 0u );
    EXPECT_TRUE( scene.reported().empty() );
}

TEST_P( LiquidPairTest, TheCellAndPairCapsHold )
{
    // 300 touching particles in one cell: the 44 highest indices are not tested there, and the
    // 256 x 255 / 2 reported pairs stop at 2048.
    LiquidScene scene( 2, 2 );
    for ( int i = 0; i < 300; ++i )
    {
        scene.add( 1, { 20.0f + float( i % 4 ), 20.0f + float( i / 4 ) * 0.01f } );
    }
    scene.build();
    scene.runAll( vectorised() );
    EXPECT_EQ( scene.grid.cellCount( 0 ), 300 );
    EXPECT_EQ( scene.grid.pairCount( 0 ), LiquidGrid::PAIR_CAPACITY );
    EXPECT_EQ( scene.sum( 255 ).touchedTypes, 2u );
    EXPECT_EQ( scene.sum( 256 ).touchedTypes, 0u );
    EXPECT_EQ( scene.sum( 299 ).heatWeight, 0.0f );
    // The first pairs are those of particle 0 in list order.
    EXPECT_EQ( scene.grid.pairList( 0 )[0].second, 1 );
    EXPECT_EQ( scene.grid.pairList( 0 )[254].second, 255 );
    EXPECT_EQ( scene.grid.pairList( 0 )[255].first, 1 );
}

INSTANTIATE_TEST_SUITE_P( ScalarAndFourLane, LiquidPairTest, ::testing::Values( false, true ),
                          []( const ::testing::TestParamInfo<bool>& info )
                          { return info.param ? "FourLane" : "Scalar"; } );

TEST( LiquidPairTestEquivalence, FourLaneMatchesScalarBitForBitOnRandomScenes )
{
    MaterialTableGuard table;
    for ( const unsigned seed : { 1u, 2u, 3u, 4u } )
    {
        SCOPED_TRACE( seed );
        LiquidScene scalar( 6, 5 );
        FillRandomScene( scalar, seed, 1500 );
        LiquidScene lanes( 6, 5 );
        FillRandomScene( lanes, seed, 1500 );
        scalar.runAll( false );
        lanes.runAll( true );
        ExpectSameResults( scalar, lanes, 1000 );
    }
}

// Factors a script may set to infinity or to what is not a number give the same bits both ways.
TEST( LiquidPairTestEquivalence, FourLaneMatchesScalarBitForBitWithFactorsThatAreNoNumbers )
{
    MaterialTableGuard table;
    LiquidScene scalar( 6, 5 );
    FillRandomScene( scalar, 5, 1500 );
    LiquidScene lanes( 6, 5 );
    FillRandomScene( lanes, 5, 1500 );
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SetMatrix( MaterialRecord::MASS_FACTOR, 1, 2, nan );
    SetMatrix( MaterialRecord::MASS_FACTOR, 2, 1, -nan );
    SetMatrix( MaterialRecord::MASS_FACTOR, 3, 3, inf );
    SetMatrix( MaterialRecord::MASS_FACTOR, 4, 3, -inf );
    SetMatrix( MaterialRecord::HEAT_FACTOR, 4, 1, nan );
    scalar.runAll( false );
    lanes.runAll( true );
    ExpectSameResults( scalar, lanes, 1000 );
}

// The four-lane test searches each cell only near every particle and applies the pairs four at a
// time; the scalar one tests and applies every pair of the cell in turn. Both must give the same
// results on lattices whose neighbours sit exactly at the contact distance, rows across cell
// borders, particles outside the grid, cells over the caps, a few particles of a far larger reach
// or of a negative radius among small ones, lists and pair counts that fill no whole four lanes,
// cells of one material and of several, reports asked only one way between two materials, and
// pairs held by one body.
TEST( LiquidPairTestEquivalence, NearSearchFindsThePairsOfTheFullSearch )
{
    static char bodies[2];
    constexpr size_t capped = 4 * LiquidGrid::PAIR_CAPACITY; // four full cells
    const struct
    {
        const char* name;
        float radius;    // of materials 1 to 3
        float spacing;   // of the hex lattice, its rows shifted by half a spacing
        math::v2 origin; // of the lattice
        int columns;
        int count;       // lattice particles
        int clump;       // particles spread at random over the four cells around (112, 112)
        float largeBias; // radius bias of every 50th particle
        int materials;   // particles take materials 1, 2, ... in turn
        bool held;       // every third particle held by one of two bodies
        size_t reported; // at least
    } cases[] = {
        { "lattice at contact distance", 3.5f, 7.0f, { 3.5f, 3.5f }, 47, 2000, 0, 0.0f, 2, false, 1800 },
        { "pressed lattice across borders", 3.5f, 6.3f, { 50.0f, 51.0f }, 40, 2000, 0, 0.0f, 2, false, 2000 },
        { "lattice out of the grid", 3.0f, 5.9f, { -30.0f, -20.0f }, 65, 3000, 0, 0.0f, 2, false, 2000 },
        { "tiny radius", 0.02f, 0.03f, { 100.0f, 100.0f }, 20, 200, 0, 0.0f, 2, false, 300 },
        { "large reach among small ones", 2.0f, 5.0f, { 10.0f, 10.0f }, 60, 2000, 0, 20.0f, 2, false, 2000 },
        { "negative radii among others", 3.0f, 5.0f, { 10.0f, 10.0f }, 60, 2000, 0, -20.0f, 2, false, 2000 },
        { "full cells", 6.0f, 7.0f, { 0.0f, 0.0f }, 1, 0, 4000, 0.0f, 2, false, capped },
        { "full cells in a lattice", 3.5f, 7.0f, { 3.5f, 3.5f }, 47, 2000, 1500, 0.0f, 2, false, 4000 },
        { "one material across borders", 3.5f, 6.3f, { 50.0f, 51.0f }, 40, 2000, 0, 0.0f, 1, true, 2000 },
        { "one material in full cells", 6.0f, 7.0f, { 0.0f, 0.0f }, 1, 0, 4000, 0.0f, 1, false, capped },
        { "one body across a cell border", 3.0f, 5.0f, { 100.0f, 104.0f }, 4, 9, 0, 0.0f, 1, true, 10 },
        { "short lists across cell borders", 3.0f, 5.0f, { 48.0f, 50.0f }, 5, 11, 0, 0.0f, 2, true, 8 },
        { "three in a row", 3.0f, 5.0f, { 20.0f, 20.0f }, 3, 3, 0, 0.0f, 3, false, 2 },
    };
    MaterialTableGuard table;
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        for ( int a : { 1, 2, 3 } )
        {
            SetRadius( a, c.radius );
            for ( int b : { 1, 2, 3 } )
            {
                SetMatrix( MaterialRecord::MASS_FACTOR, a, b, a == b ? 1.0f : 0.5f );
                SetMatrix( MaterialRecord::HEAT_FACTOR, a, b, a == b ? 0.1f : 0.3f );
                SetReport( a, b, a <= b ? 1 : 0 );
            }
        }
        std::array<LiquidScene, 2> scenes{ LiquidScene( 6, 5 ), LiquidScene( 6, 5 ) };
        for ( LiquidScene& scene : scenes )
        {
            std::mt19937 rng( 5 );
            std::uniform_real_distribution<float> unit( 0.0f, 1.0f );
            const float rowStep = c.spacing * std::sqrt( 3.0f ) * 0.5f;
            for ( int i = 0; i < c.count + c.clump; ++i )
            {
                const int row = i / c.columns;
                const float x = c.origin.x + ( float( i % c.columns ) + float( row % 2 ) * 0.5f ) * c.spacing;
                const math::v2 pos =
                    i < c.count ? math::v2{ x, c.origin.y + float( row ) * rowStep }
                                : math::v2{ 56.0f + 112.0f * unit( rng ), 56.0f + 112.0f * unit( rng ) };
                const int p = scene.add( 1 + i % c.materials, pos, 0.0f, float( i % 7 ) * 10.0f );
                if ( c.largeBias != 0.0f && i % 50 == 0 )
                    scene.particles[size_t( p )].radiusBias = c.largeBias;
                if ( c.held && i % 3 == 0 )
                    scene.particles[size_t( p )].owner = reinterpret_cast<TrivialObject*>( &bodies[i % 2] );
            }
            scene.build();
        }
        scenes[0].runAll( false );
        scenes[1].runAll( true );
        ExpectSameResults( scenes[0], scenes[1], c.reported );
    }
}

// Particles of one material whose radius turned into no number after the grid was built, among
// others of that material, touch nothing, as in the scalar test.
TEST( LiquidPairTestEquivalence, RadiiThatAreNoNumbersAmongEqualOnesTouchNothing )
{
    MaterialTableGuard table;
    std::array<LiquidScene, 2> scenes{ LiquidScene( 6, 5 ), LiquidScene( 6, 5 ) };
    for ( LiquidScene& scene : scenes )
    {
        FillRandomScene( scene, 6, 1500 );
        for ( TrivialFluidParticle& p : scene.particles )
        {
            p.type = 1;
            p.radiusBias = 0.0f;
        }
        scene.build();
        for ( size_t i = 0; i < scene.particles.size(); i += 7 )
        {
            scene.particles[i].radiusBias = std::numeric_limits<float>::quiet_NaN();
        }
    }
    scenes[0].runAll( false );
    scenes[1].runAll( true );
    ExpectSameResults( scenes[0], scenes[1], 500 );
}

// Positions that turned into no number or an infinite one after the grid was built, each in a
// cell among others, touch nothing in either test, whichever bin they fall in.
TEST( LiquidPairTestEquivalence, PositionsThatAreNoNumbersOrInfiniteTouchNothing )
{
    MaterialTableGuard table;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A finite coordinate keeps the particle's own.
    const math::v2 broken[] = { { nan, 0.0f }, { 0.0f, nan }, { inf, 0.0f }, { -inf, -inf }, { inf, -inf } };
    std::array<LiquidScene, 2> scenes{ LiquidScene( 6, 5 ), LiquidScene( 6, 5 ) };
    for ( LiquidScene& scene : scenes )
    {
        FillRandomScene( scene, 7, 1500 );
        for ( size_t i = 0; i < scene.particles.size(); i += 11 )
        {
            const math::v2 b = broken[i % std::size( broken )];
            TrivialFluidParticle& p = scene.particles[i];
            p.pos = { std::isfinite( b.x ) ? p.pos.x : b.x, std::isfinite( b.y ) ? p.pos.y : b.y };
        }
    }
    scenes[0].runAll( false );
    scenes[1].runAll( true );
    ExpectSameResults( scenes[0], scenes[1], 500 );
    for ( size_t i = 0; i < scenes[1].particles.size(); i += 11 )
    {
        for ( const auto& sums : scenes[1].classSums )
        {
            EXPECT_EQ( sums[i].touchedTypes, 0u ) << i;
        }
    }
}

TEST( LiquidMerge, FoldsBothClassesIntoTheParticlesAndResetsThem )
{
    MaterialTableGuard table;
    const struct
    {
        const char* name;
        std::array<TrivialFluidMergeInfo, PAIR_TEST_CLASSES> sums;
        math::v2 accel; // from (1, 1); temperature 20, earlier pressure 1.5, contacts 0x80000000
        float nextTemperature;
        float pressure;
        uint32_t contactTypes;
    } cases[] = {
        { "no contact", {}, { 1, 1 }, 20.0f, 1.5f, 0u },
        { "heat factor 0", { { {}, { { 1, 0 }, 0, 0, 0.5f, 2 } } }, { 2, 1 }, 20.0f, 1.5f, 2u },
        { "weighted mean of both classes",
          { { { { 1, 2 }, 30, 1, 2, 2 }, { { -3, 4 }, 70, 2, 7, 24 } } },
          { -1, 7 },
          120.0f / 4.0f,
          7.0f,
          26u },
        { "weight just above the threshold",
          { { {}, { {}, 0.02f, 2e-6f, 0, 2 } } },
          { 1, 1 },
          20.02f / 1.000002f,
          1.5f,
          2u },
        { "weight at the threshold keeps the sum",
          { { { {}, 0.02f, 1e-6f, 0, 2 }, {} } },
          { 1, 1 },
          20.02f,
          1.5f,
          2u },
        // In float ( 1e8 + 1 ) - 1e8 is 0 but 1 + ( 1e8 - 1e8 ) is 1: the two classes are summed
        // before the particle's own push is added.
        { "the classes summed first",
          { { { { 1e8f, 0 }, 0, 0, 0, 2 }, { { -1e8f, 0 }, 0, 0, 0, 2 } } },
          { 1, 1 },
          20.0f,
          1.5f,
          2u },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        LiquidScene scene( 1, 1 );
        for ( int i = 0; i < 5; ++i )
        {
            const int p = scene.add( 1, { 1.0f, 1.0f } );
            scene.particles[size_t( p )].pressure = 1.5f;
            scene.particles[size_t( p )].accel = { 1.0f, 1.0f };
            scene.particles[size_t( p )].contactTypes = 0x80000000u;
        }
        scene.build();
        for ( size_t k = 0; k < c.sums.size(); ++k )
        {
            scene.classSums[k][3] = c.sums[k];
        }
        scene.merge();

        const TrivialFluidParticle& p = scene.particles[3];
        EXPECT_EQ( p.accel.x, c.accel.x );
        EXPECT_EQ( p.accel.y, c.accel.y );
        EXPECT_FLOAT_EQ( p.nextTemperature, c.nextTemperature );
        EXPECT_EQ( p.temperature, 20.0f );
        EXPECT_EQ( p.pressure, c.pressure );
        EXPECT_EQ( p.contactTypes, c.contactTypes );
        for ( const auto& sums : scene.classSums )
        {
            EXPECT_EQ( std::memcmp( &sums[3], &scene.classSums[0][0], sizeof( TrivialFluidMergeInfo ) ), 0 );
        }
    }
}

TEST( LiquidMerge, EachMergeJobTakesItsHalf )
{
    MaterialTableGuard table;
    LiquidScene scene( 1, 1 );
    for ( int i = 0; i < 5; ++i )
    {
        scene.add( 1, { 1.0f, 1.0f } );
    }
    scene.build();
    for ( auto& a : scene.classSums[1] )
    {
        a.touchedTypes = 4u;
    }
    MergeHitTestJob( 0, 5, scene.particles.data(), scene.sums() );
    const uint32_t afterJob0[5] = { 4, 4, 0, 0, 0 };
    for ( int i = 0; i < 5; ++i )
    {
        EXPECT_EQ( scene.particles[size_t( i )].contactTypes, afterJob0[i] ) << i;
    }
    MergeHitTestJob( 1, 5, scene.particles.data(), scene.sums() );
    for ( int i = 0; i < 5; ++i )
    {
        EXPECT_EQ( scene.particles[size_t( i )].contactTypes, 4u ) << i;
    }
}

} // namespace
