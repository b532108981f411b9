#pragma once
// How far a particle of the update reaches into the combined wall field, and the wall's answer
// to one that touches it. Most particles are far from any wall: the bound spares them the sample
// and the whole response stays out of line.

#include "liquid/LiquidWallBound.h"
#include "liquid/TrivialFluidParticle.h"

#include <limits>

namespace fluidtest
{

struct MaterialRecord;

// The walls as one update job sees them.
struct LiquidWalls
{
    static constexpr float REACH = 5.0f; // intrusion = contact radius - (REACH - wall distance)
    static constexpr float NO_DISTANCE = -std::numeric_limits<float>::max(); // far outside any wall

    // Walls as the update reads them: a bound always (an empty one samples every particle) and,
    // without a field, a quiet intrusion of +infinity that no particle exceeds.
    static LiquidWalls Of( const LiquidWallBound::Field* field, const LiquidWallBound* bound, float quietIntrusion );

    const LiquidWallBound::Field* field; // null: no walls
    LiquidWallBound::Lookup bound;
    float quietIntrusion; // an intrusion at or below it changes nothing

    // Whether a particle of contact radius rc at pos (lanes x and y) must sample the field: the
    // bound cannot keep its intrusion at or below the quiet one.
    bool mayReach( __m128 pos, float rc ) const { return rc - ( REACH - bound.atMost( pos ) ) > quietIntrusion; }
};

// The intrusion of a particle far from any wall.
inline float FarIntrusion( float rc )
{
    return rc - ( LiquidWalls::REACH - LiquidWalls::NO_DISTANCE );
}

// Samples the field for particle p of material m (contact radius rc, external force before
// damping) and returns its intrusion q. A particle touching the wall (q > 0) notes the contact
// when owned; when free and integrated, of a material other than 0 and a positive contact radius,
// it is also pushed out along the wall's direction, the sliding force against the external force
// capped, and outward receives the wall's outward normal for its restitution.
float TouchWall( TrivialFluidParticle& p, const MaterialRecord& m, const LiquidWallBound::Field& field,
                 float rc, math::v2 external, bool integrated, math::v2& outward );

} // namespace fluidtest
