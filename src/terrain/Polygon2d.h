#pragma once
// The 2D polygon of the game: an ordered point list with a closed flag and a cached bounding
// box, its geometric queries (containment, overlap, intersection, winding, nearest point and
// edge, length, area) and edits (duplicate removal, loop cutting, smoothing). Edge k runs from
// point k to point k + 1; the closing edge from the last point to the first. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandledObject.h"
#include "render/glutils/Bounds.h"

#include <vector>

namespace nimbus_misc
{

class Polygon2d : public common::StrongHandledObject<Polygon2d, true, false>
{
public:
    ~Polygon2d() override = default;

    // The point list. After editing it directly call markBoundsStale (or updateBoundingBox).
    const std::vector<math::v2>& points() const { return m_points; }
    std::vector<math::v2>& points() { return m_points; }
    int size() const { return int( m_points.size() ); }
    bool empty() const { return m_points.empty(); }

    // Appends a point; the box goes stale.
    void addPoint( math::v2 p );
    // Removes the last point, if any; the box goes stale.
    void popPoint();

    bool isClosed() const { return m_closed; }
    void setClosed( bool closed ) { m_closed = closed; }

    // The cached box, refreshed first when stale.
    const math::v2& boundsMin();
    const math::v2& boundsMax();
    void markBoundsStale() { m_boundsStale = true; }
    // The box becomes the component-wise minimum and maximum of the points, (0, 0) to (0, 0)
    // when empty.
    void updateBoundingBox();

    // Empties the points, closes the outline and sets the box to (0, 0) to (0, 0).
    void clear();

    // Even-odd containment over all edges, closing edge included; false outside the box and
    // with fewer than 3 points. Points on the box border pass the box test.
    bool isInside( math::v2 p );
    // Whether the rectangle touches the polygon: a corner inside (closed outlines only), a point
    // in the rectangle, or a side crossing an edge (the closing edge only when closed).
    bool isOverlapBounds( const glutils::Bounds& r );
    // Whether any edge of this polygon crosses any edge of other (closing edges included).
    bool isIntersectPolygon( Polygon2d& other );

    // True when the signed area (closing edge included) is negative; false when empty.
    bool isClockwise() const;
    // Reverses the points when clockwise; returns whether it did.
    bool fixClockwiseNess();
    // Removes each point within tolerance of the last kept one, and a last kept point within
    // tolerance of the first; returns the number removed. The box is left as it is.
    int fixDuplicatePoints( float tolerance );

    // Adds d to every point; the box goes stale.
    void translate( math::v2 d );
    // Each point becomes (p - c) * s + c component-wise; the box goes stale.
    void scale( math::v2 s, math::v2 c );

    // The nearest point's index by squared distance, the lowest on ties; -1 when empty.
    int findClosestPointIndex( math::v2 p ) const;
    // The nearest point; (0, 0) when empty.
    math::v2 findClosestPoint( math::v2 p ) const;
    // (index, score) of the point best placed by distance, the angle to dir and the outline's
    // direction (walk > 0 forward, else backward); (-1, FLT_MAX) when empty.
    math::v2 findClosestPointAngularInfo( math::v2 pos, math::v2 dir, float walk, float angleWeight,
                                          float tangentWeight ) const;
    // The smallest distance from p to an edge, closing edge included; 1e9 when empty.
    float findClosestEdgeDistance( math::v2 p ) const;

    // Mean of the points; (0, 0) when empty.
    math::v2 computeAverageCenter() const;
    // Path length from point from forward (wrapping) to point to; from == to gives the closed
    // perimeter. 0 when empty or when an index lies outside the point list.
    float computeCircumference( int from, int to ) const;
    // Twice the enclosed area (absolute), closing edge included; 0 when empty.
    float computeSurface() const;
    // The perimeter when closed, else the length from the first to the last point.
    float computeWalkLength() const;

    // Cuts away the loops of a self-crossing outline one crossing at a time, keeping the longer
    // or the shorter loop; returns the number of cuts. The box is recomputed after a cut.
    int clipIntersectingParts( bool keepLonger );
    // Midpoint smoothing of the open outline, passes times (n + 1 points per pass); nothing with
    // fewer than 3 points. The box is recomputed.
    void smooth( int passes );

    // Debug output: draws and prints nothing.
    void debugDraw( bool, bool, bool, math::v2, float ) const {}
    void debugPrint() const {}

private:
    std::vector<math::v2> m_points;
    bool m_closed = true;
    bool m_boundsStale = false;
    math::v2 m_boundsMin = { 0.0f, 0.0f };
    math::v2 m_boundsMax = { 0.0f, 0.0f };
};

// The shared segment test: whether A->B and C->D cross (end points count, |den| < 1e-6 is
// parallel). The crossing point goes to crossing when given.
bool segmentsCross( math::v2 a, math::v2 b, math::v2 c, math::v2 d, math::v2* crossing = nullptr );

} // namespace nimbus_misc
