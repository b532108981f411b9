// Skinning a skeleton's rest pose by sprite hierarchies, on the recording null device: blends of
// one, two and four joints against hand-computed positions, what passes through unchanged, and
// updates that must not read outside the skeleton's tables.

#include "softbody/AnimatedMesh.h"
#include "SkinnedArrays.h"
#include "render/VertexArrayDeviceFixture.h"

#include <initializer_list>
#include <numbers>
#include <vector>

using namespace skinned_arrays;
using tidewell::AnimatedMesh;
using tidewell::AnimSkeleton;
using HierarchyHandle = common::StrongHandle<lumo2d::SpriteHierarchy>;

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;

struct JointSpec
{
    math::v2 position;
    float angle;
    float radius;
};

class AnimatedMeshTest : public VertexArrayDeviceFixture
{
protected:
    struct Placement
    {
        math::v2 position;
        float angle;
        math::v2 scale;
    };

    // A skeleton of the vertices, placed, and joints, created, and a mesh with one hierarchy per
    // joint posed as the joint.
    void Build( std::initializer_list<math::v4> vertices, std::initializer_list<JointSpec> joints,
                Placement placement = { { 0, 0 }, 0, { 1, 1 } } )
    {
        m_skeleton->setVertexBuffer( MakeArray( vertices ), placement.position, placement.angle,
                                     placement.scale, nullptr );
        for ( const JointSpec& joint : joints )
        {
            m_skeleton->addJoint( joint.position, joint.angle, joint.radius );
            HierarchyHandle hierarchy( new lumo2d::SpriteHierarchy );
            Pose( *hierarchy, joint.position, joint.angle );
            m_mesh->addJoint( hierarchy );
            m_hierarchies.push_back( hierarchy );
        }
        ASSERT_TRUE( m_skeleton->create() );
        ASSERT_TRUE( m_mesh->setSkeleton( m_skeleton ) );
    }
    static void Pose( lumo2d::SpriteHierarchy& hierarchy, math::v2 position, float angle )
    {
        hierarchy.m_localPos = position;
        hierarchy.m_localDepth = 9.0f;
        hierarchy.m_localAngle = angle;
    }
    void ExpectVertex( int i, float x, float y ) const
    {
        const math::v2 p = m_mesh->getVertexPos( i );
        EXPECT_NEAR( p.x, x, 1e-4f ) << "vertex " << i;
        EXPECT_NEAR( p.y, y, 1e-4f ) << "vertex " << i;
    }

    common::StrongHandle<AnimSkeleton> m_skeleton{ new AnimSkeleton };
    common::StrongHandle<AnimatedMesh> m_mesh{ new AnimatedMesh };
    std::vector<HierarchyHandle> m_hierarchies;
};

TEST_F( AnimatedMeshTest, BlendsOneAndTwoJoints )
{
    // Vertex 0 lies 10 from A and 30 from B on opposite sides (0.75, 0.25); vertex 1 only in A's reach.
    Build( { { 0, 0, 0, 0 }, { 100, 0, 0, 1 } }, { { { 10, 0 }, 0, 100 }, { { -30, 0 }, 0, 100 } } );
    Pose( *m_hierarchies[0], { 14, 0 }, 0 );        // A moves by (4, 0)
    Pose( *m_hierarchies[1], { -30, 0 }, kPi / 2 ); // B turns a quarter about itself
    m_mesh->update();
    // A alone takes vertex 0 to (4, 0), B alone to (-30, 30).
    ExpectVertex( 0, 0.75f * 4 + 0.25f * -30, 0.25f * 30 );
    ExpectVertex( 1, 104, 0 );
}

TEST_F( AnimatedMeshTest, BlendsFourJoints )
{
    Build(
        { { 0, 0, 0, 0 } },
        { { { 10, 0 }, 0, 100 }, { { 0, 20 }, 0.5f, 100 }, { { -20, 0 }, 1, 100 }, { { 0, -40 }, 2, 100 } } );
    const math::v2 moves[] = { { 9, 0 }, { 0, 9 }, { -9, 0 }, { 0, -9 } };
    for ( size_t j = 0; j < 4; ++j )
    {
        lumo2d::SpriteHierarchy& h = *m_hierarchies[j];
        Pose( h, h.m_localPos + moves[j], h.m_localAngle );
    }
    m_mesh->update();
    // Weights 4/9, 2/9, 2/9 and 1/9.
    ExpectVertex( 0, 2, 1 );
}

TEST_F( AnimatedMeshTest, BindPoseReproducesThePlacedVerticesAndPassesTheRestThrough )
{
    Build( { { 0, 0, 1, 3 }, { 10, 5, 2, 70000 }, { 20, -5, 3, 0 }, { 3e6f, 0, 4, 1 } },
           { { { 4, -2 }, 0.2f, 15 }, { { 30, 10 }, -1.0f, 25 }, { { 45, 0 }, 2.0f, 20 } },
           { { 5, -3 }, 0.3f, { 2, 1.5f } } );
    m_mesh->update();
    const ArrayHandle& rest = m_skeleton->getRestVertexBuffer();
    for ( int i = 0; i < 4; ++i )
        ExpectVertex( i, At( rest, i ).pos.x, At( rest, i ).pos.y );
    const float ws[] = { 3, 70000 & 0xFFFF, 0, 1 };
    for ( int i = 0; i < 4; ++i )
    {
        const Record out = At( m_mesh->getVertexBuffer(), i );
        EXPECT_EQ( out.pos.z, float( i + 1 ) );
        EXPECT_EQ( out.pos.w, ws[i] );
        EXPECT_EQ( out.col.x, float( i ) );
        EXPECT_EQ( out.col.w, 1.0f );
    }

    // The same offset on every joint moves every bound vertex by it; the vertex beyond the
    // nearest-joint cap is unbound and stays.
    for ( const HierarchyHandle& h : m_hierarchies )
        Pose( *h, h->m_localPos + math::v2{ 7, -2 }, h->m_localAngle );
    m_mesh->update();
    for ( int i = 0; i < 3; ++i )
        ExpectVertex( i, At( rest, i ).pos.x + 7, At( rest, i ).pos.y - 2 );
    ExpectVertex( 3, At( rest, 3 ).pos.x, At( rest, 3 ).pos.y );
}

TEST_F( AnimatedMeshTest, UpdateUploadsOnlyAfterCreate )
{
    m_skeleton->setVertexBuffer( MakeArray( { { 1, 2, 0, 0 } } ), { 0, 0 }, 0, { 1, 1 }, nullptr );
    m_skeleton->addJoint( { 0, 0 }, 0, 10 );
    ASSERT_TRUE( m_mesh->setSkeleton( m_skeleton ) );
    AnimatedMesh unset;
    TakeLog();
    m_mesh->update();
    unset.update();
    EXPECT_TRUE( Calls( "BufferData" ).empty() );
    ExpectVertex( 0, 1, 2 );

    ASSERT_TRUE( m_skeleton->create() );
    m_mesh->update();
    EXPECT_EQ( Calls( "BufferData" ).size(), 1u );
}

TEST_F( AnimatedMeshTest, OldRestCopyOfARebuiltSkeletonUsesTheIdentityCommand )
{
    Build( { { 0, 0, 0, 0 }, { 1, 0, 0, 0 }, { 2, 0, 0, 0 } }, { { { 0, 0 }, 0, 10 } } );
    // The skeleton moves on to a smaller array; the mesh keeps the old rest copy, whose words
    // name commands 2 and 3 that the new table no longer has.
    m_skeleton->setVertexBuffer( MakeArray( { { 5, 5, 0, 0 } } ), { 0, 0 }, 0, { 1, 1 }, nullptr );
    ASSERT_TRUE( m_skeleton->create() );
    ASSERT_EQ( m_skeleton->getCommands().size(), 2u );
    Pose( *m_hierarchies[0], { 10, 0 }, 0 );
    m_mesh->update();
    ExpectVertex( 0, 10, 0 );
    ExpectVertex( 1, 1, 0 );
    ExpectVertex( 2, 2, 0 );
}

TEST_F( AnimatedMeshTest, SkeletonJointsWithoutAMeshJointStayAtTheBindPose )
{
    Build( { { 0, 0, 0, 0 }, { 20, 0, 0, 0 } }, { { { 0, 0 }, 0, 5 }, { { 20, 0 }, 0, 5 } } );
    Pose( *m_hierarchies[1], { 50, 50 }, 1 );
    m_mesh->update(); // the shared table now holds joint 1's far pose

    AnimatedMesh partial;
    HierarchyHandle first( new lumo2d::SpriteHierarchy );
    Pose( *first, { 1, 0 }, 0 );
    partial.addJoint( first );
    ASSERT_TRUE( partial.setSkeleton( m_skeleton ) );
    partial.update();
    EXPECT_EQ( partial.getVertexPos( 0 ).x, 1.0f );
    EXPECT_EQ( partial.getVertexPos( 1 ).x, 20.0f );
    EXPECT_EQ( partial.getVertexPos( 1 ).y, 0.0f );
}

TEST_F( AnimatedMeshTest, JointsAndVertexPositionsStayInBounds )
{
    Build( { { 1, 2, 0, 0 } }, {} );
    for ( unsigned j = 0; j < AnimSkeleton::kMaxJoints; ++j )
    {
        EXPECT_TRUE( m_skeleton->addJoint( { 0, 0 }, 0, 1 ) );
        EXPECT_TRUE( m_mesh->addJoint( HierarchyHandle( new lumo2d::SpriteHierarchy ) ) );
    }
    EXPECT_FALSE( m_skeleton->addJoint( { 0, 0 }, 0, 1 ) );
    EXPECT_FALSE( m_mesh->addJoint( HierarchyHandle( new lumo2d::SpriteHierarchy ) ) );
    EXPECT_EQ( m_skeleton->getJointCount(), AnimSkeleton::kMaxJoints );
    EXPECT_EQ( m_mesh->getJointCount(), AnimSkeleton::kMaxJoints );

    // After ClearAll the old handles come back until overwritten.
    const lumo2d::SpriteHierarchy* old = m_mesh->getJoint( 1 ).get();
    m_mesh->clearAll();
    EXPECT_EQ( m_mesh->getJoint( 1 ).get(), old );

    for ( const int i : { -1, 1, 1000 } )
        EXPECT_EQ( m_mesh->getVertexPos( i ).x, 0.0f ) << i;
    ExpectVertex( 0, 1, 2 );
    EXPECT_EQ( m_mesh->getVertexCount(), 1 );
    EXPECT_FALSE( AnimatedMesh().setSkeleton( common::StrongHandle<AnimSkeleton>( new AnimSkeleton ) ) );
}

} // namespace
