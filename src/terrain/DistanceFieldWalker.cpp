/*
 * Finds a heading by trying a fan of turned directions, sampling the mapped field beside each one
 * and keeping the one whose value lies nearest the target.
 */
#include "terrain/DistanceFieldWalker.h"

#include <cfloat>
#include <cmath>

namespace fluidtest
{

DistanceFieldWalker::DistanceFieldWalker( const common::StrongHandle<MappedDistanceField>& field )
    : m_field( field )
{
}

DistanceFieldWalker::~DistanceFieldWalker() = default;

math::v2 DistanceFieldWalker::pickNextBestDirToValue( math::v2 pos, math::v2 dir, float step, float target,
                                                      float maxAngle, float angleStep ) const
{
    math::v2 result = dir;
    // An infinite bound would start the fan at an infinite angle, whose cosine and sine are NaN.
    if ( !std::isfinite( maxAngle ) )
        return result;
    const bool advances = angleStep > 0.0f;
    float best = FLT_MAX;
    float angle = -maxAngle;
    for ( int probe = 0; angle <= maxAngle && probe < kMaxProbes; ++probe )
    {
        const float c = std::cos( angle );
        const float s = std::sin( angle );
        const math::v2 turned{ c * dir.x - s * dir.y, s * dir.x + c * dir.y };
        const math::v2 side{ pos.x - step * turned.y, pos.y + step * turned.x };
        const float error = std::fabs( m_field->pickMappedVal( side ) - target );
        // A NaN error fails this comparison, so such a probe cannot replace the result.
        if ( error < best )
        {
            result = turned;
            best = error;
        }
        const float next = angle + angleStep;
        // A positive step too small to change the float angle would otherwise repeat one probe
        // until the cap.
        if ( !advances || next == angle )
            break;
        angle = next;
    }
    return result;
}

} // namespace fluidtest
