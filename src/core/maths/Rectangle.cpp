// Hit-testing of kel::Rectangle_c.

#include "core/maths/Rectangle.h"

namespace kel
{

void Rectangle_c::SetSize( float width, float height )
{
    m_width = width;
    m_height = height;
}

// With the centre at x = 10 and width 4, x from 8 to 12 is inside. A negative size crosses the
// bounds, so no point matches.
bool Rectangle_c::IsPointInside( const Point_t& point ) const
{
    const float halfWidth = m_width * 0.5f;
    const float halfHeight = m_height * 0.5f;
    return m_position.x - halfWidth <= point.x && point.x <= m_position.x + halfWidth &&
           m_position.y - halfHeight <= point.y && point.y <= m_position.y + halfHeight;
}

} // namespace kel
