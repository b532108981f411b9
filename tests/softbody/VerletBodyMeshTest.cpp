// A manager step poses a skeletal mesh through the sprite hierarchy its body just placed: the
// body's nodes, then its hierarchies, then its meshes; a paused body's mesh keeps its pose.

#include "SkinnedArrays.h"
#include "render/VertexArrayDeviceFixture.h"
#include "softbody/VerletBodyMng.h"

using common::StrongHandle;

namespace
{

class VerletBodyMeshTest : public VertexArrayDeviceFixture
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        tidewell::VerletBodyMng::Init();
    }
    void TearDown() override
    {
        tidewell::VerletBodyMng::Shutdown();
        VertexArrayDeviceFixture::TearDown();
    }
};

TEST_F( VerletBodyMeshTest, MeshFollowsTheHierarchyPlacedInTheSameStep )
{
    // One vertex 10 along x from the only joint, at the origin.
    StrongHandle<tidewell::AnimSkeleton> skeleton( new tidewell::AnimSkeleton );
    skeleton->setVertexBuffer( skinned_arrays::MakeArray( { { 10, 0, 0, 0 } } ), { 0, 0 }, 0, { 1, 1 },
                               nullptr );
    skeleton->addJoint( { 0, 0 }, 0, 100 );
    ASSERT_TRUE( skeleton->create() );
    StrongHandle<lumo2d::SpriteHierarchy> hierarchy( new lumo2d::SpriteHierarchy );
    StrongHandle<tidewell::AnimatedMesh> mesh( new tidewell::AnimatedMesh );
    mesh->addJoint( hierarchy );
    ASSERT_TRUE( mesh->setSkeleton( skeleton ) );

    // The hierarchy sits on a node moving by (1, 0) per step, turned a quarter (head above tail).
    StrongHandle<verlet::Node> position( new verlet::Node( { 5, 5 }, { 1, 0 }, 1 ) );
    StrongHandle<verlet::Node> head( new verlet::Node( { 0, 1 }, { 0, 0 }, 1 ) );
    StrongHandle<verlet::Node> tail( new verlet::Node( { 0, 0 }, { 0, 0 }, 1 ) );
    StrongHandle<verlet::Skeleton> nodes( new verlet::Skeleton );
    nodes->addNode( position );
    StrongHandle<tidewell::VerletBody> body( new tidewell::VerletBody );
    body->setSkeleton( nodes );
    body->addSpriteHierarchy( position, head, tail, hierarchy );
    body->addMesh( mesh );

    tidewell::VerletBodyMng::s_me->update( 1.0f );
    EXPECT_NEAR( mesh->getVertexPos( 0 ).x, 6.0f, 1e-4f );
    EXPECT_NEAR( mesh->getVertexPos( 0 ).y, 15.0f, 1e-4f );

    // Paused: the hierarchy can still be placed by hand, but the step leaves the mesh alone.
    body->setPaused( true );
    position->setPos( { 20, 5 }, true );
    body->updateMeshHierarchies();
    tidewell::VerletBodyMng::s_me->update( 1.0f );
    EXPECT_EQ( hierarchy->m_localPos.x, 20.0f );
    EXPECT_NEAR( mesh->getVertexPos( 0 ).x, 6.0f, 1e-4f );
}

} // namespace
