/*
 * Steps a soft body and passes its node positions on. update solves the skeleton, relaxes the
 * constraint group, then places liquid bodies and sprite hierarchies at the resulting nodes.
 * updateMesh is a separate call that skins the meshes from hierarchy positions and angles, so it
 * belongs after update if the meshes are to show the same step.
 */
#include "softbody/VerletBody.h"

#include "softbody/VerletBodyMng.h"

#include <algorithm>
#include <cmath>

namespace tidewell
{

namespace
{

// Liquid bodies are not turned by nodes closer than this (or infinitely far apart): their direction
// would be noise or NaN.
constexpr float kMinDirectionLength = 1e-6f;

} // namespace

VerletBody::VerletBody()
{
    // Without a manager the body is held only by the handles its creator makes.
    if ( VerletBodyMng::s_me != nullptr )
        VerletBodyMng::s_me->addBody( common::StrongHandle<VerletBody>( this ) );
}

VerletBody::~VerletBody() = default;

void VerletBody::update( float dt )
{
    if ( m_paused )
        return;
    if ( dt > 0.0f )
    {
        // The group runs after the skeleton, so it corrects this step's positions, and the
        // followers below read the corrected ones.
        if ( m_skeleton )
            m_skeleton->solve( dt );
        if ( m_group )
            m_group->execute( m_iterations, m_fixedTime );
    }
    for ( const CollisionData& collision : m_collisions )
    {
        const math::v2 a = collision.nodeA->pos();
        collision.body->replace( a );
        if ( !collision.nodeB )
            continue;
        const math::v2 d = collision.nodeB->pos() - a;
        const float length = std::sqrt( dot( d, d ) );
        // With d = (3, 4) the length is 5 and the body is turned to (0.6, 0.8). A NaN length fails
        // the first comparison.
        if ( length > kMinDirectionLength && std::isfinite( length ) )
            collision.body->reangle( d * ( 1.0f / length ) );
    }
    updateMeshHierarchies();
}

void VerletBody::updateMesh()
{
    if ( m_paused )
        return;
    for ( const common::StrongHandle<AnimatedMesh>& mesh : m_meshes )
        mesh->update();
}

void VerletBody::updateMeshHierarchies()
{
    for ( const Link& link : m_links )
    {
        const math::v2 p = link.positionNode->pos();
        const math::v2 d = link.directionNode1->pos() - link.directionNode2->pos();
        const float lengthSquared = dot( d, d );
        const bool turned = lengthSquared > 0.0f && std::isfinite( lengthSquared );
        float angle = 0.0f;
        if ( turned )
        {
            // Rounding can push the quotient slightly past 1, where acos would give NaN.
            angle = std::acos( std::clamp( d.x / std::sqrt( lengthSquared ), -1.0f, 1.0f ) );
            // acos only covers 0 to pi, so the sign comes from y: d = (0, -2) gives -pi/2. A y of
            // 0 counts as negative, so (-1, 0) gives -pi.
            if ( !( d.y > 0.0f ) )
                angle = -angle;
        }
        for ( const common::StrongHandle<lumo2d::SpriteHierarchy>& hierarchy : link.hierarchies )
        {
            hierarchy->m_localPos = p;
            hierarchy->m_localDepth = 0.0f;
            if ( turned )
                hierarchy->m_localAngle = angle;
            // Comes last, so that it works with the values just stored.
            hierarchy->update();
        }
    }
}

void VerletBody::addMesh( const common::StrongHandle<AnimatedMesh>& mesh )
{
    if ( mesh )
        m_meshes.push_back( mesh );
}

void VerletBody::addCollision( const common::StrongHandle<verlet::Node>& nodeA,
                               const common::StrongHandle<verlet::Node>& nodeB,
                               const common::StrongHandle<fluidtest::TrivialObject>& body )
{
    if ( nodeA && body )
        m_collisions.push_back( { nodeA, nodeB, body } );
}

void VerletBody::addSpriteHierarchy( const common::StrongHandle<verlet::Node>& positionNode,
                                     const common::StrongHandle<verlet::Node>& directionNode1,
                                     const common::StrongHandle<verlet::Node>& directionNode2,
                                     const common::StrongHandle<lumo2d::SpriteHierarchy>& hierarchy )
{
    if ( !positionNode || !directionNode1 || !directionNode2 || !hierarchy )
        return;
    // The order of the direction nodes counts: swapping them reverses the direction, so that makes
    // a link of its own.
    for ( Link& link : m_links )
        if ( link.positionNode == positionNode && link.directionNode1 == directionNode1 &&
             link.directionNode2 == directionNode2 )
        {
            link.hierarchies.push_back( hierarchy );
            return;
        }
    m_links.push_back( { positionNode, directionNode1, directionNode2, { hierarchy } } );
}

// Afterwards update and updateMesh find nothing to step or place, so a body still registered with
// the manager does no work.
void VerletBody::release()
{
    m_collisions.clear();
    m_meshes.clear();
    m_skeleton = nullptr;
    m_group = nullptr;
    m_links.clear();
}

} // namespace tidewell
