/*
 * Accepts a rock only if its circle clears those in the previous list.
 */
#include "liquid/RockCollisionDetector.h"

#include <cmath>

namespace fluidtest
{

void RockCollisionDetector::begin()
{
    // Flips between 0 and 1; the list just left becomes the previous one.
    m_current ^= 1;
    m_lists[m_current].clear();
}

void RockCollisionDetector::addRock( math::v2 centre, float radius )
{
    m_lists[m_current].push_back( { centre.x, centre.y, radius, 0.0f } );
}

bool RockCollisionDetector::addRockWithCollisionDetection( math::v2 centre, float radius )
{
    std::vector<math::v4>& previous = m_lists[m_current ^ 1];
    for ( const math::v4& circle : previous )
    {
        const float dx = circle.x - centre.x;
        const float dy = circle.y - centre.y;
        // Circles that just touch don't overlap.
        if ( std::sqrt( dx * dx + dy * dy ) < circle.z + radius )
            return false;
    }
    // Added here too, so later rocks of the same step are tested against this one.
    previous.push_back( { centre.x, centre.y, radius, 0.0f } );
    addRock( centre, radius );
    return true;
}

} // namespace fluidtest
