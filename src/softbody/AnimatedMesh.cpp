/*
 * Bends a skeleton's rest pose by the present positions and angles of sprite hierarchies.
 * setSkeleton fetches the rest copy and makes an output array like it, and addJoint pairs
 * hierarchies with joints by the order of the calls. update then turns each pair into a matrix in
 * a table shared by the meshes, and blends up to four of these into every vertex.
 */
#include "softbody/AnimatedMesh.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace tidewell
{

namespace
{

constexpr math::matrix3x3 kIdentity( { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } );

// The skinning matrices of the mesh being updated: slot 0 is the identity, slot i + 1 belongs
// to mesh joint i.
struct TransformationList
{
    math::matrix3x3 slots[AnimSkeleton::kMaxJoints + 1];
    unsigned count = 0;
};

TransformationList s_transformation_list;

} // namespace

bool AnimatedMesh::setSkeleton( common::StrongHandle<AnimSkeleton> skeleton )
{
    if ( skeleton && !skeleton->hasVertices() )
        return false;
    m_skeleton = std::move( skeleton );
    // Cleared before the null test, so a mesh without a skeleton has no arrays either and
    // getVertexCount gives 0.
    m_source = nullptr;
    m_output = nullptr;
    if ( !m_skeleton )
        return true;
    m_source = m_skeleton->getRestVertexBuffer();
    // update steps through both arrays with the source's stride, so the output has to take over
    // its preset and capacity.
    m_output = common::StrongHandle<lumo2d::NBufferedVertexArray>( new lumo2d::NBufferedVertexArray(
        0, m_source->getCapacity(), m_source->getVramManager(), m_source->getPreset(), zon::USAGE_DYNAMIC ) );
    m_output->Copy( m_source );
    return true;
}

bool AnimatedMesh::addJoint( common::StrongHandle<lumo2d::SpriteHierarchy> h )
{
    if ( m_jointCount >= AnimSkeleton::kMaxJoints )
        return false;
    m_joints[m_jointCount++] = std::move( h );
    return true;
}

int AnimatedMesh::getVertexCount() const
{
    return m_output ? m_output->size() : 0;
}

math::v2 AnimatedMesh::getVertexPos( int i ) const
{
    if ( !m_output || i < 0 || i >= m_output->size() )
        return { 0, 0 };
    math::v2 position;
    std::memcpy( &position, m_output->data() + size_t( i ) * size_t( m_output->getStride() ),
                 sizeof( position ) );
    return position;
}

void AnimatedMesh::buildTransformations() const
{
    TransformationList& list = s_transformation_list;
    list.slots[0] = kIdentity;
    // A skeleton without joints has no bind matrices to use, so every slot becomes the identity
    // even if the mesh has hierarchies.
    const unsigned joints = m_skeleton->getJointCount() > 0 ? m_jointCount : 0;
    // Runs over the whole table: a command may name a skeleton joint that has no hierarchy here,
    // and its slot would otherwise still hold another mesh's matrix.
    for ( unsigned i = 0; i < AnimSkeleton::kMaxJoints; ++i )
    {
        math::matrix3x3& slot = list.slots[i + 1];
        if ( i >= joints || !m_joints[i] )
        {
            slot = kIdentity;
            continue;
        }
        // The inverse bind matrix times the hierarchy's frame.
        const math::matrix3x3& inverseBind = m_skeleton->getJoint( int( i ) ).inverseBind;
        const float angle = m_joints[i]->m_localAngle;
        const math::v2 position = m_joints[i]->m_localPos;
        const float c = std::cos( angle );
        const float s = std::sin( angle );
        const math::v3& b0 = inverseBind.columns[0];
        const math::v3& b1 = inverseBind.columns[1];
        const math::v3& b2 = inverseBind.columns[2];
        // Each column holds the factors for one output coordinate. With an identity inverse bind,
        // a quarter turn and position (5, 2), the columns are (0, -1, 5) and (1, 0, 2), so vertex
        // (3, 0) lands on (5, 5).
        slot = math::matrix3x3( b0 * c - b1 * s + b2 * position.x, b0 * s + b1 * c + b2 * position.y, b2 );
    }
    list.count = 1 + joints;
}

void AnimatedMesh::update()
{
    s_transformation_list.count = 0;
    // Past this test command 0 exists, which the fallback in the loop relies on.
    if ( !m_skeleton || m_skeleton->getCommands().empty() )
        return;
    buildTransformations();

    const std::vector<tidewell_anim::Command>& commands = m_skeleton->getCommands();
    const math::matrix3x3* slots = s_transformation_list.slots;
    const int stride = m_source->getStride();
    const size_t tail = size_t( stride - tidewell_anim::kPositionBytes );
    for ( int v = 0; v < m_source->size(); ++v )
    {
        const uint8_t* source = m_source->data() + size_t( v ) * size_t( stride );
        float position[3];
        int32_t word;
        std::memcpy( position, source, sizeof( position ) );
        // The word after the position packs two numbers: 0x00030005 picks command 3 and hands 5.0
        // on to the output.
        std::memcpy( &word, source + sizeof( position ), sizeof( word ) );
        // A rest copy older than the skeleton's last Create may name commands it no longer has.
        int k = word >> 16;
        // The shift keeps the sign, so a high half above 0x7FFF gives a negative k.
        if ( k < 0 || size_t( k ) >= commands.size() )
            k = 0;
        const tidewell_anim::Command& command = commands[size_t( k )];

        math::v3 column0 = slots[command.indices[0]].columns[0] * command.weights[0];
        math::v3 column1 = slots[command.indices[0]].columns[1] * command.weights[0];
        // Only the first entry may use slot 0; from the second on, index 0 ends the list, so
        // influences must be packed to the front.
        for ( int e = 1; e < 4 && command.indices[e] > 0; ++e )
        {
            column0 = column0 + slots[command.indices[e]].columns[0] * command.weights[e];
            column1 = column1 + slots[command.indices[e]].columns[1] * command.weights[e];
        }
        const float x = position[0];
        const float y = position[1];
        const float out[4] = { x * column0.x + y * column0.y + column0.z,
                               x * column1.x + y * column1.y + column1.z, position[2],
                               float( uint32_t( word ) & 0xFFFFu ) };
        uint8_t* target = m_output->data() + size_t( v ) * size_t( stride );
        std::memcpy( target, out, sizeof( out ) );
        std::memcpy( target + sizeof( out ), source + sizeof( out ), tail );
    }
    m_output->end();
}

} // namespace tidewell
