// The five hit checks against a brute-force scan of the pool on random particle sets, the ring
// steering and segment push on small fixtures, accumulation without clearing, and the cases
// where the tree of the last update is stale, missing or empty.

#include "effects/particles/Kdtree.h"
#include "effects/particles/ParticleSystem.h"

#include "graphics/null/NullDevice.h"
#include "render/OrthoView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

using windmere::particles::Particle;
using windmere::particles::ParticleSystem;
using System = common::StrongHandle<ParticleSystem>;

// Checks particle hit queries against plain arithmetic. A test makes a system, puts still
// particles in it and calls Update, which builds the tree that the queries read; a query then
// fills the system's collided list and returns its length. The random test compares that list with
// a scan of all slots, while the small fixtures check exact indices and the velocities or
// positions a query changes. Particles put or moved after Update are seen through the old tree, so
// the order of these calls matters.
class ParticleQueriesTest : public ::testing::Test
{
protected:
    ParticleQueriesTest()
    {
        // Creates a device only when none is current. Otherwise m_device stays null, and the
        // fixture does not destroy a device that it does not own.
        if ( kel::GfxDevice_c::Get() == nullptr )
            m_device.reset( kel::NullDevice_c::Create() );
        m_camera->view().setViewport( 640, 360 );
        m_camera->view().setViewXY( { -2.0f, -2.0f }, { 2.0f, 2.0f } );
    }

    // The handle takes the new system, and init runs before a caller sees it. With useTrees false
    // the queries have no tree to search and find nothing.
    static System Make( int capacity, bool useTrees = true )
    {
        System system(
            new ParticleSystem( "queries", capacity, 0.0f, useTrees, zon::DefaultVramManager::Get() ) );
        system->init();
        return system;
    }
    // A still particle that never ages.
    static int Put( ParticleSystem& system, math::v2 pos )
    {
        // Returns the slot index, or -1 once the pool is full. Most callers use the result as an
        // index straight away, so they must leave room in the pool.
        return system.imCreateParticle( pos, { 0.0f, 0.0f }, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0 );
    }
    void Update( ParticleSystem& system ) { system.update( 0.016f, m_camera ); }

    static std::vector<int> Collided( const ParticleSystem& system )
    {
        // The list comes in the order of the search, so it is sorted to match the ascending scan
        // of BruteForce. Duplicates are kept: a particle reported twice makes the comparison fail.
        std::vector<int> found;
        for ( int i = 0; i < system.collidedCount(); ++i )
            found.push_back( system.collided( i ) );
        std::sort( found.begin(), found.end() );
        return found;
    }
    // Sorted indices of the slots in use that may collide and satisfy hit.
    template <class Hit> static std::vector<int> BruteForce( const ParticleSystem& system, Hit hit )
    {
        // Slots are visited in ascending order, so the result needs no sort. It reads positions
        // and flags as they are now, and matches a query only while the tree still covers the
        // particles where they stand.
        std::vector<int> found;
        for ( int j = 0; j < system.capacity(); ++j )
        {
            const Particle& p = system.particle( j );
            if ( !p.flagSet( Particle::FREE ) && p.flagSet( Particle::COLLISION ) &&
                 p.flagSet( Particle::ANIM_COLLISION ) && hit( p, math::v2{ p._pos.x, p._pos.y } ) )
                found.push_back( j );
        }
        return found;
    }

    std::unique_ptr<kel::NullDevice_c> m_device;
    common::StrongHandle<lumo2d::OrthoView> m_camera{ new lumo2d::OrthoView };
};

float Distance( math::v2 a, math::v2 b )
{
    return math::length( a - b );
}

// Within radius of the segment a, b, by the closest point.
bool NearSegment( math::v2 p, math::v2 a, math::v2 b, float radius )
{
    const math::v2 u = b - a;
    const float l2 = math::dot( u, u );
    // A segment shorter than 0.001 counts as the point a, which avoids a division by almost zero.
    // Otherwise t is clamped to the ends: for a = (0, 0), b = (1, 0) and p = (2, 0), t goes from 2
    // to 1 and the distance is 1.
    const float t = l2 < 1e-6f ? 0.0f : std::clamp( math::dot( p - a, u ) / l2, 0.0f, 1.0f );
    return Distance( p, a + u * t ) <= radius;
}

TEST_F( ParticleQueriesTest, EveryHitCheckFindsWhatABruteForceScanFinds )
{
    // The pool is larger than the 1700 particles put below, so Put does not return -1 here.
    System system = Make( 2000 );
    const float groupScales[4] = { 0.5f, 1.0f, 2.0f, 1.5f };
    for ( int g = 0; g < 4; ++g )
        system->setGroupScale( g, groupScales[g] );
    // A fixed seed makes runs repeatable with one standard library. The distributions may give
    // other values with another library, which is fine because both sides of each comparison use
    // the same particles.
    std::mt19937 rng( 7 );
    std::uniform_real_distribution<float> coord( -1.0f, 1.0f );
    std::uniform_int_distribution<int> grid( -8, 8 );
    for ( int i = 0; i < 1700; ++i )
    {
        // Half on a grid of exactly representable values, so query edges pass through them.
        const math::v2 pos = i % 2 ? math::v2{ coord( rng ), coord( rng ) }
                                   : math::v2{ grid( rng ) * 0.125f, grid( rng ) * 0.125f };
        Particle& p = system->particle( Put( *system, pos ) );
        // Groups run from 0 to 7 but only four scales are set, so the scaled queries have to wrap
        // them: group 6 uses entry 2, scale 2.0.
        p.setGroup( int( rng() % 8 ) );
        // About one particle in five may not collide, so a query that skips the flag test reports
        // too many.
        p.setFlag( Particle::COLLISION, rng() % 5 != 0 );
    }
    Update( *system );
    ASSERT_GT( system->lastTreeElements(), 1000 );

    // The inner lambda copies c and r because they are parameters of the outer one and are gone
    // when it returns.
    const auto near = [&]( math::v2 c, float r )
    { return [c, r]( const Particle&, math::v2 p ) { return Distance( p, c ) <= r; }; };
    for ( int q = 0; q < 60; ++q )
    {
        SCOPED_TRACE( q );
        const bool onGrid = q % 2 == 0;
        const math::v2 a = onGrid ? math::v2{ grid( rng ) * 0.125f, grid( rng ) * 0.125f }
                                  : math::v2{ coord( rng ), coord( rng ) };
        // Every sixth round makes both points equal, which turns the box and the segment into a
        // single point. Those rounds are all even, so that point lies on the grid and can coincide
        // with a particle.
        const math::v2 b = q % 6 == 0 ? a
                           : onGrid   ? math::v2{ grid( rng ) * 0.125f, grid( rng ) * 0.125f }
                                      : math::v2{ coord( rng ), coord( rng ) };
        // Even rounds give radius 0 or 0.25, since q % 4 is then 0 or 2; radius 0 finds just the
        // particles exactly on the point or segment. Odd rounds give a radius from 0 to 1.
        const float r = onGrid ? 0.125f * float( q % 4 ) : coord( rng ) * 0.5f + 0.5f;

        const auto inBox = [&]( const Particle&, math::v2 p )
        {
            return p.x >= std::min( a.x, b.x ) && p.x <= std::max( a.x, b.x ) &&
                   p.y >= std::min( a.y, b.y ) && p.y <= std::max( a.y, b.y );
        };
        system->hitCheckBox( a, b );
        ASSERT_EQ( Collided( *system ), BruteForce( *system, inBox ) );
        // The same box with its corners swapped must find the same particles.
        system->hitCheckBox( b, a );
        ASSERT_EQ( Collided( *system ), BruteForce( *system, inBox ) );

        // A ring width of 0 leaves velocities alone. The segment check below likewise passes an
        // extra of 0, so no particle is pushed and the tree stays valid for all 60 rounds.
        system->hitCheck( a, r, 0.0f, 0.0f );
        ASSERT_EQ( Collided( *system ), BruteForce( *system, near( a, r ) ) );

        // The reach depends on the particle: with r = 0.25, group 2 gets 2.0 * 0.1 + 0.25 = 0.45
        // and group 0 gets 0.5 * 0.1 + 0.25 = 0.3.
        system->hitCheckScaled( a, r, 0.1f );
        ASSERT_EQ( Collided( *system ),
                   BruteForce( *system, [&]( const Particle& p, math::v2 pos )
                               { return Distance( pos, a ) <= groupScales[p.getGroup() % 4] * 0.1f + r; } ) );

        system->hitCheckSeg( a, b, r, 0.0f, 0.04f, true );
        ASSERT_EQ( Collided( *system ), BruteForce( *system, [&]( const Particle&, math::v2 pos )
                                                    { return NearSegment( pos, a, b, r ); } ) );

        system->hitCheckSegScaled( a, b, r, 0.1f, 0.04f, true );
        ASSERT_EQ(
            Collided( *system ),
            BruteForce( *system, [&]( const Particle& p, math::v2 pos )
                        { return NearSegment( pos, a, b, groupScales[p.getGroup() % 4] * 0.1f + r ); } ) );
    }
}

TEST_F( ParticleQueriesTest, BoxEdgesAndExactRadiiCount )
{
    // Coordinates and radii are sums of powers of two and so are exact in a float. The limits are
    // met exactly, and a strict comparison in a query would lose the hit.
    System system = Make( 512 );
    const int onEdge = Put( *system, { 0.5f, 0.75f } );
    const int atRadius = Put( *system, { -0.75f, 0.0f } );
    Update( *system );

    // The smaller x is in the second corner and the smaller y in the first, so the corners must be
    // ordered for each axis separately.
    EXPECT_EQ( system->hitCheckBox( { 0.5f, 0.0f }, { 0.0f, 0.75f } ), 1 );
    EXPECT_EQ( system->collided( 0 ), onEdge );
    EXPECT_EQ( system->hitCheck( { 0.0f, 0.0f }, 0.75f, 0.0f, 0.0f ), 1 );
    EXPECT_EQ( system->collided( 0 ), atRadius );
    EXPECT_EQ( system->hitCheckSeg( { 0.0f, 0.5f }, { 0.5f, 0.5f }, 0.25f, 0.0f, 0.0f, true ), 1 );
    EXPECT_EQ( system->collided( 0 ), onEdge );
}

TEST_F( ParticleQueriesTest, RingParticlesAreSteeredTowardsOrAwayFromTheCentre )
{
    System system = Make( 512 );
    const int inside = Put( *system, { 0.1f, 0.0f } );
    const int ring = Put( *system, { 0.3f, 0.0f } );
    const int outside = Put( *system, { 0.5f, 0.0f } );
    // Velocities are set after the update, so the particles are still where the tree has them when
    // the query runs.
    Update( *system );
    for ( int j : { inside, ring, outside } )
        system->particle( j )._vel = { 0.0f, 0.03f, 0.0f, 0.0f };

    // Radius 0.2 and ring width 0.2 split the particles: 0.1 is a hit, 0.3 lies in the ring up to
    // 0.4, and 0.5 is outside. Ring particles are steered but not counted.
    EXPECT_EQ( system->hitCheck( { 0.0f, 0.0f }, 0.2f, 0.2f, 0.01f ), 1 );
    EXPECT_EQ( system->collided( 0 ), inside );
    // The speed 0.03 plus the impulse 0.01 gives 0.04, all of it pointed at the centre. The old
    // direction along y is replaced, not added to.
    EXPECT_NEAR( system->particle( ring )._vel.x, -0.04f, 1e-6f );
    EXPECT_NEAR( system->particle( ring )._vel.y, 0.0f, 1e-6f );
    EXPECT_EQ( system->particle( inside )._vel.y, 0.03f );
    EXPECT_EQ( system->particle( outside )._vel.y, 0.03f );

    // Speed plus impulse below zero sends it away: |(-0.04, 0)| - 0.06 = -0.02.
    system->hitCheck( { 0.0f, 0.0f }, 0.2f, 0.2f, -0.06f );
    EXPECT_NEAR( system->particle( ring )._vel.x, 0.02f, 1e-6f );
}

TEST_F( ParticleQueriesTest, SegmentMissesNearTheEndArePushedTowardsIt )
{
    System system = Make( 512 );
    const int hit = Put( *system, { 0.5f, 0.05f } );
    const int pushed = Put( *system, { 0.9f, 0.25f } );
    const int far = Put( *system, { 0.5f, 0.5f } );
    Update( *system );

    const math::v2 b = { 1.0f, 0.0f };
    // The hit is 0.05 from the segment. The second particle misses by its distance of 0.25, but is
    // about 0.269 from b and so within 0.1 + 0.2 = 0.3. The third is about 0.707 from b, too far
    // to be pushed.
    EXPECT_EQ( system->hitCheckSeg( { 0.0f, 0.0f }, b, 0.1f, 0.2f, 0.04f, true ), 1 );
    EXPECT_EQ( system->collided( 0 ), hit );
    const math::v2 from = { 0.9f, 0.25f };
    const float g = Distance( b, from );
    // The push grows towards b: here (1 - 0.269 / 0.3) * 0.04 + 0.02 is about 0.0241, which moves
    // the particle to about (0.909, 0.228).
    const float step = ( 1.0f - g / 0.3f ) * 0.04f + 0.02f;
    const math::v2 expected = from + ( b - from ) * ( step / g );
    EXPECT_NEAR( system->particle( pushed )._pos.x, expected.x, 1e-6f );
    EXPECT_NEAR( system->particle( pushed )._pos.y, expected.y, 1e-6f );
    EXPECT_EQ( system->particle( far )._pos.y, 0.5f );
    EXPECT_EQ( system->particle( hit )._pos.y, 0.05f );

    // A miss lying on b has no direction to be pushed in, and stays put.
    const int onEnd = Put( *system, b );
    Update( *system );
    // With a negative radius even a particle on the segment is a miss, while the reach around b is
    // still -0.1 + 0.2 = 0.1. This brings the particle on b to the push with a distance of 0.
    EXPECT_EQ( system->hitCheckSeg( { 0.0f, 0.0f }, b, -0.1f, 0.2f, 0.04f, true ), 0 );
    EXPECT_EQ( system->particle( onEnd )._pos.x, 1.0f );
    EXPECT_EQ( system->particle( onEnd )._pos.y, 0.0f );

    // An extra below 0.0001 pushes nothing.
    const math::v4 before = system->particle( pushed )._pos;
    system->hitCheckSeg( { 0.0f, 0.0f }, b, 0.1f, 0.00005f, 0.04f, true );
    EXPECT_EQ( system->particle( pushed )._pos.x, before.x );
    EXPECT_EQ( system->particle( pushed )._pos.y, before.y );
}

TEST_F( ParticleQueriesTest, SegmentQueriesWithoutClearingAccumulateUpToThePoolSize )
{
    System system = Make( 512 );
    for ( int i = 0; i < 512; ++i )
        Put( *system, { float( i % 16 ) * 0.01f, float( i / 16 ) * 0.01f } );
    // The 512 particles above fill the pool, so one more is refused with -1.
    const int lone = Put( *system, { 5.0f, 5.0f } );
    EXPECT_EQ( lone, -1 );
    Update( *system );

    EXPECT_EQ( system->hitCheckSeg( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 0.0f, 0.0f, 0.0f, true ), 1 );
    // The last argument keeps the earlier entries when false. The particle at the origin is then
    // listed twice, and the return value is the length of the whole list, not the number of new
    // hits.
    EXPECT_EQ( system->hitCheckSeg( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 0.0f, 0.0f, 0.0f, false ), 2 );
    EXPECT_EQ( system->collided( 0 ), system->collided( 1 ) );
    EXPECT_EQ( system->hitCheckSegScaled( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 0.0f, 0.0f, 0.0f, false ), 3 );
    // Every particle hit three times more: the list stops at its 512 entries.
    for ( int k = 0; k < 3; ++k )
        system->hitCheckSeg( { 0.0f, 0.0f }, { 0.15f, 0.31f }, 1.0f, 0.0f, 0.0f, false );
    EXPECT_EQ( system->collidedCount(), 512 );
    // Nothing is near (9, 9), yet the full list is still returned; only the clearing call after it
    // gives 0.
    EXPECT_EQ( system->hitCheckSeg( { 9.0f, 9.0f }, { 9.0f, 9.0f }, 0.1f, 0.0f, 0.0f, false ), 512 );
    EXPECT_EQ( system->hitCheckSeg( { 9.0f, 9.0f }, { 9.0f, 9.0f }, 0.1f, 0.0f, 0.0f, true ), 0 );
}

TEST_F( ParticleQueriesTest, QueriesUseTheTreeOfTheLastUpdate )
{
    System system = Make( 512 );
    const int moved = Put( *system, { 0.0f, 0.0f } );
    const int flagged = Put( *system, { 0.1f, 0.0f } );
    Update( *system );
    const int late = Put( *system, { 0.0f, 0.05f } );
    system->particle( moved )._pos.x = 0.02f;
    system->particle( flagged ).setFlag( Particle::COLLISION, false );

    // The moved particle is found through its old entry and tested where it is now.
    EXPECT_EQ( system->hitCheckBox( { -0.5f, -0.5f }, { 0.5f, 0.5f } ), 1 );
    EXPECT_EQ( system->collided( 0 ), moved );
    // The old x of 0 is inside this box and the present 0.02 is not, so finding the entry is not
    // enough for a hit.
    EXPECT_EQ( system->hitCheckBox( { -0.5f, -0.5f }, { 0.01f, 0.5f } ), 0 );

    // testQueryPrefetch ignores the flags; the late particle is not in the tree.
    system->testQueryPrefetch( { { -0.5f, -0.5f }, { 0.5f, 0.5f } } );
    EXPECT_EQ( system->particle( moved )._anim_index, 32 );
    EXPECT_EQ( system->particle( flagged )._anim_index, 32 );
    EXPECT_EQ( system->particle( late )._anim_index, Particle::NO_ANIM );

    Update( *system );
    EXPECT_EQ( system->hitCheck( { 0.0f, 0.05f }, 0.001f, 0.0f, 0.0f ), 1 );
    EXPECT_EQ( system->collided( 0 ), late );
}

TEST_F( ParticleQueriesTest, NoTreesNoSlotsOrPrefetchModesWithoutBoxesFindNothing )
{
    const glutils::Bounds everywhere = { { -9.0f, -9.0f }, { 9.0f, 9.0f } };
    System plain = Make( 512, false );
    // The flag is set explicitly, so the missing tree is what keeps this particle from being
    // found.
    plain->particle( Put( *plain, { 0.0f, 0.0f } ) ).setFlag( Particle::COLLISION, true );
    Update( *plain );
    System empty = Make( 0 );
    Update( *empty );
    for ( ParticleSystem* system : { plain.get(), empty.get() } )
    {
        EXPECT_EQ( system->hitCheckBox( everywhere.min, everywhere.max ), 0 );
        EXPECT_EQ( system->hitCheck( { 0.0f, 0.0f }, 9.0f, 1.0f, 0.0f ), 0 );
        EXPECT_EQ( system->hitCheckScaled( { 0.0f, 0.0f }, 9.0f, 1.0f ), 0 );
        EXPECT_EQ( system->hitCheckSeg( everywhere.min, everywhere.max, 9.0f, 0.1f, 0.1f, true ), 0 );
        EXPECT_EQ( system->hitCheckSegScaled( everywhere.min, everywhere.max, 9.0f, 1.0f, 0.0f, true ), 0 );
        system->testQueryPrefetch( everywhere );
    }

    System system = Make( 512 );
    Put( *system, { 0.0f, 0.0f } );
    for ( auto mode :
          { windmere::particles::QueryPrefetchMode::TREE, windmere::particles::QueryPrefetchMode::LINEAR } )
    {
        // The new mode is followed by an update before the query. The same particle is found again
        // once the mode is NONE and another update has run.
        system->setQueryPrefetch( mode );
        Update( *system );
        EXPECT_EQ( system->hitCheckBox( everywhere.min, everywhere.max ), 0 );
    }
    system->setQueryPrefetch( windmere::particles::QueryPrefetchMode::NONE );
    Update( *system );
    EXPECT_EQ( system->hitCheckBox( everywhere.min, everywhere.max ), 1 );
}

TEST_F( ParticleQueriesTest, ScaledQueriesWrapGroupBitsIntoTheGroupTable )
{
    System system = Make( 512 );
    system->setGroupScale( 1, 3.0f );
    const int j = Put( *system, { 0.65f, 0.0f } );
    system->particle( j ).setGroup( 5 );
    Update( *system );
    // Group 5 wraps to entry 1, scale 3, so the reach is 3 * 0.2 + 0.1 = 0.7 and covers 0.65. With
    // scale 1 it is 0.3. The last query follows the change without an update, so scales are read
    // when the query runs.
    EXPECT_EQ( system->hitCheckScaled( { 0.0f, 0.0f }, 0.1f, 0.2f ), 1 );
    EXPECT_EQ( system->hitCheckSegScaled( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 0.1f, 0.2f, 0.0f, true ), 1 );
    system->setGroupScale( 1, 1.0f );
    EXPECT_EQ( system->hitCheckScaled( { 0.0f, 0.0f }, 0.1f, 0.2f ), 0 );
}

} // namespace
