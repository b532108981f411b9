#pragma once
// Editable paths through 3D nodes, open or closed, timed by normalised length. A Spline holds
// its nodes in order; init computes each node's segment length, direction, start time and span
// (its share of the total length). Times and lengths are valid after init only; nodes added,
// moved or removed since keep their old (or zero) timing until the next init. Main thread only.

#include "core/maths/curves/CatmullRom.h"
#include "core/support/StrongHandledObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nimbus_misc
{

template <class Node, class V> class Spline;

// Direction of a segment of zero length, or of a spline of fewer than two nodes.
constexpr float kSplineDefaultDirection = 0.57735026f;

// Timing and place of a node; the node kinds add their segment shape.
template <class Node, class V> struct SplineNodeBase
{
    explicit SplineNodeBase( const V& at ) : position( at ) {}

    float startTime = 0.0f; // sum of the spans of the nodes before it
    float span = 0.0f;      // length / total length
    float length = 0.0f;    // of the segment to the next node
    const Spline<Node, V>* owner = nullptr;
    int index = -1; // in the owner's node array; -1 until added
    V position;
    V direction{};

protected:
    // Resets length and direction; false when the spline has fewer than two nodes.
    bool beginInit()
    {
        length = 0.0f;
        direction = { kSplineDefaultDirection, kSplineDefaultDirection, kSplineDefaultDirection };
        return owner->nodeCount() >= 2;
    }
    // d / |d|, or zero for a zero d.
    static V unitOrZero( const V& d )
    {
        const float size = math::length( d );
        return size > 0.0f ? d * ( 1.0f / size ) : V{};
    }
};

// A straight segment to the next node.
template <class V> struct LinearSplineNode : SplineNodeBase<LinearSplineNode<V>, V>
{
    using Base = SplineNodeBase<LinearSplineNode<V>, V>;
    using Base::Base;

    V delta{}; // next position - position; zero for the last node of an open spline

    void init()
    {
        delta = {};
        if ( !this->beginInit() )
            return;
        if ( const LinearSplineNode* next = this->owner->next( this->index ) )
        {
            delta = next->position - this->position;
            this->length = math::length( delta );
            if ( this->length > 0.0f )
                this->direction = delta * ( 1.0f / this->length );
        }
        else
            this->direction =
                Base::unitOrZero( this->position - this->owner->previous( this->index )->position );
    }
    V getPos( float u ) const { return this->position + delta * u; }
};

// A Catmull-Rom segment to the next node; the ends of an open spline extend along the node's
// own direction.
template <class V> struct CatmullSplineNode : SplineNodeBase<CatmullSplineNode<V>, V>
{
    using Base = SplineNodeBase<CatmullSplineNode<V>, V>;
    using Base::Base;

    void init()
    {
        if ( !this->beginInit() )
            return;
        const CatmullSplineNode* next = this->owner->next( this->index );
        this->direction = Base::unitOrZero(
            next != nullptr ? next->position - this->position
                            : this->position - this->owner->previous( this->index )->position );
        // Chords at u steps of 0.001; float accumulation ends the last step just past u = 1.
        V previous = getPos( 0.0f );
        for ( float u = 0.0f; u <= 0.999999f; )
        {
            u += 0.001f;
            const V point = getPos( u );
            this->length += math::length( point - previous );
            previous = point;
        }
    }
    V getPos( float u ) const
    {
        const CatmullSplineNode* next = this->owner->next( this->index );
        if ( next == nullptr )
            return this->position;
        const CatmullSplineNode* previous = this->owner->previous( this->index );
        const CatmullSplineNode* afterNext = this->owner->afterNext( this->index );
        const V& p1 = this->position;
        const V& p2 = next->position;
        return math::CatmullRomSegment( previous != nullptr ? previous->position : p1 - this->direction, p1,
                                        p2, afterNext != nullptr ? afterNext->position : p2 + this->direction,
                                        u );
    }
};

template <class Node, class V> class Spline : public common::StrongHandledObject<Spline<Node, V>, true, false>
{
public:
    static constexpr int kClosed = 1; // flag bit: the last node connects back to the first

    Spline() = default;
    Spline( const Spline& ) = delete;
    Spline& operator=( const Spline& ) = delete;

    int nodeCount() const { return int( m_nodes.size() ); }
    const Node& node( int index ) const { return m_nodes[size_t( index )]; }
    float totalLength() const { return m_totalLength; }
    bool isClosed() const { return ( m_flags & kClosed ) != 0; }
    void setClosed( bool closed ) { m_flags = closed ? ( m_flags | kClosed ) : ( m_flags & ~kClosed ); }

    // Neighbours of node index; null where an open spline has none. A closed spline wraps.
    const Node* next( int index ) const { return neighbour( index + 1 ); }
    const Node* afterNext( int index ) const { return neighbour( index + 2 ); }
    const Node* previous( int index ) const { return neighbour( index - 1 ); }

    void reserve( int count ) { m_nodes.reserve( size_t( count ) ); }
    void init()
    {
        renumber( 0 );
        for ( Node& each : m_nodes )
            each.init();
        m_totalLength = 0.0f;
        if ( m_nodes.size() < 2 )
            return;
        for ( const Node& each : m_nodes )
            m_totalLength += each.length;
        float time = 0.0f;
        for ( Node& each : m_nodes )
        {
            each.startTime = time;
            each.span = m_totalLength > 0.0f ? each.length / m_totalLength : 0.0f;
            time += each.span;
        }
    }
    void addNode( const V& position ) { insertNode( position, nodeCount() ); }
    // Stores a node at index, clamped to 0 .. count; the nodes from there on move up.
    void insertNode( const V& position, int index )
    {
        index = std::clamp( index, 0, nodeCount() );
        m_nodes.insert( m_nodes.begin() + index, Node( position ) );
        m_nodes[size_t( index )].owner = this;
        renumber( index );
    }
    // Removes the node at index, clamped to 0 .. count - 1; nothing without nodes.
    void removeNode( int index )
    {
        if ( m_nodes.empty() )
            return;
        index = std::clamp( index, 0, nodeCount() - 1 );
        m_nodes.erase( m_nodes.begin() + index );
        renumber( index );
    }
    void removeAllNodes()
    {
        m_nodes.clear();
        m_totalLength = 0.0f;
    }

    // The position at normalised time t, clamped to [0, 1]. A path of zero length gives its first
    // node's position.
    V getPosByTime( float t ) const
    {
        if ( m_nodes.empty() )
            return V{};
        if ( m_nodes.size() == 1 || !( m_totalLength > 0.0f ) )
            return m_nodes.front().position;
        float remaining = std::clamp( std::isnan( t ) ? 0.0f : t, 0.0f, 1.0f );
        for ( const Node& each : m_nodes )
        {
            if ( remaining <= each.span )
                return each.getPos( each.span > 0.0f ? remaining / each.span : 0.0f );
            remaining -= each.span;
        }
        return m_nodes.back().position;
    }
    V getPosByLength( float s ) const
    {
        return m_totalLength > 0.0f ? getPosByTime( s / m_totalLength ) : V{};
    }

    // Time of the position nearest to point: 51 coarse samples, then a halving search that may
    // end up to 0.02 outside [0, 1]. 0 with fewer than two nodes.
    float getNearTime( const V& point ) const
    {
        if ( m_nodes.size() < 2 )
            return 0.0f;
        auto squared = [&]( float t ) { return squaredDistance( getPosByTime( t ), point ); };
        return refine( coarseTime( squared, 1.0f ), squared ).time;
    }
    // Distance and time of the position nearest to point; each output is written when given.
    void getDistanceFromPoint( const V& point, float* distance, float* time ) const
    {
        auto squared = [&]( float t ) { return squaredDistance( getPosByTime( t ), point ); };
        const Probe found = refine( coarseTime( squared, 0.99999f ), squared );
        write( distance, std::sqrt( found.kept ), time, found.time );
    }
    // Distance and time of the position nearest to the line through origin along direction.
    void getDistanceFromRay( const V& origin, const V& direction, float* distance, float* time ) const
    {
        auto fromLine = [&]( float t )
        {
            const V v = getPosByTime( t ) - origin;
            V normal = math::cross( math::cross( v, direction ), direction );
            const float size = math::length( normal );
            if ( size > 0.0f )
                normal = normal * ( 1.0f / size );
            return std::fabs( math::dot( v, normal ) );
        };
        const Probe found = refine( coarseTime( fromLine, 0.99999f ), fromLine );
        write( distance, found.smaller, time, found.time );
    }

    // Draws the path's x, y as line segments of the given length along it, in colour (blended when
    // its alpha is not 1), through the GL-style wrapper; nothing for a step not above 0 or a path
    // of zero length. At most kMaxDrawSegments segments: a finer step is widened to fit.
    void visdebugDraw( float step, const math::v4& colour ) const;
    static constexpr int kMaxDrawSegments = 10000;

private:
    struct Probe
    {
        float time;
        float kept;    // measure at the probe the last pass moved towards
        float smaller; // smaller measure of the last pass's two probes
    };

    const Node* neighbour( int index ) const
    {
        const int count = nodeCount();
        if ( isClosed() && count > 0 )
            return &m_nodes[size_t( ( index % count + count ) % count )];
        return index >= 0 && index < count ? &m_nodes[size_t( index )] : nullptr;
    }
    void renumber( int from )
    {
        for ( int i = from; i < nodeCount(); ++i )
            m_nodes[size_t( i )].index = i;
    }
    static float squaredDistance( const V& a, const V& b )
    {
        const V d = a - b;
        return math::dot( d, d );
    }
    // The sample time, in steps of 0.02 below end, of the smallest measure; the earlier wins ties.
    template <class Measure> static float coarseTime( const Measure& measure, float end )
    {
        float best = 100000000.0f;
        float bestTime = 0.0f;
        for ( float t = 0.0f; t < end; t += 0.02f )
        {
            const float value = measure( t );
            if ( value < best )
            {
                best = value;
                bestTime = t;
            }
        }
        return bestTime;
    }
    // Steps t towards the smaller measure at t ± 0.000001, by 0.01 halved down to 0.000001.
    template <class Measure> static Probe refine( float t, const Measure& measure )
    {
        Probe found = { t, 0.0f, 0.0f };
        for ( float step = 0.01f; step > 0.000001f; step *= 0.5f )
        {
            const float below = measure( found.time - 0.000001f );
            const float above = measure( found.time + 0.000001f );
            if ( !( below < above ) )
            {
                found.time += step;
                found.kept = above;
            }
            else
            {
                found.time -= step;
                found.kept = below;
            }
            found.smaller = std::min( below, above );
        }
        return found;
    }
    static void write( float* distance, float distanceValue, float* time, float timeValue )
    {
        if ( distance != nullptr )
            *distance = distanceValue;
        if ( time != nullptr )
            *time = timeValue;
    }

    std::vector<Node> m_nodes;
    int m_flags = 0;
    float m_totalLength = 0.0f;
};

using LinearSplineV3 = Spline<LinearSplineNode<math::v3>, math::v3>;
using CatmullSplineV3 = Spline<CatmullSplineNode<math::v3>, math::v3>;

} // namespace nimbus_misc
