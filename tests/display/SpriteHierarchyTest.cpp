// Sprite hierarchies: propagation of position, angle, scale, colour and visibility into the
// drawables, pre-order lookups, removal, and the refusal of cycles.

#include "display/SpriteHierarchy.h"
#include "SceneTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

using common::StrongHandle;
using lumo2d::SpriteHierarchy;
using lumo2d::SpriteMng;

namespace
{

using NodeHandle = StrongHandle<SpriteHierarchy>;
using DrawableHandle = StrongHandle<TestDrawable>;

// Builds small trees of nodes around test drawables, changes the nodes' local values and reads
// back what update() wrote into the drawables and the absolute positions. The walk carries
// position, angle, scale, colour and visibility from its starting node down to the leaves, so a
// changed local value reaches a drawable only with the next update(). Other tests look at the tree
// itself: lookup and removal, a node shared by two parents, and release. The drawables share the
// fixture's manager, whose object list and state flags show what a tree operation did to it.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

class SpriteHierarchyTest : public ::testing::Test
{
protected:
    // The returned handle owns the drawable. A test that keeps it can still read the drawable
    // after the tree has let it go.
    DrawableHandle Drawable( const char* name )
    {
        return DrawableHandle( new TestDrawable( name, m_manager, m_events ) );
    }
    // A root at (100, 50), depth 2, turned by a quarter turn and scaled by 2.
    NodeHandle TurnedRoot()
    {
        // Only local values are assigned here, so the absolute position stays at zero until an
        // update reaches the node.
        NodeHandle root( new SpriteHierarchy() );
        root->m_localPos = { 100.0f, 50.0f };
        root->m_localDepth = 2.0f;
        root->m_localAngle = kHalfPi;
        root->m_localScale = { 2.0f, 2.0f };
        return root;
    }
    // Each node's name, in pre-order from node.
    static std::string Names( const SpriteHierarchy& node )
    {
        // Recurses without remembering visited nodes: a node with two parents is named twice, and
        // a cycle would never end.
        std::string names = node.m_name;
        for ( const NodeHandle& child : node.m_children )
            names += " " + Names( *child );
        return names;
    }
    static bool Registered( const SpriteMng& manager, const lumo2d::DrawableObject* drawable )
    {
        // Compares addresses without following them, so a null slot is just an entry that does not
        // match.
        return std::find( manager.m_objects.begin(), manager.m_objects.end(), drawable ) !=
               manager.m_objects.end();
    }

    // Members are destroyed in reverse order, so the fixture's reference to the manager goes
    // before the event list.
    Events_t m_events;
    MngHandle m_manager{ new SpriteMng( nullptr ) };
};

TEST_F( SpriteHierarchyTest, ANodeMadeFromADrawableStartsFromItsValues )
{
    const DrawableHandle sprite = Drawable( "s" );
    sprite->m_pos[0] = 5.0f;
    sprite->m_pos[1] = 6.0f;
    sprite->m_depth = 2.0f;
    sprite->m_angle = 0.5f;
    sprite->m_scale[0] = 3.0f;
    sprite->m_color[3] = 0.25f;
    // Hiding the sprite makes the node's flags 6 instead of the 7 of a bare node: the visible bit,
    // 1, is left out, while 2 and 4 stay set.
    sprite->setVisible( false );

    const NodeHandle root( new SpriteHierarchy( sprite ) );
    EXPECT_EQ( root->m_name, "root" );
    EXPECT_EQ( root->m_drawable.get(), sprite.get() );
    EXPECT_EQ( root->m_localPos.x, 5.0f );
    EXPECT_EQ( root->m_localPos.y, 6.0f );
    EXPECT_EQ( root->m_localDepth, 2.0f );
    EXPECT_EQ( root->m_localAngle, 0.5f );
    EXPECT_EQ( root->m_localScale.x, 3.0f );
    EXPECT_EQ( root->m_localColor.w, 0.25f );
    EXPECT_EQ( root->m_nodeFlags, 6u );
    // No update() has run yet: the constructor itself fills the absolute position, with the depth
    // as z.
    EXPECT_EQ( root->m_absPos.x, 5.0f );
    EXPECT_EQ( root->m_absPos.z, 2.0f );

    const NodeHandle bare( new SpriteHierarchy() );
    EXPECT_EQ( bare->m_nodeFlags, 7u );
    EXPECT_EQ( bare->m_localScale.y, 1.0f );
    EXPECT_EQ( bare->m_localColor.x, 1.0f );

    // A null drawable gives a node that only groups or places its children.
    const NodeHandle child = root->addObject( "arm", nullptr );
    EXPECT_EQ( child->m_parent.get(), root.get() );
    EXPECT_EQ( Names( *root ), "root arm" );
}

TEST_F( SpriteHierarchyTest, ChildrenTurnAndScaleWithTheirParent )
{
    // Bit 2 lets a node inherit its parent's scale and bit 4 its angle. Flags 3 lack bit 4, so the
    // arm keeps its own 0.25 radians; flags 5 lack bit 2, so it keeps its own 1.5 instead of 2 *
    // 1.5 = 3. The position is expected to be the same in all four cases.
    const struct
    {
        uint32_t flags;
        float angle; // of the child, expected
        float scale; // of the child, expected
    } cases[] = {
        { 7, kHalfPi + 0.25f, 2.0f * 1.5f },
        { 3, 0.25f, 2.0f * 1.5f },    // own angle, position still turned
        { 5, kHalfPi + 0.25f, 1.5f }, // own scale, position still scaled
        { 1, 0.25f, 1.5f },
    };
    for ( const auto& c : cases )
    {
        const NodeHandle root = TurnedRoot();
        const DrawableHandle arm = Drawable( "arm" );
        const DrawableHandle hand = Drawable( "hand" );
        const DrawableHandle leg = Drawable( "leg" );
        // A value that no sum of node depths gives here, so a write to the drawable's depth would
        // show. The node's own z becomes 2 + 1 = 3.
        arm->m_depth = 9.0f;
        const NodeHandle armNode = root->addObject( "arm", arm );
        // Scaled by 2 this is (20, 0), the quarter turn makes it (0, 20), and the root's position
        // moves it to (100, 70).
        armNode->m_localPos = { 10.0f, 0.0f };
        armNode->m_localDepth = 1.0f;
        armNode->m_localAngle = 0.25f;
        armNode->m_localScale = { 1.5f, 1.5f };
        armNode->m_nodeFlags = c.flags;
        const NodeHandle handNode = armNode->addObject( "hand", hand );
        // With no offset, angle or scale of its own, the hand shows what the arm passes on. With
        // flags 3 that is the arm's 0.25, not the root's quarter turn.
        handNode->m_localPos = { 0.0f, 0.0f };
        const NodeHandle legNode = root->addObject( "leg", leg );
        // Scaled to (0, 10), turned to (-10, 0) and moved to (90, 50). Values left over from the
        // arm's branch would give another point.
        legNode->m_localPos = { 0.0f, 5.0f };

        root->update();

        // The cosine of a float quarter turn is not exactly zero, so turned positions need a
        // tolerance.
        EXPECT_NEAR( arm->m_pos[0], 100.0f, 1e-4f ) << c.flags;
        EXPECT_NEAR( arm->m_pos[1], 70.0f, 1e-4f ) << c.flags;
        EXPECT_FLOAT_EQ( arm->m_angle, c.angle ) << c.flags;
        EXPECT_FLOAT_EQ( arm->m_scale[0], c.scale ) << c.flags;
        EXPECT_FLOAT_EQ( arm->m_scale[1], c.scale ) << c.flags;
        EXPECT_EQ( arm->m_depth, 9.0f ) << c.flags; // never written
        EXPECT_NEAR( armNode->m_absPos.x, 100.0f, 1e-4f );
        EXPECT_NEAR( armNode->m_absPos.y, 70.0f, 1e-4f );
        EXPECT_EQ( armNode->m_absPos.z, 3.0f );
        // The hand sits on the arm; the leg, after it, sees the root again.
        EXPECT_NEAR( hand->m_pos[0], 100.0f, 1e-4f );
        EXPECT_NEAR( hand->m_pos[1], 70.0f, 1e-4f );
        EXPECT_FLOAT_EQ( hand->m_angle, c.angle );
        EXPECT_NEAR( leg->m_pos[0], 90.0f, 1e-4f ) << c.flags;
        EXPECT_NEAR( leg->m_pos[1], 50.0f, 1e-4f ) << c.flags;
        EXPECT_FLOAT_EQ( leg->m_angle, kHalfPi );
    }
}

TEST_F( SpriteHierarchyTest, AnUpdateFromAnInnerNodeTreatsItAsTheRoot )
{
    const NodeHandle root = TurnedRoot();
    const DrawableHandle arm = Drawable( "arm" );
    const NodeHandle armNode = root->addObject( "arm", arm );
    armNode->m_localPos = { 10.0f, 0.0f };
    armNode->m_localDepth = 1.0f;

    // The walk takes nothing from the parent: the arm lands on its local (10, 0) with angle 0, not
    // on the (100, 70) an update from the root would give.
    armNode->update();
    EXPECT_EQ( arm->m_pos[0], 10.0f );
    EXPECT_EQ( arm->m_pos[1], 0.0f );
    EXPECT_EQ( arm->m_angle, 0.0f );
    EXPECT_EQ( armNode->m_absPos.z, 1.0f );
    EXPECT_EQ( root->m_absPos.x, 0.0f ); // not reached
}

TEST_F( SpriteHierarchyTest, VisibilityAndColourAreInherited )
{
    const NodeHandle root( new SpriteHierarchy() );
    const DrawableHandle body = Drawable( "body" );
    const DrawableHandle child = Drawable( "child" );
    const NodeHandle bodyNode = root->addObject( "body", body );
    const NodeHandle childNode = bodyNode->addObject( "child", child );
    // Colours multiply component by component down the tree. With the white root, the child gets
    // 0.5 * 0.5 = 0.25, 1 * 0.4 = 0.4, 0.2 * 1 = 0.2 and 0.5 * 0.5 = 0.25.
    bodyNode->m_localColor = { 0.5f, 1.0f, 0.2f, 0.5f };
    childNode->m_localColor = { 0.5f, 0.4f, 1.0f, 0.5f };

    root->update();
    EXPECT_FLOAT_EQ( child->m_color[0], 0.25f );
    EXPECT_FLOAT_EQ( child->m_color[1], 0.4f );
    EXPECT_FLOAT_EQ( child->m_color[2], 0.2f );
    EXPECT_FLOAT_EQ( child->m_color[3], 0.25f );
    EXPECT_TRUE( child->isVisible() );

    // The manager is marked dirty only when a drawable's visibility changes.
    m_manager->m_stateFlags = 0;
    // Repeats the same visibility. If that marked the manager dirty, each update would cost it a
    // rebuild at the next draw.
    root->update();
    EXPECT_EQ( m_manager->m_stateFlags & SpriteMng::STATE_DIRTY, 0u );

    // Clears one bit and leaves the inheritance bits as they were.
    bodyNode->m_nodeFlags &= ~uint32_t( SpriteHierarchy::NODE_VISIBLE );
    root->update();
    EXPECT_FALSE( body->isVisible() );
    EXPECT_FALSE( child->isVisible() ); // its own bit is still set
    EXPECT_NE( m_manager->m_stateFlags & SpriteMng::STATE_DIRTY, 0u );

    // The child comes back without a change to its own node, because its visibility is worked out
    // from its ancestors at each update.
    bodyNode->m_nodeFlags |= SpriteHierarchy::NODE_VISIBLE;
    root->update();
    EXPECT_TRUE( child->isVisible() );
}

TEST_F( SpriteHierarchyTest, LookupsGoInPreOrder )
{
    // root ─ a ─ x(1) ─ x(2)
    //       └ x(3)
    const NodeHandle root( new SpriteHierarchy() );
    const NodeHandle a = root->addObject( "a", nullptr );
    const NodeHandle first = a->addObject( "x", nullptr );
    const NodeHandle nested = first->addObject( "x", nullptr );
    const NodeHandle last = root->addObject( "x", nullptr );

    // The x below a comes before the root's direct child x, because a's whole subtree is visited
    // first. Names are case-sensitive, and the search never climbs to a parent.
    EXPECT_EQ( root->getNode( "x" ), first.get() );
    EXPECT_EQ( root->getNode( "root" ), root.get() );
    EXPECT_EQ( first->getNode( "x" ), first.get() ); // the node itself first
    EXPECT_EQ( root->getNode( "X" ), nullptr );
    EXPECT_EQ( a->getNode( "root" ), nullptr );

    // The parent is the first x that getNode would find. The new node goes behind that node's
    // existing children, which puts y after the nested x.
    const NodeHandle added = root->addObjectRec( "x", "y", nullptr );
    ASSERT_TRUE( added );
    EXPECT_EQ( added->m_parent.get(), first.get() );
    EXPECT_EQ( Names( *root ), "root a x x y x" );
    // Without a matching parent the handle is empty and nothing is added.
    EXPECT_FALSE( root->addObjectRec( "none", "z", nullptr ) );
}

TEST_F( SpriteHierarchyTest, RemovalTakesTheFirstMatchOfTheDepthFirstSearchWithItsSubtree )
{
    const NodeHandle root( new SpriteHierarchy() );
    const NodeHandle a = root->addObject( "a", nullptr );
    // Weak handles do not keep the nodes alive, so they turn empty as soon as the tree drops its
    // references.
    common::WeakHandle<SpriteHierarchy> inner( a->addObject( "x", nullptr ).get() );
    common::WeakHandle<SpriteHierarchy> below( inner->addObject( "b", nullptr ).get() );
    root->addObject( "x", nullptr );

    // The x inside a goes, together with b. Taking the root's direct child instead would leave
    // "root a x b".
    EXPECT_TRUE( root->removeNode( "x" ) );
    EXPECT_EQ( Names( *root ), "root a x" );
    EXPECT_FALSE( inner ); // died with its last reference, and its subtree with it
    EXPECT_FALSE( below );
    EXPECT_FALSE( root->removeNode( "root" ) ); // only children are searched

    // The local handle keeps a alive after its removal, so the same pointer can be passed again
    // below and is then not found.
    EXPECT_TRUE( root->removeNode( a.get() ) );
    EXPECT_EQ( Names( *root ), "root x" );
    EXPECT_FALSE( root->removeNode( a.get() ) );

    root->removeNodes();
    EXPECT_TRUE( root->m_children.empty() );
}

TEST_F( SpriteHierarchyTest, AddingAnExistingNodeKeepsItsNameAndParentAndRefusesCycles )
{
    const NodeHandle root( new SpriteHierarchy() );
    const NodeHandle other( new SpriteHierarchy() );
    const NodeHandle leaf = other->addObject( "leaf", nullptr );

    // The same node now stands in the child lists of both root and other, and the given name is
    // dropped.
    EXPECT_EQ( root->addHierarchy( "ignored", leaf ), leaf );
    EXPECT_EQ( leaf->m_parent.get(), other.get() );
    EXPECT_EQ( leaf->m_name, "leaf" );
    EXPECT_EQ( Names( *root ), "root leaf" );
    // A node shared by two parents is not a cycle.
    EXPECT_EQ( root->addHierarchy( "", other ), other );
    // The second "root" is other, which has the default name; the leaf appears once directly and
    // once below it.
    EXPECT_EQ( Names( *root ), "root leaf root leaf" );

    // The node itself, its parent and its grandparent would each contain it.
    EXPECT_FALSE( leaf->addHierarchy( "", leaf ) );
    EXPECT_FALSE( leaf->addHierarchy( "", other ) );
    EXPECT_FALSE( leaf->addHierarchy( "", root ) );
    EXPECT_FALSE( root->addHierarchy( "", nullptr ) );
    // A refused call must leave the child list as it was, not add the node and then report
    // failure.
    EXPECT_TRUE( leaf->m_children.empty() );
    EXPECT_EQ( Names( *root ), "root leaf root leaf" );
    root->update(); // a finite walk
}

TEST_F( SpriteHierarchyTest, ReleasingSpritesEmptiesTheSubtreeAndItsManagers )
{
    const DrawableHandle top = Drawable( "top" );
    const DrawableHandle low = Drawable( "low" );
    const NodeHandle root( new SpriteHierarchy( top ) );
    // Keeping this handle lets the test look into the child after the root has dropped it.
    const NodeHandle child = root->addObject( "child", nullptr );
    child->addObject( "low", low );

    // Goes through the whole subtree, not just this node: low is two levels down and also leaves
    // the manager.
    root->releaseSprites();
    EXPECT_FALSE( root->m_drawable );
    EXPECT_TRUE( root->m_children.empty() );
    EXPECT_TRUE( child->m_children.empty() );
    EXPECT_FALSE( Registered( *m_manager, top.get() ) );
    EXPECT_FALSE( Registered( *m_manager, low.get() ) );
    // The one remaining reference is the test's own handle, so neither a node nor the manager
    // still holds the sprite.
    EXPECT_EQ( top->strong_count(), 1 );
    EXPECT_EQ( low->strong_count(), 1 );
}

} // namespace
