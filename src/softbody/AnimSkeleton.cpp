/*
 * Binds a 2D mesh to joints and prepares the data for bending it. setVertexBuffer stores the mesh
 * and its placement and makes the rest copy, addJoint fills the joint records, and create then
 * places each vertex, picks its joints through bindVertex, and writes its position and packed
 * command index into the rest copy. scale later changes that rest pose and the joints in place.
 * Joints moved or turned after create need another create before weights and inverse matrices
 * match them.
 */
#include "softbody/AnimSkeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tidewell_anim
{

// The braces hold columns, so the position lands in the bottom row, as row vectors need. At a
// quarter turn and position (5, 0), the point (1, 0) goes to (5, 1).
math::matrix3x3 JointFrame( float angle, math::v2 position )
{
    const float c = std::cos( angle );
    const float s = std::sin( angle );
    return math::matrix3x3( { c, -s, position.x }, { s, c, position.y }, { 0, 0, 1 } );
}

uint32_t PackRestWord( int command, float w )
{
    // Truncation is defined only inside the int range; not-a-number fails both tests.
    const int32_t own = ( w > -2147483648.0f && w < 2147483648.0f ) ? int32_t( w ) : 0;
    // The mask keeps the sign bits of a negative w out of the command: command 3 with w 1 packs to
    // 0x00030001, with w -1 to 0x0003FFFF.
    return ( uint32_t( command ) << 16 ) | ( uint32_t( own ) & 0xFFFFu );
}

} // namespace tidewell_anim

namespace tidewell
{

namespace
{

// Matrix 0 at full weight, for vertices without a joint.
constexpr tidewell_anim::Command kIdentityCommand = { { 0, 0, 0, 0 }, { 1, 0, 0, 0 } };
constexpr float kNearestCap = 1000000.0f;
constexpr int kMaxInfluences = 4;

// The index counts floats, not bytes. Copying avoids reading a float through a byte pointer, which
// alignment and aliasing rules forbid in general.
float ReadFloat( const uint8_t* record, int index )
{
    float value;
    std::memcpy( &value, record + index * sizeof( float ), sizeof( float ) );
    return value;
}

void WriteFloat( uint8_t* record, int index, float value )
{
    std::memcpy( record + index * sizeof( float ), &value, sizeof( float ) );
}

} // namespace

void AnimSkeleton::setVertexBuffer( common::StrongHandle<lumo2d::NBufferedVertexArray> vb, math::v2 position,
                                    float angle, math::v2 scale, common::StrongHandle<zon::VramManager> vram )
{
    // The commands and joint infos are left alone here and describe the former array until create
    // runs again.
    m_restVertexBuffer = nullptr;
    m_vertexBuffer = std::move( vb );
    m_position = position;
    m_angle = angle;
    m_scale = scale;
    if ( !m_vertexBuffer )
        return;
    if ( !vram )
        vram = m_vertexBuffer->getVramManager();
    // Same capacity and preset as the source, since create walks both arrays with one stride.
    m_restVertexBuffer = common::StrongHandle<lumo2d::NBufferedVertexArray>(
        new lumo2d::NBufferedVertexArray( 0, m_vertexBuffer->getCapacity(), std::move( vram ),
                                          m_vertexBuffer->getPreset(), zon::USAGE_READ_BACK ) );
    // Brings over the whole vertices; create overwrites just floats 0, 1 and 3 of each.
    m_restVertexBuffer->Copy( m_vertexBuffer );
}

bool AnimSkeleton::hasVertices() const
{
    return m_vertexBuffer && m_restVertexBuffer &&
           m_vertexBuffer->getStride() >= tidewell_anim::kPositionBytes;
}

bool AnimSkeleton::addJoint( math::v2 position, float angle, float radius )
{
    if ( m_jointCount >= kMaxJoints )
        return false;
    m_joints[m_jointCount++] = { position, radius, angle, {} };
    return true;
}

int AnimSkeleton::getVertexCount() const
{
    return m_vertexBuffer ? m_vertexBuffer->size() : 0;
}

// Before the first create the infos are empty, so the answer is 0 for any vertex.
float AnimSkeleton::getVertexWeight( int vertex, int joint ) const
{
    if ( vertex < 0 || size_t( vertex ) >= m_vertexJointInfos.size() )
        return 0.0f;
    for ( const JointVertexInfo& info : m_vertexJointInfos[size_t( vertex )] )
        if ( info.joint == joint )
            return info.weight;
    return 0.0f;
}

bool AnimSkeleton::create()
{
    if ( !hasVertices() )
        return false;
    const int count = m_vertexBuffer->size();
    // With joints a vertex can take a command of its own: 32766 of them plus the identity make
    // 32767. Without joints all share command 0, so no limit applies. Tested before anything is
    // written.
    if ( m_jointCount > 0 && count > kMaxBoundVertices )
        return false;

    m_commands.assign( 1, kIdentityCommand );
    m_vertexJointInfos.assign( size_t( count ), {} );
    const float c = std::cos( m_angle );
    const float s = std::sin( m_angle );
    const int stride = m_vertexBuffer->getStride();
    for ( int i = 0; i < count; ++i )
    {
        const uint8_t* source = m_vertexBuffer->data() + size_t( i ) * size_t( stride );
        const float x = ReadFloat( source, 0 );
        const float y = ReadFloat( source, 1 );
        // Scales, turns, then moves: with scale (2, 2), a quarter turn and position (10, 0), the
        // vertex (1, 0) lands on (10, 2).
        const math::v2 placed = { c * m_scale.x * x - s * m_scale.y * y + m_position.x,
                                  s * m_scale.x * x + c * m_scale.y * y + m_position.y };
        std::vector<JointVertexInfo>& infos = m_vertexJointInfos[size_t( i )];
        bindVertex( placed, infos );

        int command = 0;
        if ( !infos.empty() )
        {
            tidewell_anim::Command blend = {};
            for ( size_t e = 0; e < infos.size(); ++e )
            {
                // Shifted by one because matrix 0 is the identity; the highest value, 64, fits
                // int8_t. Unfilled slots keep index 0 with weight 0.
                blend.indices[e] = int8_t( infos[e].joint + 1 );
                blend.weights[e] = infos[e].weight;
            }
            command = int( m_commands.size() );
            m_commands.push_back( blend );
        }
        uint8_t* rest = m_restVertexBuffer->data() + size_t( i ) * size_t( stride );
        WriteFloat( rest, 0, placed.x );
        WriteFloat( rest, 1, placed.y );
        // The w comes from the source array, as the rest copy's fourth float may already hold a
        // packed word from an earlier create.
        const uint32_t word = tidewell_anim::PackRestWord( command, ReadFloat( source, 3 ) );
        std::memcpy( rest + 3 * sizeof( float ), &word, sizeof( word ) );
    }
    m_restVertexBuffer->end();

    for ( unsigned j = 0; j < m_jointCount; ++j )
        computeInverseBind( m_joints[j] );
    return true;
}

// Works in three steps: collect up to four joints in reach sorted by distance, drop those hidden
// behind nearer ones, then turn distances into weights that sum to about 1.
void AnimSkeleton::bindVertex( math::v2 p, std::vector<JointVertexInfo>& infos ) const
{
    JointVertexInfo list[kMaxInfluences] = {};
    int listed = 0;
    JointVertexInfo nearest = { -1, kNearestCap, 1.0f, {} };
    for ( unsigned j = 0; j < m_jointCount; ++j )
    {
        const math::v2 delta = m_joints[j].position - p;
        const float d = std::sqrt( dot( delta, delta ) );
        // A vertex exactly on a joint has no direction; zero avoids dividing by zero. With that
        // joint listed, dmin is 0, so the cone test below reads 0 >= 0 for joints farther off and
        // drops them.
        const math::v2 direction = d != 0.0f ? math::v2{ delta.x / d, delta.y / d } : math::v2{ 0, 0 };
        const JointVertexInfo info = { int( j ), d, 0.0f, direction };
        // Tracked regardless of radius, as the fallback for a vertex no joint reaches. On a tie
        // the earlier joint stays.
        if ( d < nearest.distance )
            nearest = { info.joint, d, 1.0f, direction };
        // Written as a negation so that a not-a-number distance is skipped too; a distance equal
        // to the radius counts as reached.
        if ( !( d <= m_joints[j].radius ) )
            continue;
        int place = 0;
        while ( place < listed && list[place].distance <= d )
            ++place;
        if ( place == kMaxInfluences )
            continue;
        // With four listed the shift starts at the last slot, so the farthest entry falls out.
        for ( int e = std::min( listed, kMaxInfluences - 1 ); e > place; --e )
            list[e] = list[e - 1];
        list[place] = info;
        listed = std::min( listed + 1, kMaxInfluences );
    }
    const float dmin = nearest.distance;

    // A farther joint in nearly the direction of a nearer one is dropped; the farther it lies
    // relative to the nearest joint, the wider the cone.
    for ( int q = listed - 1; q >= 1; --q )
    {
        // With dmin 1, a joint at distance 2 gets threshold 0.9 (a cone of about 26 degrees), at 4
        // it gets 0.4 (about 66), and at 20 it gets 0 (90).
        const float ratio = list[q].distance > 0.0f ? 2.0f * dmin / list[q].distance : 1.0f;
        const float threshold = std::max( std::min( ratio, 1.0f ) - 0.1f, 0.0f );
        for ( int r = q - 1; r >= 0; --r )
        {
            if ( dot( list[q].direction, list[r].direction ) >= threshold )
            {
                // Closes the gap and keeps the order. Entries moved down were already tested, so
                // the outer loop goes on with q - 1.
                std::copy( list + q + 1, list + listed, list + q );
                --listed;
                break;
            }
        }
    }

    if ( listed == 0 )
    {
        // Out of reach of all joints, the vertex follows the nearest one fully. With no joints the
        // infos stay empty and create uses command 0.
        if ( nearest.joint >= 0 )
            list[listed++] = nearest;
    }
    else if ( listed == 1 )
        list[0].weight = 1.0f;
    else
    {
        float sum = 0.0f;
        for ( int e = 0; e < listed; ++e )
        {
            // Inverse distance: joints at 1 and 3 get 1 and 1/3, which the sum 4/3 turns into 0.75
            // and 0.25. Tiny distances count as 1 to avoid dividing by zero.
            list[e].weight = list[e].distance < 1e-6f ? 1.0f : dmin / list[e].distance;
            sum += list[e].weight;
        }
        sum = std::max( sum, 1e-6f );
        for ( int e = 0; e < listed; ++e )
            list[e].weight = std::min( list[e].weight / sum, 1.0f );
    }
    infos.assign( list, list + listed );
}

void AnimSkeleton::computeInverseBind( Joint& joint ) const
{
    joint.inverseBind = tidewell_anim::JointFrame( joint.angle, joint.position ).inverse();
}

// Works on the current rest pose, so repeated calls add up. Weights, joint radii and packed words
// stay as they are. A later create places the vertices from the source array again, while the
// joints keep their scaled positions.
bool AnimSkeleton::scale( math::v2 centre, math::v2 factor )
{
    if ( !hasVertices() )
        return false;
    const int stride = m_restVertexBuffer->getStride();
    for ( int i = 0; i < m_restVertexBuffer->size(); ++i )
    {
        uint8_t* rest = m_restVertexBuffer->data() + size_t( i ) * size_t( stride );
        WriteFloat( rest, 0, ( ReadFloat( rest, 0 ) - centre.x ) * factor.x + centre.x );
        WriteFloat( rest, 1, ( ReadFloat( rest, 1 ) - centre.y ) * factor.y + centre.y );
    }
    m_restVertexBuffer->end();

    for ( unsigned j = 0; j < m_jointCount; ++j )
    {
        Joint& joint = m_joints[j];
        joint.position = { ( joint.position.x - centre.x ) * factor.x + centre.x,
                           ( joint.position.y - centre.y ) * factor.y + centre.y };
        // The joint's x axis after scaling gives the new angle: 45 degrees with factor (1, 2)
        // becomes about 63.4. The result lies between -pi and pi, and the clamp keeps rounding
        // from pushing acos out of its domain.
        const math::v2 u = { factor.x * std::cos( joint.angle ), factor.y * std::sin( joint.angle ) };
        const float length = std::sqrt( dot( u, u ) );
        // A zero factor leaves no direction: the angle stays.
        if ( length > 0.0f )
            joint.angle =
                ( u.y > 0.0f ? 1.0f : -1.0f ) * std::acos( std::clamp( u.x / length, -1.0f, 1.0f ) );
        // Must follow the new position and angle, from which the inverse is built.
        computeInverseBind( joint );
    }
    return true;
}

} // namespace tidewell
