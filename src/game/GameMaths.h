#pragma once
// The game's 2D geometry tests on points (math::v2): capsules, segments, circles, boxes and
// polygons. Boxes are given by their minimum and maximum corners; touching counts as meeting
// unless a function says otherwise. Pure functions, any thread.

#include "core/maths/Vector.h"

namespace nimbus_maths
{

// The vector, of length radius minus p's distance from the capsule's axis (or nearer end
// point), that pushes p out of the capsule a-b of that radius; (0, 0) when p is outside or
// exactly on the axis. A capsule shorter than 0.0001 is a point: (1, 1) when p is within
// radius of a, else (0, 0).
math::v2 CalcSepPointCapsule( math::v2 a, math::v2 b, math::v2 p, float radius );

// Whether the segments a-b and c-d cross; crossing (when not null) gets the point. Parallel and
// nearly parallel segments never cross.
bool CalcSegmentSegment( math::v2 a, math::v2 b, math::v2 c, math::v2 d, math::v2* crossing );

// Whether p lies inside the polygon of count corners (even-odd rule); false below 3 corners.
bool CalcPointInPolygon( math::v2 p, const math::v2* corners, int count );

// The fraction of movement at which p, moving by movement, reaches the circle c of that radius
// (a little early, by 0.0001 of a unit); 0 when p starts inside the circle; -1 when the circle
// is not reached or its centre lies less than radius ahead along the movement.
float CalcMovingPointCircle( math::v2 p, math::v2 movement, math::v2 c, float radius );

// The point of the segment a-b nearest to p.
math::v2 CalcClosestLinePoint( math::v2 a, math::v2 b, math::v2 p );

// Whether the segment a-b comes within radius of c.
bool SegmentCircle( math::v2 a, math::v2 b, math::v2 c, float radius );

bool AABBContainsPoint( math::v2 min, math::v2 max, math::v2 p );

// Whether the square of half-side radius around c overlaps the box.
bool AABBCircle( math::v2 min, math::v2 max, math::v2 c, float radius );

// Whether the segment a-b crosses an edge of the box; crossing (when not null) gets the
// crossing with the first edge, tried left, right, bottom, top.
bool AABBSegment( math::v2 min, math::v2 max, math::v2 a, math::v2 b, math::v2* crossing );

// Whether p lies in front of a along direction and between a and b along the segment a-b (at
// a included, at b excluded).
bool FrontBackSegment( math::v2 a, math::v2 b, math::v2 direction, math::v2 p );

} // namespace nimbus_maths
