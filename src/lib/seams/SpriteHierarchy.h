#pragma once
// A node of a sprite hierarchy: the local position and angle that soft bodies and skeletal meshes
// read and write. The 2D display library fills in the rest (children, drawables, absolute values
// and what update computes from them); until it lands, update does nothing.

#include "engine/lib/common/StrongHandledObject.h"
#include "engine/lib/maths/Vector.h"

namespace lumo2d
{

class SpriteHierarchy : public common::StrongHandledObject<SpriteHierarchy, true, false>
{
public:
    // Recomputes the absolute values of the node and its children from their local values.
    void update();

    math::v3 m_localPos = {}; // x, y and depth, as SetPos sets them
    float m_localAngle = 0;   // radians, as SetAngle sets it
};

} // namespace lumo2d
