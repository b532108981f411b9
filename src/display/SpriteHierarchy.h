#pragma once
// A named tree of nodes, each optionally carrying one drawable. Every node keeps its position,
// depth, angle, scale, colour and visibility relative to its parent; update walks the tree depth
// first and writes each node's absolute values into its drawable, so that many sprites move,
// turn, tint and hide as one. The tree draws nothing itself: the drawables stay with their
// sprite managers. Main thread only; walks must not overlap.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/WeakHandle.h"
#include "display/DrawableObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumo2d
{

class SpriteHierarchy : public common::StrongHandledObject<SpriteHierarchy, true, false>
{
public:
    enum NodeFlags : uint32_t
    {
        NODE_VISIBLE = 1,
        NODE_PARENT_SCALE = 2, // multiply the scale by the parent's
        NODE_PARENT_ANGLE = 4, // add the parent's angle
    };

    // A root named "root"; its local values are the drawable's when it has one.
    explicit SpriteHierarchy( common::StrongHandle<DrawableObject> drawable = {} );
    // A node named name; parent is only remembered (weakly), not told.
    SpriteHierarchy( std::string name, common::StrongHandle<DrawableObject> drawable,
                     const common::StrongHandle<SpriteHierarchy>& parent );
    SpriteHierarchy( const SpriteHierarchy& ) = delete;
    SpriteHierarchy& operator=( const SpriteHierarchy& ) = delete;

    // A new child carrying drawable (or nothing), appended to the children.
    common::StrongHandle<SpriteHierarchy> addObject( std::string name,
                                                     common::StrongHandle<DrawableObject> drawable );
    // addObject on the first node named parentName in pre-order from this node; null when none.
    common::StrongHandle<SpriteHierarchy> addObjectRec( std::string_view parentName, std::string name,
                                                        common::StrongHandle<DrawableObject> drawable );
    // Appends an existing node as it is (its name and parent stay; name is not used) and returns
    // it. Null, changing nothing, when node is null or this node lies in node's subtree.
    common::StrongHandle<SpriteHierarchy> addHierarchy( std::string_view name,
                                                        common::StrongHandle<SpriteHierarchy> node );
    // First node named name in pre-order from this node, this node included; null when none.
    SpriteHierarchy* getNode( std::string_view name );
    // Takes the first matching child out of the first child list below this node that holds it,
    // searching each child, then its subtree; false when none matches.
    bool removeNode( const SpriteHierarchy* node );
    bool removeNode( std::string_view name );
    void removeNodes();
    // Releases (takes out of their managers) and drops the drawables of the subtree, and empties
    // every child list of it.
    void releaseSprites();
    // Propagates the local values down from this node, which acts as the root of the walk, and
    // writes the absolute ones into the drawables (all but depth).
    void update();

    common::StrongHandle<DrawableObject> m_drawable;
    common::WeakHandle<SpriteHierarchy> m_parent; // the node it was created under
    std::vector<common::StrongHandle<SpriteHierarchy>> m_children;
    std::string m_name;
    math::v2 m_localPos = { 0.0f, 0.0f };
    float m_localDepth = 0.0f;
    float m_localAngle = 0.0f; // radians
    math::v4 m_localColor = { 1.0f, 1.0f, 1.0f, 1.0f };
    math::v2 m_localScale = { 1.0f, 1.0f };
    uint32_t m_nodeFlags = NODE_VISIBLE | NODE_PARENT_SCALE | NODE_PARENT_ANGLE;
    math::v3 m_absPos = { 0.0f, 0.0f, 0.0f }; // x, y and depth from the last update that reached it

private:
    // True when node is this node or lies in its subtree.
    bool contains( const SpriteHierarchy* node ) const;
    // The first child list below this node that holds a child matching match loses it.
    template <class Match> bool removeFirst( const Match& match );
};

} // namespace lumo2d
