/*
 * Flattens the two end points into x, y pairs and hands them to glutils::draw_lines2f.
 */
#include "lib/nimbus_debug/DrawLineSegment.h"

#include "engine/lib/glutils/DrawLines.h"

namespace debug_gui
{

void DrawLineSegment( const math::v2& a, const math::v2& b, float width )
{
    const float xy[] = { a.x, a.y, b.x, b.y };
    glutils::draw_lines2f( xy, 2, width );
}

} // namespace debug_gui
