/*
 * Answers contact between one particle and the combined wall field. Of packs field, bound and
 * threshold for a job; TouchWall then samples the field, measures the intrusion and turns it into
 * acceleration on the particle.
 */
#include "liquid/LiquidWallIntrusion.h"

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidParticleState.h"
#include "terrain/MappedDistanceFieldAllocatable.h"

#include <algorithm>
#include <limits>

namespace fluidtest
{

namespace
{

constexpr float WALL_STIFFNESS = 10000.0f;
constexpr float WALL_FRICTION_CAP = 10000.0f;
constexpr float WALL_DIR_SAMPLING = 0.5f;

// Const, so never refreshed: lookups into its single infinite square stay valid for every job.
const LiquidWallBound NO_BOUND;

} // namespace

LiquidWalls LiquidWalls::Of( const LiquidWallBound::Field* field, const LiquidWallBound* bound, float quietIntrusion )
{
    if ( field == nullptr )
        return { nullptr, NO_BOUND.lookup(), std::numeric_limits<float>::infinity() };
    return { field, ( bound != nullptr ? *bound : NO_BOUND ).lookup(), quietIntrusion };
}

float TouchWall( TrivialFluidParticle& p, const MaterialRecord& m, const LiquidWallBound::Field& field,
                 float rc, math::v2 external, bool integrated, math::v2& outward )
{
    const float q = rc - ( LiquidWalls::REACH - field.pickMappedVal( p.pos ) );
    // Written negated so that a NaN intrusion also leaves here.
    if ( !( q > 0.0f ) )
        return q;
    if ( p.owner != nullptr )
    {
        p.contactTypes |= CONTACT_WALL;
        return q;
    }
    if ( !integrated || p.type == TFP_TYPE_0 || !( rc > 0.0f ) )
        return q;
    const math::v2 n = field.pickMappedDir( p.pos, WALL_DIR_SAMPLING );
    // With rc 2 and a wall distance of 4, q is 1 and u is 0.5, so push is 1.125 x bounce x 10000.
    const float u = q / rc;
    const float cap = WALL_FRICTION_CAP * u;
    // The part of external along the tangent (n.y, -n.x); subtracting it below cancels sliding up
    // to the cap.
    const float s = std::clamp( external.x * n.y - external.y * n.x, -cap, cap );
    const float push = ( 5.0f * u * u * u + u ) * m.groundBounce() * WALL_STIFFNESS;
    p.accel.x -= push * n.x + s * n.y;
    p.accel.y -= push * n.y - s * n.x;
    p.contactTypes |= CONTACT_WALL;
    outward = { -n.x, -n.y };
    return q;
}

} // namespace fluidtest
