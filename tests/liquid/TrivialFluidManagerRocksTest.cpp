// Rocks made from polygons: the outline and fill placement, the material classes, the bound
// directions, empty bodies, and what full arrays, full tables and broken input make.

#include "LiquidManagerFixture.h"
#include "liquid/TrivialRigidBody.h"
#include "terrain/Polygon2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using namespace liquidtest;
using P = TrivialFluidParticle;

// Half the square root of 2: each component of a unit vector at 45 degrees.
constexpr float kRootHalf = 0.70710678f;

// Builds an outline from points in the given order, and they are passed on as they are, repeats
// and NaN included, so that makeRock has to deal with them. An open outline lacks the edge from
// the last point back to the first.
common::StrongHandle<nimbus_misc::Polygon2d> Polygon( const std::vector<math::v2>& points,
                                                      bool closed = true )
{
    common::StrongHandle<nimbus_misc::Polygon2d> polygon( new nimbus_misc::Polygon2d() );
    for ( const math::v2 p : points )
        polygon->addPoint( p );
    polygon->setClosed( closed );
    return polygon;
}

// With radius 1, an edge factor of 1 puts 20 particles on each side of this square, 80 in all, and
// a factor of 2 puts 10 on each, 40 in all. Several counts below rest on this.
const std::vector<math::v2> kSquare = { { 0.0f, 0.0f }, { 20.0f, 0.0f }, { 20.0f, 20.0f }, { 0.0f, 20.0f } };

// Gives each material the same radius and starting temperature, so that differences between rocks
// come from the arguments or from the material's class. Rocks made within one test pile up in the
// same liquid, which is why the tests count from a remembered start.
struct Rocks : ::testing::Test
{
    Rocks()
    {
        for ( int m = 0; m < TFP_TYPE_COUNT; ++m )
        {
            // Spacings are given in radii; a radius of 1 makes factors and distances the same
            // number.
            SetRadius( m, 1.0f );
            // An unusual value, so that finding it on a particle shows it was read from the
            // material table.
            g_tfp_database[m].word[MaterialRecord::INITIAL_TEMPERATURE].f = -3.0f;
        }
    }

    // Makes a rock with the group fixed at 7, which the material test checks on each particle. The
    // returned handle is empty for materials that get no body and for refused input.
    common::StrongHandle<TrivialRigidBody> rock( const std::vector<math::v2>& points, float edge, float fill,
                                                 int material = TFP_ROCK_A, bool closed = true,
                                                 float jitter = 0.0f, math::v2 position = { 0.0f, 0.0f } )
    {
        return liquid.manager->makeRock( position, Polygon( points, closed ),
                                         TrivialFluidParticleType( material ), edge, fill, 7, jitter );
    }

    // Reads positions in array order from index from onward; passing the count from before a rock
    // was made gives just that rock's particles.
    std::vector<math::v2> positions( int from = 0 )
    {
        std::vector<math::v2> all;
        for ( int i = from; i < liquid.manager->count(); ++i )
            all.push_back( liquid.at( i ).pos );
        return all;
    }

    // Room for 2000 particles, enough for the rocks that one test adds up.
    LiquidManagerFixture liquid{ 2000, 8, 8 };
};

TEST_F( Rocks, OutlineStartsEachEdgeOnItsCornerAndAnOpenOneEndsOnItsLastPoint )
{
    SetRadius( TFP_ROCK_A, 2.0f );
    const std::vector<math::v2> square = {
        { 0.0f, 0.0f }, { 19.0f, 0.0f }, { 19.0f, 19.0f }, { 0.0f, 19.0f } };
    // The spacing is 1.0 times radius 2, and 19 / 2 = 9.5 is rounded up to 10 steps of 1.9. Each
    // edge holds its start but not its end, which belongs to the next edge, so 4 * 10 = 40
    // particles have no doubles at the corners.
    const auto closed = rock( square, 1.0f, 0.0f ); // sides of 9.5 radii
    ASSERT_TRUE( closed );
    ASSERT_EQ( closed->countParticles(), 40 );
    for ( int edge = 0; edge < 4; ++edge )
    {
        EXPECT_EQ( liquid.at( 10 * edge ).pos.x, square[size_t( edge )].x );
        EXPECT_EQ( liquid.at( 10 * edge ).pos.y, square[size_t( edge )].y );
    }
    EXPECT_NEAR( liquid.at( 1 ).pos.x, 1.9f, 1e-5f );

    const int before = liquid.manager->count();
    rock( square, 1.0f, 1.0f, TFP_ROCK_A, false );
    // Three edges of 10 plus the closing particle on the last point make 31. That last one is
    // index 30, at (0, 19).
    EXPECT_EQ( liquid.manager->count() - before, 31 ); // no fill for an open outline
    EXPECT_EQ( liquid.at( before + 30 ).pos.y, 19.0f );

    // Repeated points add no edge.
    const int again = liquid.manager->count();
    // The doubled points make edges of zero length, one in the middle and one at the end. They
    // must be skipped without dividing by their length, and the closing edge must still run from
    // (0, 19) to (0, 0).
    rock( { square[0], square[1], square[1], square[2], square[3], square[3] }, 1.0f, 0.0f );
    EXPECT_EQ( liquid.manager->count() - again, 40 );
}

// Columns are the square root of 3 apart and rows 2 apart, with odd columns shifted by 1. In the
// square, ten columns from x = 2 to 17.59 alternate nine rows (2 to 18) and eight (3 to 17): 5 * 9
// + 5 * 8 = 85. In the sliver only the even columns have a point, at y = 2, which gives 11.
TEST_F( Rocks, FillIsAHexagonalLatticeInsideThePolygon )
{
    struct Case
    {
        const char* name;
        std::vector<math::v2> points;
        int count;
    };
    const Case cases[] = {
        { "square", kSquare, 85 },
        { "L-shape",
          { { 0.0f, 0.0f },
            { 20.0f, 0.0f },
            { 20.0f, 11.5f },
            { 11.0f, 11.5f },
            { 11.0f, 20.0f },
            { 0.0f, 20.0f } },
          71 },
        { "sliver", { { 0.0f, 0.0f }, { 40.0f, 0.0f }, { 40.0f, 4.0f }, { 0.0f, 4.0f } }, 11 },
    };
    for ( const Case& c : cases )
    {
        const int before = liquid.manager->count();
        // Edge factor 0 leaves the outline out, so the count is fill alone. The shifted position
        // shows that the lattice is laid from the polygon's own corner and not from the world's
        // origin.
        const auto body = rock( c.points, 0.0f, 1.0f, TFP_ROCK_A, true, 0.0f, { 100.0f, 50.0f } );
        ASSERT_EQ( body->countParticles(), c.count ) << c.name;
        for ( const math::v2 p : positions( before ) )
        {
            // Undoes the placement: 102 is the position's 100 plus the first column's inset of 2.
            // A point on the lattice gives a whole column number here.
            const float column = ( p.x - 102.0f ) / 1.7320508f;
            const int ci = int( std::lround( column ) );
            EXPECT_NEAR( column, float( ci ), 1e-3f ) << c.name;
            // The column's parity picks the start of its rows, 2 or 3 from the polygon's lowest y;
            // after that the row number must be whole as well.
            const float row = ( p.y - 50.0f - ( ci % 2 == 0 ? 2.0f : 3.0f ) ) / 2.0f;
            EXPECT_NEAR( row, std::round( row ), 1e-4f ) << c.name;
        }
        for ( int i = 0; i < body->countParticles(); ++i )
        {
            // In the middle of the sliver, a point at y = 2 is equally far from both long edges,
            // whose opposite directions would add up to zero. The result must have length 1 even
            // there.
            const math::v2 d = body->particleBoundDir( i );
            EXPECT_NEAR( d.x * d.x + d.y * d.y, 1.0f, 1e-5f ) << c.name << " " << i;
        }
    }
}

TEST_F( Rocks, JitterMovesEachFillCoordinateByAtMostItsReach )
{
    // Both rocks use the same polygon and spacing, so particle i of the second belongs to lattice
    // point i of the first and can be compared by index.
    liquid.manager->makeRock( { 0.0f, 0.0f }, Polygon( kSquare ), TFP_ROCK_A, 0.0f, 1.0f, 0, 0.0f );
    const std::vector<math::v2> lattice = positions();
    liquid.manager->makeRock( { 0.0f, 0.0f }, Polygon( kSquare ), TFP_ROCK_A, 0.0f, 1.0f, 0, 0.4f );
    const std::vector<math::v2> jittered = positions( int( lattice.size() ) );
    ASSERT_EQ( jittered.size(), lattice.size() );
    float largest = 0.0f;
    for ( size_t i = 0; i < lattice.size(); ++i )
        largest = std::max( { largest, std::fabs( jittered[i].x - lattice[i].x ),
                              std::fabs( jittered[i].y - lattice[i].y ) } );
    // The lower bound proves that the jitter acted at all; the upper one allows only for rounding
    // beyond 0.4.
    EXPECT_GT( largest, 0.1f );
    EXPECT_LE( largest, 0.4f + 1e-5f );
}

TEST_F( Rocks, BoundDirectionsPointAwayFromTheNearestEdgesAndBisectCorners )
{
    const auto body = rock( kSquare, 0.0f, 1.0f );
    // (2, 2) is the first fill point; (8.93, 10) lies nearest the left edge.
    const math::v2 corner = body->particleBoundDir( 0 );
    // (2, 2) is 2 away from both the edge x = 0 and the edge y = 0, so (1, 0) and (0, 1) are
    // combined into (0.707, 0.707).
    EXPECT_NEAR( corner.x, kRootHalf, 1e-5f );
    EXPECT_NEAR( corner.y, kRootHalf, 1e-5f );
    int deep = -1;
    // Finds the point by its place, so the test does not depend on the order of the fill. 8.9282
    // is the fifth column, 2 + 4 * 1.73205.
    for ( int i = 0; i < body->countParticles(); ++i )
        if ( std::fabs( liquid.at( body->particleIndexVirtual( i ) ).pos.x - 8.9282f ) < 1e-3f &&
             std::fabs( liquid.at( body->particleIndexVirtual( i ) ).pos.y - 10.0f ) < 1e-3f )
            deep = i;
    // Stops here if the point was not found, since -1 must not be used as an index.
    ASSERT_GE( deep, 0 );
    // The left edge is 8.93 away, the edges below and above 10 and the right one 11.07, so a
    // single edge decides and the direction is exactly (1, 0).
    EXPECT_NEAR( body->particleBoundDir( deep ).x, 1.0f, 1e-5f );
    EXPECT_NEAR( body->particleBoundDir( deep ).y, 0.0f, 1e-5f );

    // The pose is the centre of gravity; the particles stay where they were placed, at rest.
    EXPECT_NEAR( body->centerOfGravity().x, body->calcCenterOfGravity().x, 1e-4f );
    const P& p = liquid.at( body->particleIndexVirtual( 0 ) );
    EXPECT_NEAR( p.pos.x, 2.0f, 1e-4f );
    EXPECT_EQ( p.pos.x, p.prevPos.x );

    // An open outline gets no directions.
    const auto open = rock( kSquare, 1.0f, 1.0f, TFP_ROCK_A, false );
    EXPECT_EQ( open->particleBoundDir( 3 ).x, 0.0f );
    EXPECT_EQ( open->particleBoundDir( 3 ).y, 0.0f );
}

// Three outcomes are told apart: loose particles, fixed and unsaved particles without a body, and
// bodies, of which some are fixed and do not collide. The flags are compared through a mask of
// two, so other flags may be set without failing the test.
TEST_F( Rocks, MaterialDecidesBodyFlagsAndSaving )
{
    struct Case
    {
        int material;
        bool body;
        uint32_t flags; // of FLAG_FIXED | FLAG_NO_SAVE
        bool noCollision;
    };
    const Case cases[] = {
        { TFP_WATER, false, 0, false },
        { TFP_MAGMA, false, 0, false },
        { TFP_LAVA, false, P::FLAG_FIXED | P::FLAG_NO_SAVE, false },
        { TFP_ICE, false, P::FLAG_FIXED | P::FLAG_NO_SAVE, false },
        { TFP_SOFT_WALL, false, P::FLAG_FIXED | P::FLAG_NO_SAVE, false },
        { TFP_TYPE_6, true, P::FLAG_FIXED, true },
        { TFP_TYPE_19, true, P::FLAG_FIXED, true },
        { TFP_ROCK_A, true, 0, false },
    };
    for ( const Case& c : cases )
    {
        const int before = liquid.manager->count();
        const int bodies = liquid.manager->bodyCount();
        const auto body = rock( kSquare, 2.0f, 0.0f, c.material );
        EXPECT_EQ( bool( body ), c.body ) << c.material;
        EXPECT_EQ( liquid.manager->bodyCount() - bodies, c.body ? 1 : 0 ) << c.material;
        ASSERT_EQ( liquid.manager->count() - before, 40 ) << c.material;
        for ( int i = before; i < liquid.manager->count(); ++i )
        {
            const P& p = liquid.at( i );
            EXPECT_EQ( p.flags & ( P::FLAG_FIXED | P::FLAG_NO_SAVE ), c.flags ) << c.material;
            // For materials without a body, body.get() is null, so this one check also demands
            // that their particles have no owner.
            EXPECT_EQ( p.owner, body.get() ) << c.material;
            EXPECT_EQ( p.group, 7 );
            EXPECT_EQ( p.temperature, -3.0f );
            EXPECT_EQ( p.nextTemperature, -3.0f );
        }
        if ( body )
        {
            EXPECT_TRUE( body->flags() & TrivialObject::BODY_ENABLED );
            EXPECT_EQ( bool( body->flags() & TrivialObject::BODY_NO_COLLISION ), c.noCollision )
                << c.material;
            EXPECT_EQ( body->type(), c.material );
        }
    }
}

TEST_F( Rocks, FullArrayStopsPlacingAndTheBodyStillGetsItsPose )
{
    // The outline alone would need 80 particles, so the array is full after 30 and the fill never
    // gets a turn.
    LiquidManagerFixture small( 30 );
    SetRadius( TFP_ROCK_A, 1.0f );
    const auto body =
        small.manager->makeRock( { 0.0f, 0.0f }, Polygon( kSquare ), TFP_ROCK_A, 1.0f, 1.0f, 0, 0.0f );
    ASSERT_TRUE( body );
    EXPECT_EQ( small.manager->count(), 30 );
    EXPECT_EQ( body->countParticles(), 30 );
    // The 30 placed particles have x from 0 to 19 along the first side and 20 on the second, so a
    // centre at x = 0 would mean that the pose was never computed.
    EXPECT_NE( body->centerOfGravity().x, 0.0f );

    // Tiny spacings end once the array is full, or once the lattice has been looked at enough.
    LiquidManagerFixture tiny( 64 );
    SetRadius( TFP_ROCK_A, 1.0f );
    // A side of 20 split into steps of 1e-30 gives about 2e31 steps, far more than an int can
    // hold, so the number of steps has to be limited before it is converted.
    EXPECT_TRUE(
        tiny.manager->makeRock( { 0.0f, 0.0f }, Polygon( kSquare ), TFP_ROCK_A, 1e-30f, 1e-30f, 0, 0.0f ) );
    EXPECT_EQ( tiny.manager->count(), 64 );
    LiquidManagerFixture flat( 64 );
    SetRadius( TFP_ROCK_A, 1.0f );
    // The points lie on one line and enclose no area, so a search that ends only on finds might
    // never end. At 1e15, adding 1e-30 does not change a float either, so stepping a coordinate
    // would not move on.
    const auto line = Polygon( { { 0.0f, 0.0f }, { 1e15f, 1e15f }, { 2e15f, 2e15f } } );
    EXPECT_TRUE( flat.manager->makeRock( { 0.0f, 0.0f }, line, TFP_ROCK_A, 0.0f, 1e-30f, 0, 0.0f ) );
    EXPECT_LE( flat.manager->count(), 64 );
}

// A rock that needs a body is refused before its first particle is placed; otherwise ownerless
// particles would stay behind. Ice needs no table slot and still gets its 4 * 20 = 80.
TEST_F( Rocks, FullTableMakesNoBodyButStillFixedRock )
{
    for ( int i = 0; i < TrivialFluidManager::BODY_CAPACITY; ++i )
        liquid.body();
    EXPECT_FALSE( rock( kSquare, 1.0f, 1.0f ) );
    EXPECT_FALSE( liquid.manager->makeEmptyBody( TFP_BODY_12 ) );
    EXPECT_EQ( liquid.manager->count(), 0 );
    rock( kSquare, 1.0f, 0.0f, TFP_ICE );
    EXPECT_EQ( liquid.manager->count(), 80 );
}

TEST_F( Rocks, BrokenInputMakesNothing )
{
    const float nan = NAN;
    const float inf = INFINITY;
    struct Case
    {
        std::vector<math::v2> points;
        math::v2 position;
        float edge, fill, jitter;
    };
    // Besides NaN and infinity, some cases are finite and still unusable. 3e38 + 3e38 exceeds the
    // largest float, about 3.4e38. Around -2e38 neighbouring floats are some 2e31 apart, so a rock
    // 20 units high would lose its shape. A jitter of 1e30 would throw the particles out of any
    // useful range.
    const Case cases[] = {
        { { { 0.0f, 0.0f }, { nan, 1.0f }, { 5.0f, 5.0f } }, { 0.0f, 0.0f }, 1.0f, 1.0f, 0.0f },
        { kSquare, { inf, 0.0f }, 1.0f, 1.0f, 0.0f },
        { { { 0.0f, 0.0f }, { 3e38f, 0.0f }, { 3e38f, 3e38f } }, { 3e38f, 0.0f }, 1.0f, 1.0f, 0.0f },
        { { { 0.0f, 0.0f }, { 20.0f, 0.0f }, { 20.0f, 20.0f } }, { 0.0f, -2e38f }, 1.0f, 1.0f, 0.0f },
        { kSquare, { 0.0f, 0.0f }, 1.0f, 1.0f, 1e30f },
        { kSquare, { 0.0f, 0.0f }, inf, 1.0f, 0.0f },
        { kSquare, { 0.0f, 0.0f }, 1.0f, nan, 0.0f },
        { kSquare, { 0.0f, 0.0f }, 1.0f, 1.0f, nan },
    };
    for ( const Case& c : cases )
    {
        EXPECT_FALSE( liquid.manager->makeRock( c.position, Polygon( c.points ), TFP_ROCK_A, c.edge, c.fill,
                                                0, c.jitter ) );
        // The cases share one liquid, so anything left over from a refused rock would show here
        // and in the cases after it.
        EXPECT_EQ( liquid.manager->count(), 0 );
        EXPECT_EQ( liquid.manager->bodyCount(), 0 );
    }

    // A polygon without points gives an enabled body without particles at (0, 0).
    const auto empty = rock( {}, 1.0f, 1.0f );
    // No points counts as valid input, unlike the cases above. The centre of gravity must come out
    // as 0 and not as the result of dividing by a mass of zero.
    ASSERT_TRUE( empty );
    EXPECT_EQ( empty->countParticles(), 0 );
    EXPECT_TRUE( empty->flags() & TrivialObject::BODY_ENABLED );
    EXPECT_EQ( empty->centerOfGravity().x, 0.0f );
}

// An empty body takes its table slot at once but stays disabled until enableEmptyBody supplies a
// pose. Particles must be pushed before that call, because their offsets are taken from it.
TEST_F( Rocks, EmptyBodyCollectsPushedParticlesAndBecomesRigidWhenEnabled )
{
    const auto body = liquid.manager->makeEmptyBody( TFP_BODY_12 );
    ASSERT_TRUE( body );
    EXPECT_EQ( body->tableIndex(), 0 );
    EXPECT_FALSE( body->flags() & TrivialObject::BODY_ENABLED );
    body->enable(); // waiting in the table for its particles: nothing to build
    EXPECT_FALSE( body->flags() & TrivialObject::BODY_ENABLED );
    EXPECT_EQ( liquid.manager->bodyCount(), 1 );

    body->pushBack( liquid.add( TFP_WATER, { 10.0f, 10.0f } ) );
    body->pushBack( liquid.add( TFP_WATER, { 14.0f, 10.0f } ) );
    body->enableEmptyBody( { 12.0f, 10.0f } );
    EXPECT_TRUE( body->flags() & TrivialObject::BODY_ENABLED );
    // Offsets are relative to the given pose: 10 - 12 = -2 and 14 - 12 = 2. The second one added
    // back to 12 gives the particle's place at 14.
    EXPECT_EQ( body->particleOffset( 0 ).x, -2.0f );
    EXPECT_EQ( body->particlePos( 1 ).x, 14.0f );
    // A second call must change nothing; otherwise the pose would jump to x = 0.
    body->enableEmptyBody( { 0.0f, 0.0f } ); // once only
    EXPECT_EQ( body->position().x, 12.0f );
}

} // namespace
