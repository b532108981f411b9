#pragma once
// A soft body: steps one skeleton and one constraint group, then hands the node positions on to
// its followers: liquid bodies (placed by one node, turned towards a second), sprite hierarchies
// (placed by one node, turned along the line of two others) and skeletal meshes. Every body is
// held by the body manager from its construction until it is removed there. Main thread only.

#include "display/SpriteHierarchy.h"
#include "liquid/TrivialObject.h"
#include "softbody/AnimatedMesh.h"
#include "softbody/verlet/VerletConstraintGroup.h"
#include "softbody/verlet/VerletSkeleton.h"

#include <vector>

namespace tidewell
{

class VerletBody : public common::StrongHandledObject<VerletBody, true, false>
{
public:
    // A liquid body that follows node A; node B, when set, gives its direction B - A.
    struct CollisionData
    {
        common::StrongHandle<verlet::Node> nodeA;
        common::StrongHandle<verlet::Node> nodeB;
        common::StrongHandle<fluidtest::TrivialObject> body;
    };

    // Sprite hierarchies placed at the position node and turned along direction node 1 minus
    // direction node 2. No two links have the same three nodes.
    struct Link
    {
        common::StrongHandle<verlet::Node> positionNode;
        common::StrongHandle<verlet::Node> directionNode1;
        common::StrongHandle<verlet::Node> directionNode2;
        std::vector<common::StrongHandle<lumo2d::SpriteHierarchy>> hierarchies;
    };

    // Registers the body with the manager, when there is one.
    VerletBody();
    ~VerletBody() override;

    // Unless paused: when dt > 0 the skeleton's step and the group's relaxation; then, also for
    // dt <= 0, the liquid bodies' requests and updateMeshHierarchies.
    void update( float dt );
    // Unless paused: every mesh's update, in order.
    void updateMesh();
    // Places and turns every link's hierarchies, also when paused. Coinciding (or infinitely
    // distant) direction nodes leave the angle as it is.
    void updateMeshHierarchies();

    void setSkeleton( const common::StrongHandle<verlet::Skeleton>& skeleton ) { m_skeleton = skeleton; }
    void setConstrainGroup( const common::StrongHandle<verlet::ConstraintGroup>& group ) { m_group = group; }
    // The adders ignore null handles, except node B of a collision, which may be null: the liquid
    // body is then only placed.
    void addMesh( const common::StrongHandle<AnimatedMesh>& mesh );
    void addCollision( const common::StrongHandle<verlet::Node>& nodeA,
                       const common::StrongHandle<verlet::Node>& nodeB,
                       const common::StrongHandle<fluidtest::TrivialObject>& body );
    // Joins the link with the same nodes in the same roles, or starts a new one.
    void addSpriteHierarchy( const common::StrongHandle<verlet::Node>& positionNode,
                             const common::StrongHandle<verlet::Node>& directionNode1,
                             const common::StrongHandle<verlet::Node>& directionNode2,
                             const common::StrongHandle<lumo2d::SpriteHierarchy>& hierarchy );
    // Drops every follower, the skeleton and the group; the settings and the registration stay.
    void release();

    // The group's execute count; n <= 0 stores 1.
    void setIterations( int iterations ) { m_iterations = iterations > 0 ? iterations : 1; }
    int iterations() const { return m_iterations; }
    void setFixedTime( bool fixedTime ) { m_fixedTime = fixedTime; }
    bool isFixedTime() const { return m_fixedTime; }
    void setPaused( bool paused ) { m_paused = paused; }
    bool isPaused() const { return m_paused; }

    const std::vector<CollisionData>& collisions() const { return m_collisions; }
    const std::vector<Link>& links() const { return m_links; }
    int meshCount() const { return int( m_meshes.size() ); }
    const common::StrongHandle<verlet::Skeleton>& skeleton() const { return m_skeleton; }
    const common::StrongHandle<verlet::ConstraintGroup>& constrainGroup() const { return m_group; }

private:
    std::vector<CollisionData> m_collisions;
    std::vector<common::StrongHandle<AnimatedMesh>> m_meshes;
    common::StrongHandle<verlet::Skeleton> m_skeleton;
    common::StrongHandle<verlet::ConstraintGroup> m_group;
    std::vector<Link> m_links;
    int m_iterations = 2;     // passed to the group's execute
    bool m_fixedTime = false; // full strength per constraint execution
    bool m_paused = false;    // neither stepped nor its meshes updated
};

} // namespace tidewell
