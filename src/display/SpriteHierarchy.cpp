/*
 * Keeps a tree of drawables whose local position, depth, angle, scale, colour and visibility are
 * relative to the parent node. Nodes are added, found and removed by depth-first walks over
 * m_children, which holds the strong handles. Changes to the local values reach the drawables only
 * in update, which walks down from the node it is called on and passes each node's absolute values
 * to its children through the static stacks below. Those stacks are shared by all trees, so one
 * walk must end before another begins.
 */
#include "display/SpriteHierarchy.h"

#include <cmath>
#include <utility>

namespace lumo2d
{

namespace
{

// The absolute values of the nodes on the path from the walk's start to the current node; empty
// between walks, keeping their capacity.
std::vector<math::v3> s_temp_pos;
std::vector<float> s_temp_angle;
std::vector<math::v2> s_temp_scale;
std::vector<math::v4> s_temp_color;
std::vector<bool> s_temp_visible;

} // namespace

SpriteHierarchy::SpriteHierarchy( common::StrongHandle<DrawableObject> drawable )
    : SpriteHierarchy( "root", std::move( drawable ), nullptr )
{
}

SpriteHierarchy::SpriteHierarchy( std::string name, common::StrongHandle<DrawableObject> drawable,
                                  const common::StrongHandle<SpriteHierarchy>& parent )
    : m_drawable( std::move( drawable ) ), m_parent( parent.get() ), m_name( std::move( name ) )
{
    // A node without a drawable just groups its children and keeps the default local values.
    if ( !m_drawable )
        return;
    const DrawableObject& d = *m_drawable;
    // The drawable's current values become the local ones, so a sprite at (5, 0) added under a
    // parent will sit 5 units from that parent, not at (5, 0) of the scene.
    m_localPos = { d.m_pos[0], d.m_pos[1] };
    m_localDepth = d.m_depth;
    m_localAngle = d.m_angle;
    m_localColor = { d.m_color[0], d.m_color[1], d.m_color[2], d.m_color[3] };
    m_localScale = { d.m_scale[0], d.m_scale[1] };
    m_nodeFlags = ( d.isVisible() ? NODE_VISIBLE : 0u ) | NODE_PARENT_SCALE | NODE_PARENT_ANGLE;
    m_absPos = { d.m_pos[0], d.m_pos[1], d.m_depth };
}

common::StrongHandle<SpriteHierarchy>
SpriteHierarchy::addObject( std::string name, common::StrongHandle<DrawableObject> drawable )
{
    common::StrongHandle<SpriteHierarchy> node( new SpriteHierarchy(
        std::move( name ), std::move( drawable ), common::StrongHandle<SpriteHierarchy>( this ) ) );
    m_children.push_back( node );
    return node;
}

common::StrongHandle<SpriteHierarchy>
SpriteHierarchy::addObjectRec( std::string_view parentName, std::string name,
                               common::StrongHandle<DrawableObject> drawable )
{
    // The search includes this node itself, so its own name adds a direct child; an unknown name
    // adds nothing and returns an empty handle.
    SpriteHierarchy* parent = getNode( parentName );
    if ( parent == nullptr )
        return {};
    return parent->addObject( std::move( name ), std::move( drawable ) );
}

common::StrongHandle<SpriteHierarchy>
SpriteHierarchy::addHierarchy( std::string_view, common::StrongHandle<SpriteHierarchy> node )
{
    // Refuses a node that is this one or has it somewhere below: the tree would become a cycle,
    // and update and the searches would never return.
    if ( !node || node->contains( this ) )
        return {};
    m_children.push_back( node );
    return node;
}

// Tests a node before its children and goes down one branch before the next, so among duplicate
// names the first in that order wins.
SpriteHierarchy* SpriteHierarchy::getNode( std::string_view name )
{
    if ( m_name == name )
        return this;
    for ( const common::StrongHandle<SpriteHierarchy>& child : m_children )
        if ( SpriteHierarchy* found = child->getNode( name ) )
            return found;
    return nullptr;
}

bool SpriteHierarchy::contains( const SpriteHierarchy* node ) const
{
    if ( node == this )
        return true;
    for ( const common::StrongHandle<SpriteHierarchy>& child : m_children )
        if ( child->contains( node ) )
            return true;
    return false;
}

// Removes at most one node, together with its subtree unless other handles hold it. The node it is
// called on is never tested, only those below. Returning straight after the erase also means that
// match is not called again, so a name viewed from the removed node is not read once that node is
// gone.
template <class Match> bool SpriteHierarchy::removeFirst( const Match& match )
{
    for ( size_t i = 0; i < m_children.size(); ++i )
    {
        if ( match( *m_children[i] ) )
        {
            m_children.erase( m_children.begin() + std::ptrdiff_t( i ) );
            return true;
        }
        if ( m_children[i]->removeFirst( match ) )
            return true;
    }
    return false;
}

bool SpriteHierarchy::removeNode( const SpriteHierarchy* node )
{
    return removeFirst( [node]( const SpriteHierarchy& child ) { return &child == node; } );
}

bool SpriteHierarchy::removeNode( std::string_view name )
{
    return removeFirst( [name]( const SpriteHierarchy& child ) { return child.m_name == name; } );
}

void SpriteHierarchy::removeNodes()
{
    m_children.clear();
}

void SpriteHierarchy::releaseSprites()
{
    if ( m_drawable )
    {
        m_drawable->release();
        m_drawable = nullptr;
    }
    // Each child releases its own subtree before the list here is cleared, so the drawables are
    // released from the top down.
    for ( const common::StrongHandle<SpriteHierarchy>& child : m_children )
        child->releaseSprites();
    removeNodes();
}

void SpriteHierarchy::update()
{
    math::v3 pos{ m_localPos.x, m_localPos.y, m_localDepth };
    float angle = m_localAngle;
    math::v2 scale = m_localScale;
    math::v4 color = m_localColor;
    bool visible = ( m_nodeFlags & NODE_VISIBLE ) != 0;
    // Empty stacks mark the node the walk started on, whose local values are then taken as
    // absolute, even if it has a parent.
    if ( !s_temp_pos.empty() )
    {
        const math::v3 parentPos = s_temp_pos.back();
        const float parentAngle = s_temp_angle.back();
        const math::v2 parentScale = s_temp_scale.back();
        const math::v4 parentColor = s_temp_color.back();
        const float c = std::cos( parentAngle );
        const float s = std::sin( parentAngle );
        // The offset is scaled, then rotated, then moved by the parent, whatever the node's flags
        // say. With the parent at (10, 0), turned by a quarter turn and scaled by 2, a local (3,
        // 0) becomes (6, 0), then (0, 6), and ends at (10, 6).
        const float x = m_localPos.x * parentScale.x;
        const float y = m_localPos.y * parentScale.y;
        pos = { x * c - y * s + parentPos.x, x * s + y * c + parentPos.y, m_localDepth + parentPos.z };
        // The two flags decide only whether the node's own angle and scale follow the parent. Its
        // children inherit the outcome, since that is what gets pushed.
        if ( m_nodeFlags & NODE_PARENT_ANGLE )
            angle += parentAngle;
        if ( m_nodeFlags & NODE_PARENT_SCALE )
            scale = { parentScale.x * m_localScale.x, parentScale.y * m_localScale.y };
        color = { parentColor.x * color.x, parentColor.y * color.y, parentColor.z * color.z,
                  parentColor.w * color.w };
        // A hidden parent hides everything below it, whatever the children's own flags are.
        visible = visible && s_temp_visible.back();
    }
    m_absPos = pos;
    // Pushed before the children are visited, so that back() is this node's value while they
    // compute theirs.
    s_temp_pos.push_back( pos );
    s_temp_angle.push_back( angle );
    s_temp_scale.push_back( scale );
    s_temp_color.push_back( color );
    s_temp_visible.push_back( visible );

    if ( m_drawable )
    {
        // The drawable's values are overwritten on every walk, so a change made directly on an
        // attached drawable is lost; change the node's local values instead.
        DrawableObject& d = *m_drawable;
        d.m_pos[0] = pos.x;
        d.m_pos[1] = pos.y;
        d.m_angle = angle;
        d.m_scale[0] = scale.x;
        d.m_scale[1] = scale.y;
        d.m_color[0] = color.x;
        d.m_color[1] = color.y;
        d.m_color[2] = color.z;
        d.m_color[3] = color.w;
        d.setVisible( visible );
    }
    for ( const common::StrongHandle<SpriteHierarchy>& child : m_children )
        child->update();

    // Every push needs its pop on the way out. A return in between would leave an entry that the
    // next walk takes for a parent.
    s_temp_pos.pop_back();
    s_temp_angle.pop_back();
    s_temp_scale.pop_back();
    s_temp_color.pop_back();
    s_temp_visible.pop_back();
}

} // namespace lumo2d
