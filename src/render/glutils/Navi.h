#pragma once
// Pan and zoom of a 2D view, driven by the framework mouse: dragging with the right button
// zooms with the vertical movement, dragging with the left button pans. Main thread only.

#include "core/maths/Vector.h"

namespace glutils
{

class Navi
{
public:
    // Smallest scale whatever the range says.
    static constexpr float kMinimumScale = 0.00001f;

    // One frame of navigation from the framework mouse; nothing while it is locked. A
    // right-button drag scales by 1 - dy · zoomSpeed (clamped to the range); otherwise a
    // left-button drag moves the offset by (-dx · panX, dy · panY).
    void navigate( float panX, float panY, float zoomSpeed );
    void setScaleRange( float minimum, float maximum )
    {
        m_scaleMinimum = minimum;
        m_scaleMaximum = maximum;
    }

    math::v2 m_offset = { 0.0f, 0.0f }; // added to the view centre
    float m_scale = 1.0f;               // of both half extents
    float m_scaleMinimum = 0.0f;
    float m_scaleMaximum = 1000.0f;
};

} // namespace glutils
