#pragma once
// Keeps the liquid's rock decorations apart: the circles placed this step and the last, in two
// lists swapped by begin. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandledObject.h"

#include <vector>

namespace fluidtest
{

class RockCollisionDetector : public common::StrongHandledObject<RockCollisionDetector, true, false>
{
public:
    // The other list becomes current and empty.
    void begin();
    void addRock( math::v2 centre, float radius );
    // False, adding nothing, when the circle overlaps one of the previous list; otherwise adds it
    // to both lists.
    bool addRockWithCollisionDetection( math::v2 centre, float radius );
    void end() {}

private:
    std::vector<math::v4> m_lists[2]; // x, y, radius, 0
    int m_current = 0;
};

} // namespace fluidtest
