/*
 * Builds rocks and pools of liquid out of particles. makeRock checks its input, moves the polygon
 * to its position, creates a rigid body if the material needs one, and then places particles along
 * the outline and, for a closed polygon, on a jittered lattice inside it. RockPlacer adds each
 * particle and sets its group, flags and temperature by the material's class. The body's offsets
 * and boundary directions are worked out last, because they need all its particles in place.
 * makeEmptyBody only registers a body, for callers that have no polygon.
 */
#include "core/maths/Rand1.h"
#include "liquid/LiquidRockFill.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialRigidBody.h"
#include "terrain/Polygon2d.h"

#include <cmath>

namespace fluidtest
{

namespace
{

// The fill looks at no more lattice points than this many per particle it may still place, so a
// tiny spacing over a nearly empty box ends.
constexpr int64_t FILL_VISITS_PER_PARTICLE = 64;
// Rocks lie within this distance of the origin on each axis, and so does the jitter's reach, so
// that the pose, the offsets and the placements stay finite.
constexpr float MAX_ROCK_COORDINATE = 1e18f;

// Free liquids get neither a body nor any flag from the placer.
bool FreeLiquid( TrivialFluidParticleType material )
{
    return material == TFP_WATER || material == TFP_MAGMA;
}

bool FixedWithoutBody( TrivialFluidParticleType material )
{
    // These are pinned by FLAG_FIXED and belong to no body, so makeRock returns null for them even
    // when it has placed particles.
    return material == TFP_LAVA || material == TFP_ICE || material == TFP_SOFT_WALL;
}

bool FixedInBody( TrivialFluidParticleType material )
{
    // These are pinned as well but do get a body, which makeRock marks BODY_NO_COLLISION.
    return material == TFP_TYPE_6 || material == TFP_TYPE_19;
}

bool Finite( math::v2 v )
{
    return std::isfinite( v.x ) && std::isfinite( v.y );
}

bool WithinReach( float value )
{
    // A NaN fails this comparison too, so it counts as out of reach.
    return std::fabs( value ) <= MAX_ROCK_COORDINATE;
}

// The polygon's points moved by position; false when one of them is not finite or out of reach.
bool RockCorners( const nimbus_misc::Polygon2d& polygon, math::v2 position, std::vector<math::v2>& corners )
{
    corners.reserve( polygon.points().size() );
    for ( const math::v2 p : polygon.points() )
    {
        const math::v2 corner = p + position;
        if ( !Finite( p ) || !WithinReach( corner.x ) || !WithinReach( corner.y ) )
            return false;
        corners.push_back( corner );
    }
    return true;
}

// Places the rock particles of one make: their material, group and flags, into body if any.
class RockPlacer
{
public:
    RockPlacer( TrivialFluidManager& manager, TrivialFluidParticleType material, int32_t group,
                TrivialRigidBody* body )
        : m_manager( manager ), m_material( material ), m_group( group ), m_body( body ),
          m_temperature( g_tfp_database[material].initialTemperature() )
    {
    }

    int room() const { return m_manager.capacity() - m_manager.count(); }

    // False when the particle array is full.
    bool place( math::v2 q )
    {
        if ( m_manager.count() >= m_manager.capacity() )
            return false;
        // The new particle's index is the count before the addition, so it has to be read first.
        const int32_t index = m_manager.count();
        m_manager.addParticle( TrivialFluidParticle( m_material, q ) );
        TrivialFluidParticle& p = m_manager.particle( index );
        p.group = m_group;
        if ( !FreeLiquid( m_material ) )
        {
            if ( FixedWithoutBody( m_material ) || FixedInBody( m_material ) )
            {
                p.flags |= TrivialFluidParticle::FLAG_FIXED;
                p.prevPos = p.pos;
            }
            if ( m_body != nullptr )
                m_body->pushBack( index );
            else
                p.flags |= TrivialFluidParticle::FLAG_NO_SAVE;
        }
        p.temperature = p.nextTemperature = m_temperature;
        return true;
    }

private:
    // The manager and the body are borrowed: the placer must not outlive the handle makeRock
    // holds.
    TrivialFluidManager& m_manager;
    TrivialFluidParticleType m_material;
    int32_t m_group;
    TrivialRigidBody* m_body;
    float m_temperature;
};

} // namespace

common::StrongHandle<TrivialRigidBody> TrivialFluidManager::makeEmptyBody( TrivialFluidParticleType material )
{
    // The material is range-checked here because it later serves as an index into the material
    // database.
    if ( m_bodyCount >= BODY_CAPACITY || material < 0 || material >= TFP_TYPE_COUNT )
        return nullptr;
    common::StrongHandle<TrivialRigidBody> body(
        new TrivialRigidBody( common::StrongHandle<TrivialFluidManager>( this ), material, false ) );
    addRigidBody( body );
    return body;
}

common::StrongHandle<TrivialRigidBody>
TrivialFluidManager::makeRock( math::v2 position, const common::StrongHandle<nimbus_misc::Polygon2d>& polygon,
                               TrivialFluidParticleType material, float edgeSpacing, float fillSpacing,
                               int32_t group, float jitter )
{
    std::vector<math::v2> corners;
    // All checks, with those on the body count and jitter below, come before anything is added, so
    // a rejected call leaves the manager unchanged. Null is also the normal result for materials
    // without a body.
    if ( !polygon || material < 0 || material >= TFP_TYPE_COUNT || !Finite( position ) ||
         !std::isfinite( edgeSpacing ) || !std::isfinite( fillSpacing ) || !std::isfinite( jitter ) ||
         !RockCorners( *polygon, position, corners ) )
        return nullptr;
    const float radius = g_tfp_database[material].radius();
    const bool withBody = !FreeLiquid( material ) && !FixedWithoutBody( material );
    // A full body list stops only materials that need a body; water or lava can still be placed.
    if ( ( withBody && m_bodyCount >= BODY_CAPACITY ) || !WithinReach( jitter * radius ) )
        return nullptr;

    // Spacings are given in particle radii: a spacing of 1.5 with a radius of 0.2 makes a step of
    // 0.3.
    const float edgeStep = edgeSpacing * radius;
    const float fillStep = fillSpacing * radius;
    common::StrongHandle<TrivialRigidBody> body;
    if ( withBody )
    {
        body = common::StrongHandle<TrivialRigidBody>(
            new TrivialRigidBody( common::StrongHandle<TrivialFluidManager>( this ), material, true ) );
        if ( FixedInBody( material ) )
            body->setFlags( TrivialObject::BODY_NO_COLLISION );
        addRigidBody( body );
    }
    RockPlacer placer( *this, material, group, body.get() );
    const bool closed = polygon->isClosed();

    std::vector<math::v2> outline;
    // The outline goes first, so when room is short the edge is served before the fill.
    RockOutline( corners, closed, edgeStep, placer.room(), outline );
    for ( const math::v2 q : outline )
        placer.place( q );

    // An open polygon has no inside, and a fill spacing of zero or less asks for an outline alone.
    if ( fillStep > 0.0f && closed && !corners.empty() )
    {
        math::v2 min = corners.front();
        math::v2 max = corners.front();
        for ( const math::v2 c : corners )
        {
            min = { std::fmin( min.x, c.x ), std::fmin( min.y, c.y ) };
            max = { std::fmax( max.x, c.x ), std::fmax( max.y, c.y ) };
        }
        const double reach = double( jitter ) * double( radius );
        // The visit limit uses the room left after the outline: with space for 100 more particles
        // it is 6400 lattice points.
        RockFillLattice( min, max, fillStep, FILL_VISITS_PER_PARTICLE * placer.room(),
                         [&]( double x, double y )
                         {
                             // The lattice lies in world coordinates and the polygon in its own,
                             // so position is taken off again. The test is made before the jitter,
                             // so a particle may end up slightly outside the outline.
                             if ( !polygon->isInside( { float( x - double( position.x ) ),
                                                        float( y - double( position.y ) ) } ) )
                                 return true;
                             // Two separate statements fix the order of the draws, x before y; as
                             // arguments of one call their order would be open.
                             const double r1 = math::Rand1();
                             const double r2 = math::Rand1();
                             const math::v2 q{ float( x + r1 * reach ), float( y + r2 * reach ) };
                             // A point that is not finite is skipped and the fill goes on; a full
                             // particle array returns false and ends it.
                             return !Finite( q ) || placer.place( q );
                         } );
    }

    if ( body )
    {
        // Runs after the last place call, since both the centre of gravity and the offsets depend
        // on the full set of particles.
        body->calculateParticleOffsets( body->calcCenterOfGravity() );
        if ( closed )
        {
            const std::vector<RockEdge> edges = RockEdges( corners );
            // i counts within the body, and particleIndexVirtual turns it into the manager's
            // particle index. Bodies from open polygons get no boundary directions here.
            for ( int32_t i = 0; i < body->countParticles(); ++i )
                body->setBoundDir(
                    i, RockBoundDir( edges, particle( body->particleIndexVirtual( i ) ).pos, radius ) );
        }
    }
    return body;
}

} // namespace fluidtest
