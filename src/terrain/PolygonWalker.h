#pragma once
// A point that walks a chain of 2D polygons by arc length or by time, with its position, the
// outline normal there and a normal that turns smoothly round corners, placed in the world by
// an offset and a rotation about the chain's first point. Main thread only.
//
// The chain is the points of all polygons in queue order (vertices 0 .. N - 1); segment k runs
// from vertex k to vertex (k + 1) mod N, so the step from one polygon's last point to the next
// polygon's first point is a segment, while a polygon's own closing edge is not (only the wrap
// from vertex N - 1 to vertex 0, with loop set). time = segment index + fraction along it, from
// 0 to the maximum time: N with loop, N - 1 without (0 for an empty chain).

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "terrain/Polygon2d.h"

#include <deque>

namespace nimbus_misc
{

class Polygon2dWalker : public common::StrongHandledObject<Polygon2dWalker, true, false>
{
public:
    // A non-null polygon is pushed back and the outputs computed.
    explicit Polygon2dWalker( const common::StrongHandle<Polygon2d>& polygon = nullptr, bool loop = true );
    ~Polygon2dWalker() override = default;

    // [SECTION] The chain. Each change recomputes the outputs, except clearPolygons. The counts
    // and lengths are taken when a polygon is added: later edits of it do not update them. Null
    // polygons are not added, nor one that would take the chain past kMaxVertexCount points;
    // popping an empty chain does nothing.

    static constexpr int kMaxVertexCount = 1 << 28;

    // Appends the polygon.
    void pushPolygonBack( const common::StrongHandle<Polygon2d>& polygon );
    // Prepends the polygon; on a chain that has points, time grows by the polygon's point
    // count, so the walker stays on its point.
    void pushPolygonFront( const common::StrongHandle<Polygon2d>& polygon );
    // Removes the last polygon; a time past the new maximum wraps into it with loop and stops
    // at it without.
    void popPolygonBack();
    // Removes the first polygon; time goes back by its point count, not below 0.
    void popPolygonFront();
    // Empties the chain, then pushes the polygon back.
    void setPolygon( const common::StrongHandle<Polygon2d>& polygon );
    // Empties the chain; counts, lengths and time 0, outputs unchanged.
    void clearPolygons();

    int getPolygonsCount() const { return int( m_polygons.size() ); }
    // The polygon at index in the chain; null outside 0 .. getPolygonsCount() - 1.
    common::StrongHandle<Polygon2d> getPolygon( int index ) const;

    // [SECTION] Walking

    // Moves by arc length along the chain (negative walks backwards) and returns the distance
    // left unwalked: 0, unless an open chain's end stopped the walk. On a loop every wrap past
    // the chain's start counts in loopedCount; an open chain's end sets it to 1. A NaN distance
    // walks nothing and gives 0. An empty chain, or a loop without length, walks nothing and
    // gives the whole distance back, as does an infinite distance on a loop.
    float walkDistance( float distance );
    // seekTime of time + dt.
    float walkTime( float dt );
    // time = t clamped to 0 .. the maximum time (NaN reads as 0); returns the new time.
    float seekTime( float t );

    int getTimeMaxInt() const;
    float getTimeMax() const { return float( getTimeMaxInt() ); }
    // t moved into [0, maximum time); 0 when the maximum time is 0 or t is not finite.
    float getTimeWrapped( float t ) const;
    // The maximum time when t <= 0 (NaN reads as 0), else 0.
    float getTimeForStart( float t ) const;
    float getTime() const { return m_time; }
    float getTotalWalkLength() const { return m_totalWalkLength; }

    bool getLoop() const { return m_loop; }
    // Time is not adjusted.
    void setLoop( bool loop ) { m_loop = loop; }
    int getLoopedCount() const { return m_loopedCount; }
    void setLoopedCount( int count ) { m_loopedCount = count; }

    // [SECTION] Outputs and placement. Setters do not recompute the outputs.

    // Recomputes pos, normal and normalSmooth from time. An empty chain leaves them as they
    // are; on a segment without length only pos moves; a neighbour segment without length
    // makes no corner for the smoothed normal.
    void updateOutputs();
    math::v2 getPos() const { return m_pos; }
    math::v2 getNormal() const { return m_normal; }
    math::v2 getNormalSmooth() const { return m_normalSmooth; }
    // Corner smoothing length in world units; 1e-5 or less in magnitude switches it off.
    void setNormalSmoothSpeed( float speed ) { m_normalSmoothSpeed = speed; }
    void setOffsetPos( math::v2 offset ) { m_offsetPos = offset; }
    math::v2 getOffsetPos() const { return m_offsetPos; }
    // Rotation in radians about the chain's first point.
    void setOffsetAngle( float angle ) { m_offsetAngle = angle; }
    float getOffsetAngle() const { return m_offsetAngle; }

    // Chain vertex index; (0, 0) outside the chain.
    math::v2 getPolygonsVertexByIndex( int index ) const;
    // Chain vertex 0.
    math::v2 getUnoffsettedStartPos() const { return getPolygonsVertexByIndex( 0 ); }

    math::v2 convertPosLocalToWorld( math::v2 p ) const;
    math::v2 convertPosWorldToLocal( math::v2 p ) const;
    math::v2 convertNormalLocalToWorld( math::v2 n ) const;
    math::v2 convertNormalWorldToLocal( math::v2 n ) const;

private:
    // A polygon of the chain with its point count and walk length when it was added.
    struct Link
    {
        common::StrongHandle<Polygon2d> polygon;
        int vertexCount;
        float walkLength;
    };

    // Length of the closed chain (every segment, the wrap included), kept for walks on a loop.
    void updateLoopLength();
    // Adds count to loopedCount without overflowing.
    void addLooped( double count );
    // The smoothed normal at fraction f of segment index from a to b (of length length).
    math::v2 smoothNormal( int index, float f, math::v2 a, math::v2 b, float length ) const;

    std::deque<Link> m_polygons;    // the chain, walked front to back
    int m_vertexCount = 0;          // points of all polygons when they were added
    float m_totalWalkLength = 0.0f; // sum of the polygons' walk lengths when they were added
    float m_loopLength = 0.0f;      // of the closed chain, segments without a finite length left out
    bool m_loop = true;
    int m_loopedCount = 0;
    float m_time = 0.0f;
    math::v2 m_pos = { 0.0f, 0.0f };          // world
    math::v2 m_normal = { 0.0f, 0.0f };       // world, unit length
    math::v2 m_normalSmooth = { 0.0f, 0.0f }; // world
    float m_normalSmoothSpeed = 0.02f;
    math::v2 m_offsetPos = { 0.0f, 0.0f };
    float m_offsetAngle = 0.0f;
};

} // namespace nimbus_misc
