#pragma once
// Debug shapes drawn at once in whatever matrices the caller has set up, flat in the wrapper's
// current colour (the shared quad's), through the plain-colour default program and the inline
// vertex path. Nothing without a wrapper. Widths and sizes are not applied: lines and points
// are one pixel. Main thread only.

#include "core/maths/Vector.h"

namespace debug_gui
{

// DrawArrow( origin, origin + v, 1, 0, 0.01, 0.08 ).
void DrawVector( const math::v2& origin, const math::v2& v );
// A red unit arrow along x and a green one along y from the origin; the colour stays green.
void DrawCoordinateSystem();
// The unit square (0, 0), (1, 0), (1, 1), (0, 1) filled.
void DrawQuad();
void DrawTriangle( const math::v2& p0, const math::v2& p1, const math::v2& p2 );
void DrawPoint( const math::v2& p, float size );
// The line from p - 10000 d to p + 10000 d.
void DrawLine( const math::v2& p, const math::v2& d, float width );
// One line from a to b.
void DrawLineSegment( const math::v2& a, const math::v2& b, float width );
// width 0: one filled quad p0, p1, p2, p3; any other width: the segments p0-p1 and p2-p3.
void DrawQuad( const math::v2& p0, const math::v2& p1, const math::v2& p2, const math::v2& p3, float width );
// A shaft from `from` to the head's base and a triangular head ending at `to`. The shaft is a
// quad shaft x scale wide on each side, or a line through the head when that is 0; the head is
// headWidth x scale wide on each side and headLength x scale long. Nothing when from equals to.
void DrawArrow( const math::v2& from, const math::v2& to, float scale, float shaft, float headWidth,
                float headLength );
// A filled disk: a fan of min( segments, 64 ) rim points, the first and last coinciding.
// Nothing for a radius of 0 or fewer than 2 segments.
void DrawDisk( const math::v2& centre, float radius, unsigned long segments );
// The same rim points as a closed line strip.
void DrawCircle( const math::v2& centre, float radius, unsigned long segments, float width );

} // namespace debug_gui
