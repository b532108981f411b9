/*
 * Moves a point along a chain of polygons joined end to end and derives its world position and
 * normals. Walking and seeking change m_time, a segment index plus a fraction, and updateOutputs
 * then turns it into the outputs. Vertex positions are read from the polygons at each use, so
 * moved points show at the next update although the stored counts and lengths do not follow.
 * Vertex 0 is the pivot of the rotation, so changing the front of the chain also shifts a rotated
 * outline.
 */
#include "terrain/PolygonWalker.h"

#include <algorithm>
#include <climits>
#include <cmath>

using common::StrongHandle;
using math::v2;

namespace nimbus_misc
{

namespace
{

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kInvTwoPi = 0.15915494f;
constexpr float kVertexSnap = 1e-4f;
constexpr float kSmoothingOff = 1e-5f;

v2 Rotate( v2 v, float angle )
{
    const float c = std::cos( angle );
    const float s = std::sin( angle );
    return { v.x * c - v.y * s, v.x * s + v.y * c };
}

// |b - a|, or 0 when it is not finite: such segments are walked as if they had no length.
float SegmentLength( v2 a, v2 b )
{
    const v2 d = b - a;
    const float length = std::sqrt( d.x * d.x + d.y * d.y );
    return std::isfinite( length ) ? length : 0.0f;
}

// x moved into [-pi, pi); values that fall outside (NaN among them) become -pi.
float WrapAngle( float x )
{
    // An angle of 3/2 pi lies one turn too high: floor gives 1 and the result is -pi/2.
    const float wrapped = x - kTwoPi * std::floor( ( x + kPi ) * kInvTwoPi );
    return wrapped >= -kPi && wrapped < kPi ? wrapped : -kPi;
}

float ClampedAcos( float cosine )
{
    // Rounding can push a ratio just past 1, where acos would give NaN.
    return std::acos( std::clamp( cosine, -1.0f, 1.0f ) );
}

// The turn from heading to the heading of the neighbour segment e (both measured from +y,
// counter-clockwise positive); no turn towards a neighbour without length.
float TurnTowards( v2 e, float heading )
{
    const float length = SegmentLength( { 0.0f, 0.0f }, e );
    if ( length <= 0.0f )
        return 0.0f;
    // acos gives the angle from +x without its side, which the sign of e.y supplies; subtracting
    // kHalfPi measures it from +y. With heading 0, e = (-1, 0) gives -3/2 pi, which wraps to pi/2,
    // a left turn.
    const float neighbour = ( e.y > 0.0f ? 1.0f : -1.0f ) * ClampedAcos( e.x / length ) - kHalfPi;
    return WrapAngle( neighbour - heading );
}

} // namespace

Polygon2dWalker::Polygon2dWalker( const StrongHandle<Polygon2d>& polygon, bool loop ) : m_loop( loop )
{
    if ( polygon )
        pushPolygonBack( polygon );
}

// [SECTION] The chain

void Polygon2dWalker::pushPolygonBack( const StrongHandle<Polygon2d>& polygon )
{
    // Compared with the room left rather than with a sum, so the test cannot overflow.
    if ( !polygon || polygon->size() > kMaxVertexCount - m_vertexCount )
        return;
    // Stored with the link so that a later pop subtracts exactly the count added here, even if the
    // polygon has changed since.
    m_polygons.push_back( { polygon, polygon->size(), polygon->computeWalkLength() } );
    m_vertexCount += m_polygons.back().vertexCount;
    m_totalWalkLength += m_polygons.back().walkLength;
    updateLoopLength();
    updateOutputs();
}

void Polygon2dWalker::pushPolygonFront( const StrongHandle<Polygon2d>& polygon )
{
    if ( !polygon || polygon->size() > kMaxVertexCount - m_vertexCount )
        return;
    m_polygons.push_front( { polygon, polygon->size(), polygon->computeWalkLength() } );
    // Tested before the count grows, as it asks whether the chain already had points. Time 1.5
    // with 4 points put in front becomes 5.5, the same place on the same segment.
    if ( m_vertexCount > 0 )
        m_time += float( m_polygons.front().vertexCount );
    m_vertexCount += m_polygons.front().vertexCount;
    m_totalWalkLength += m_polygons.front().walkLength;
    updateLoopLength();
    updateOutputs();
}

void Polygon2dWalker::popPolygonBack()
{
    if ( m_polygons.empty() )
        return;
    m_vertexCount -= m_polygons.back().vertexCount;
    m_totalWalkLength -= m_polygons.back().walkLength;
    m_polygons.pop_back();
    // Read after the count has shrunk. A loop of 4 and 3 points at time 5.5 that loses the last 3
    // has a maximum of 4 and wraps to 1.5; an open chain stops at 3.
    const float timeMax = getTimeMax();
    if ( m_time >= timeMax )
        m_time = m_loop ? getTimeWrapped( m_time ) : timeMax;
    updateLoopLength();
    updateOutputs();
}

void Polygon2dWalker::popPolygonFront()
{
    if ( m_polygons.empty() )
        return;
    m_vertexCount -= m_polygons.front().vertexCount;
    m_totalWalkLength -= m_polygons.front().walkLength;
    m_time = std::max( 0.0f, m_time - float( m_polygons.front().vertexCount ) );
    m_polygons.pop_front();
    updateLoopLength();
    updateOutputs();
}

void Polygon2dWalker::setPolygon( const StrongHandle<Polygon2d>& polygon )
{
    clearPolygons();
    pushPolygonBack( polygon );
}

void Polygon2dWalker::clearPolygons()
{
    m_polygons.clear();
    m_vertexCount = 0;
    m_totalWalkLength = 0.0f;
    m_loopLength = 0.0f;
    m_time = 0.0f;
}

StrongHandle<Polygon2d> Polygon2dWalker::getPolygon( int index ) const
{
    if ( index < 0 || index >= getPolygonsCount() )
        return nullptr;
    return m_polygons[size_t( index )].polygon;
}

v2 Polygon2dWalker::getPolygonsVertexByIndex( int index ) const
{
    if ( index < 0 )
        return { 0.0f, 0.0f };
    for ( const Link& link : m_polygons )
    {
        // Uses the polygon's present size, not the stored count, so points added or removed later
        // shift the indices after them.
        const int count = link.polygon->size();
        if ( index < count )
            return link.polygon->points()[size_t( index )];
        index -= count;
    }
    return { 0.0f, 0.0f };
}

void Polygon2dWalker::updateLoopLength()
{
    // Vertices 0 .. N - 1 in one pass; those the polygons no longer have are (0, 0).
    float length = 0.0f;
    int visited = 0;
    v2 first = { 0.0f, 0.0f };
    v2 previous = { 0.0f, 0.0f };
    auto visit = [&]( v2 vertex )
    {
        if ( visited == 0 )
            first = vertex;
        else
            length += SegmentLength( previous, vertex );
        previous = vertex;
        ++visited;
    };
    for ( const Link& link : m_polygons )
        for ( int k = 0; k < link.polygon->size() && visited < m_vertexCount; ++k )
            visit( link.polygon->points()[size_t( k )] );
    while ( visited < m_vertexCount )
        visit( { 0.0f, 0.0f } );
    if ( m_vertexCount > 0 )
        length += SegmentLength( previous, first );
    m_loopLength = length;
}

// [SECTION] Walking

int Polygon2dWalker::getTimeMaxInt() const
{
    if ( m_vertexCount <= 0 )
        return 0;
    return m_loop ? m_vertexCount : m_vertexCount - 1;
}

float Polygon2dWalker::getTimeWrapped( float t ) const
{
    const float timeMax = getTimeMax();
    if ( timeMax <= 0.0f || !std::isfinite( t ) )
        return 0.0f;
    float wrapped = std::fmod( t, timeMax );
    if ( wrapped < 0.0f )
        wrapped += timeMax;
    // A tiny negative remainder plus timeMax can round to timeMax itself, which the range
    // excludes.
    if ( wrapped >= timeMax )
        wrapped -= timeMax;
    return wrapped;
}

float Polygon2dWalker::getTimeForStart( float t ) const
{
    return t <= 0.0f || std::isnan( t ) ? getTimeMax() : 0.0f;
}

float Polygon2dWalker::seekTime( float t )
{
    // NaN needs its own test because it fails t < 0 and std::min would return it. A loop keeps its
    // maximum time here, without wrapping to 0.
    m_time = t < 0.0f || std::isnan( t ) ? 0.0f : std::min( t, getTimeMax() );
    updateOutputs();
    return m_time;
}

float Polygon2dWalker::walkTime( float dt )
{
    return seekTime( m_time + dt );
}

void Polygon2dWalker::addLooped( double count )
{
    m_loopedCount = int( std::min( double( m_loopedCount ) + count, double( INT_MAX ) ) );
}

float Polygon2dWalker::walkDistance( float distance )
{
    const int n = m_vertexCount;
    if ( std::isnan( distance ) )
        distance = 0.0f;
    if ( n <= 0 || ( m_loop && distance != 0.0f && ( !std::isfinite( distance ) || m_loopLength <= 0.0f ) ) )
    {
        updateOutputs();
        return distance;
    }
    const int timeMax = getTimeMaxInt();
    // On a loop the whole laps beyond the first are counted, not walked.
    if ( m_loop && m_loopLength > 0.0f && std::fabs( distance ) >= 2.0f * m_loopLength )
    {
        // With a loop length of 4, distance 10 gives beyond = 2 and laps = 1, and 6 is left to
        // walk. Started at time 0, those 6 pass vertex 0 once more, so loopedCount grows by 2 in
        // all.
        const float beyond = std::fmod( std::fabs( distance ), m_loopLength );
        const double laps = std::round( ( std::fabs( double( distance ) ) - beyond ) / m_loopLength ) - 1.0;
        distance = std::copysign( beyond + m_loopLength, distance );
        addLooped( laps );
    }
    // setLoop leaves time alone, so a chain just opened can still stand on the wrap segment, past
    // its last vertex.
    if ( m_time > float( timeMax ) )
        m_time = float( timeMax );
    // Vertex N of a loop is vertex 0: walking on from it starts the first segment.
    if ( m_loop && distance > 0.0f && m_time >= float( timeMax ) )
        m_time = 0.0f;

    // Every step ends a segment or the walk, and a walk covers under two laps: 4N + 8 steps
    // are more than any walk takes.
    for ( long long steps = 4LL * n + 8; distance != 0.0f && steps > 0; --steps )
    {
        int i = int( m_time );
        float f = m_time - float( i );
        // Walking backwards from a vertex continues at the end of the segment before it: on a loop
        // of 4, time 0 becomes segment 3 with f = 1 and time 4. An open chain at time 0 skips
        // this, so timeMax is never 0 in the modulo.
        if ( distance < 0.0f && f == 0.0f && ( i > 0 || m_loop ) )
        {
            i = ( i + timeMax - 1 ) % timeMax;
            f = 1.0f;
            m_time = float( i + 1 );
        }
        const float length =
            SegmentLength( getPolygonsVertexByIndex( i % n ), getPolygonsVertexByIndex( ( i + 1 ) % n ) );
        if ( distance > 0.0f )
        {
            if ( !m_loop && i >= timeMax )
            {
                m_time = float( timeMax );
                m_loopedCount = 1;
                break;
            }
            // On segments of length 1, time 0.25 and distance 1 leave room 0.75: this step ends at
            // time 1 with 0.25 to go, the next at 1.25.
            const float room = ( 1.0f - f ) * length;
            // A segment without length is passed at no cost, which also keeps the division below
            // away from 0.
            if ( length <= 0.0f || distance >= room )
            {
                distance -= room;
                m_time = float( i + 1 );
            }
            else
            {
                m_time += distance / length;
                distance = 0.0f;
            }
            // Also true when the distance runs out exactly on the last vertex, so loopedCount
            // changes on arrival, not on the next walk.
            if ( m_time >= float( timeMax ) )
            {
                if ( !m_loop )
                {
                    m_time = float( timeMax );
                    m_loopedCount = 1;
                    break;
                }
                m_time = 0.0f;
                addLooped( 1.0 );
            }
        }
        else
        {
            const float room = f * length;
            if ( length <= 0.0f || -distance >= room )
            {
                distance += room;
                m_time = float( i );
            }
            else
            {
                m_time += distance / length;
                distance = 0.0f;
            }
            // Arriving at vertex 0 counts the lap and moves time to N, the same point on a loop. A
            // walk that starts from time 0 counts nothing until it arrives there again.
            if ( m_time <= 0.0f )
            {
                if ( !m_loop )
                {
                    m_time = 0.0f;
                    m_loopedCount = 1;
                    break;
                }
                m_time = float( timeMax );
                addLooped( 1.0 );
            }
        }
    }
    updateOutputs();
    return distance;
}

// [SECTION] Outputs and placement

void Polygon2dWalker::updateOutputs()
{
    const int n = m_vertexCount;
    if ( n <= 0 )
        return;
    int i = int( m_time );
    float f = m_time - float( i );
    if ( std::fabs( f - 1.0f ) < kVertexSnap )
    {
        ++i;
        f = 0.0f;
    }
    // The last vertex of an open chain starts no segment, so it is read as the end of the one
    // before; otherwise the normal would come from the wrap segment.
    if ( !m_loop && n >= 2 && i == n - 1 && f == 0.0f )
    {
        i = n - 2;
        f = 1.0f;
    }
    const v2 a = getPolygonsVertexByIndex( i % n );
    const v2 b = getPolygonsVertexByIndex( ( i + 1 ) % n );
    const v2 d = b - a;
    m_pos = convertPosLocalToWorld( a + d * f );
    const float length = SegmentLength( a, b );
    if ( length <= 0.0f )
        return;
    // Points to the right of the walking direction: a segment along +x gives (0, -1), outwards on
    // a counter-clockwise outline. It is set first because smoothNormal turns m_normal.
    m_normal = Rotate( { d.y / length, -d.x / length }, m_offsetAngle );
    m_normalSmooth =
        std::fabs( m_normalSmoothSpeed ) <= kSmoothingOff ? m_normal : smoothNormal( i, f, a, b, length );
}

v2 Polygon2dWalker::smoothNormal( int index, float f, v2 a, v2 b, float length ) const
{
    const int n = m_vertexCount;
    const v2 d = b - a;
    const float heading = ( d.x < 0.0f ? 1.0f : -1.0f ) * ClampedAcos( d.y / length );
    float turnPrevious = 0.0f;
    float turnNext = 0.0f;
    if ( m_loop || index != 0 )
        turnPrevious = TurnTowards( a - getPolygonsVertexByIndex( ( index - 1 + n ) % n ), heading );
    if ( m_loop || !( index == n - 1 || ( index == n - 2 && f == 1.0f ) ) )
        turnNext = TurnTowards( getPolygonsVertexByIndex( ( index + 2 ) % n ) - b, heading );

    // The fractions of the segment over which the normal turns towards each neighbour.
    const float scale = m_normalSmoothSpeed / length;
    // A right-angle corner at speed 0.02 on a segment of length 1 gives 0.02 * 0.785, about 0.016.
    // The cap of 0.5 keeps the two zones from overlapping.
    const float before = std::clamp( scale * std::fabs( 0.5f * turnPrevious ), 0.0f, 0.5f );
    const float after = std::clamp( scale * std::fabs( 0.5f * turnNext ), 0.0f, 0.5f );
    // The normal is off by half the turn at the corner and by nothing at f = before. The segment
    // across the corner does the same from its side, so both meet midway, at 45 degrees for a
    // right angle. When before is 0 the test fails, so nothing is divided by 0.
    if ( f < before )
        return Rotate( m_normal, turnPrevious * ( 0.5f - 0.5f * f / before ) );
    if ( 1.0f - f < after )
        return Rotate( m_normal, turnNext * ( 0.5f - 0.5f * ( 1.0f - f ) / after ) );
    return m_normal;
}

v2 Polygon2dWalker::convertPosLocalToWorld( v2 p ) const
{
    if ( m_offsetAngle == 0.0f )
        return p + m_offsetPos;
    const v2 start = getUnoffsettedStartPos();
    return Rotate( p - start, m_offsetAngle ) + start + m_offsetPos;
}

v2 Polygon2dWalker::convertPosWorldToLocal( v2 p ) const
{
    if ( m_offsetAngle == 0.0f )
        return p - m_offsetPos;
    const v2 start = getUnoffsettedStartPos();
    // Undoes convertPosLocalToWorld in reverse order: the offset comes off before the rotation
    // back about vertex 0.
    return Rotate( p - start - m_offsetPos, -m_offsetAngle ) + start;
}

v2 Polygon2dWalker::convertNormalLocalToWorld( v2 n ) const
{
    // A direction has no place, so pivot and offset position play no part. getNormal is already in
    // world space and would be turned twice.
    return Rotate( n, m_offsetAngle );
}

v2 Polygon2dWalker::convertNormalWorldToLocal( v2 n ) const
{
    return Rotate( n, -m_offsetAngle );
}

} // namespace nimbus_misc
