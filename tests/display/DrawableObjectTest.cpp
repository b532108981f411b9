/*
 * Tests how drawables and their managers keep track of each other. A drawable holds a strong
 * handle to its manager, while the manager lists its drawables as plain pointers, so destroying a
 * drawable has to take its pointer out of the list. Slots are set to null and not erased, and a
 * drawable that registers again goes to the end. Managers are drawables too and form a tree, which
 * must stay free of cycles. The last tests cover the chain of bindables and a drawable that is
 * visible but adds nothing to draw.
 */
#include "display/DrawableObject.h"
#include "SceneTestObjects.h"
#include "display/TouchRect.h"

#include <gtest/gtest.h>

#include <memory>

using lumo2d::DrawableObject;
using lumo2d::SpriteMng;

namespace
{

using DrawableHandle = common::StrongHandle<TestDrawable>;

class DrawableObjectTest : public ::testing::Test
{
protected:
    DrawableHandle Make( const char* name, const MngHandle& manager )
    {
        return DrawableHandle( new TestDrawable( name, manager, m_events ) );
    }
    // Clears this one flag and keeps the others, such as STATE_HAS_HOLES.
    static void ClearDirty( SpriteMng& manager )
    {
        manager.m_stateFlags &= ~uint32_t( SpriteMng::STATE_DIRTY );
    }

    // Declared before m_manager and so destroyed after it.
    Events_t m_events;
    MngHandle m_manager{ new SpriteMng( nullptr ) };
};

TEST_F( DrawableObjectTest, RegistersOnConstructionAndLeavesANullSlotWhenDestroyed )
{
    DrawableHandle first = Make( "a", m_manager );
    DrawableHandle second = Make( "b", m_manager );
    // Compares addresses in order of construction. The strong count of 3 below is m_manager plus
    // one handle in each drawable.
    EXPECT_EQ( m_manager->m_objects, ( std::vector<DrawableObject*>{ first.get(), second.get() } ) );
    EXPECT_NE( m_manager->m_stateFlags & SpriteMng::STATE_DIRTY, 0u );
    EXPECT_EQ( m_manager.get()->strong_count(), 3 );

    // Drops the only strong handle, which destroys the drawable. The second one keeps index 1, the
    // flag records the hole, and the count falls to 2.
    first = nullptr;
    EXPECT_EQ( m_manager->m_objects, ( std::vector<DrawableObject*>{ nullptr, second.get() } ) );
    EXPECT_NE( m_manager->m_stateFlags & SpriteMng::STATE_HAS_HOLES, 0u );
    EXPECT_EQ( m_manager.get()->strong_count(), 2 );
}

TEST_F( DrawableObjectTest, ReleaseKeepsTheManagerAndSetManagerRegistersAgainAtTheEnd )
{
    DrawableHandle first = Make( "a", m_manager );
    DrawableHandle second = Make( "b", m_manager );

    first->release();
    EXPECT_EQ( first->getManager(), m_manager );
    EXPECT_EQ( m_manager->m_objects, ( std::vector<DrawableObject*>{ nullptr, second.get() } ) );

    // Setting the same manager is not skipped. The first drawable, already released, goes to the
    // end; the second then leaves slot 1 as a hole and goes behind it, giving null, null, first,
    // second.
    EXPECT_TRUE( first->setManager( m_manager ) );
    EXPECT_TRUE( second->setManager( m_manager ) );
    EXPECT_EQ( m_manager->m_objects,
               ( std::vector<DrawableObject*>{ nullptr, nullptr, first.get(), second.get() } ) );
}

TEST_F( DrawableObjectTest, SetManagerNullUnregistersAndDropsTheManager )
{
    DrawableHandle drawable = Make( "a", m_manager );
    EXPECT_TRUE( drawable->setManager( nullptr ) );
    EXPECT_FALSE( drawable->getManager() );
    EXPECT_EQ( m_manager->m_objects, ( std::vector<DrawableObject*>{ nullptr } ) );
    // Only the test's own handle is left, so the drawable has really let go of the manager.
    EXPECT_EQ( m_manager.get()->strong_count(), 1 );
}

TEST_F( DrawableObjectTest, ManagersCannotBecomeTheirOwnAncestors )
{
    // Builds the chain m_manager, child, grandchild, with other as a separate root.
    MngHandle child( new SpriteMng( m_manager ) );
    MngHandle grandchild( new SpriteMng( child ) );
    MngHandle other( new SpriteMng( nullptr ) );

    // A manager may not go under itself or under anything below it. In such a cycle the strong
    // handles to the managers above would keep each other alive. The checks below show that a
    // refused call leaves the tree unchanged.
    EXPECT_FALSE( m_manager->setManager( m_manager ) );
    EXPECT_FALSE( m_manager->setManager( grandchild ) );
    EXPECT_FALSE( child->setManager( grandchild ) );
    EXPECT_FALSE( m_manager->getManager() );
    EXPECT_EQ( child->getManager(), m_manager );
    EXPECT_EQ( m_manager->m_objects, ( std::vector<DrawableObject*>{ child.get() } ) );

    // Moves between separate trees are allowed. The grandchild goes first, so it comes before
    // m_manager in the list of the new manager.
    EXPECT_TRUE( grandchild->setManager( other ) );
    EXPECT_TRUE( m_manager->setManager( other ) );
    EXPECT_EQ( other->m_objects, ( std::vector<DrawableObject*>{ grandchild.get(), m_manager.get() } ) );
}

TEST_F( DrawableObjectTest, VisibilityAndPriorityMarkTheManagerDirtyOnlyWhenTheyChange )
{
    DrawableHandle drawable = Make( "a", m_manager );
    struct Case
    {
        void ( *change )( DrawableObject& );
        bool dirty;
    };
    // The cases run in order on one drawable that starts visible with priority 0, so repeating a
    // value is the case without a change: the first priority 7 marks the manager, the second does
    // not.
    const Case cases[] = {
        { []( DrawableObject& d ) { d.setVisible( true ); }, false },
        { []( DrawableObject& d ) { d.setVisible( false ); }, true },
        { []( DrawableObject& d ) { d.setVisible( false ); }, false },
        { []( DrawableObject& d ) { d.setPriority( 0 ); }, false },
        { []( DrawableObject& d ) { d.setPriority( 7 ); }, true },
        { []( DrawableObject& d ) { d.setPriority( 7 ); }, false },
    };
    for ( const Case& c : cases )
    {
        // Registration and the earlier cases leave the flag set, so it is cleared before each
        // change.
        ClearDirty( *m_manager );
        c.change( *drawable );
        EXPECT_EQ( ( m_manager->m_stateFlags & SpriteMng::STATE_DIRTY ) != 0, c.dirty );
    }
    EXPECT_FALSE( drawable->isVisible() );
    EXPECT_EQ( drawable->getPriority(), 7u );
}

TEST_F( DrawableObjectTest, DrawablesWithoutAManagerChangeFreely )
{
    // With no manager to inform, each of these calls has to cope with a null handle.
    DrawableHandle drawable = Make( "a", nullptr );
    drawable->setVisible( false );
    drawable->setPriority( 3 );
    drawable->release();
    EXPECT_FALSE( drawable->getManager() );
}

TEST_F( DrawableObjectTest, NextBindableIsHeldAndReplacedBindableIsFreed )
{
    common::StrongHandle<lumo2d::BindableObject> head( new lumo2d::BindableObject );
    // A plain pointer on purpose: head becomes the only strong owner, and the weak handle shows
    // when the object is freed without keeping it alive.
    auto* first = new lumo2d::BindableObject;
    common::WeakHandle<lumo2d::BindableObject> firstWatch( first );
    head->setNextBindable( first );
    EXPECT_EQ( head->getNextBindable(), first );
    EXPECT_TRUE( firstWatch );

    // Sets the bindable that is already held. If the old reference were dropped before the new one
    // was taken, the object would be freed here.
    head->setNextBindable( head->getNextBindable() );
    EXPECT_TRUE( firstWatch );
    head->setNextBindable( nullptr );
    EXPECT_FALSE( firstWatch );
    EXPECT_EQ( head->getNextBindable(), nullptr );
}

TEST_F( DrawableObjectTest, TouchRectIsAVisibleMemberThatGetsNoCommand )
{
    common::StrongHandle<lumo2d::TouchRect> rect( new lumo2d::TouchRect( m_manager ) );
    EXPECT_TRUE( rect->isVisible() );
    EXPECT_EQ( rect->getInfo(), nullptr );
    // Static and so shared by all managers; set here so that draw does not depend on the value an
    // earlier test left.
    SpriteMng::s_rendering_pass = 1;
    m_manager->draw( nullptr );
    // Being visible puts the rectangle in m_visible, but with a null getInfo it adds to neither
    // command list.
    EXPECT_EQ( m_manager->m_visible, ( std::vector<DrawableObject*>{ rect.get() } ) );
    EXPECT_TRUE( m_manager->m_commands[0].empty() );
    EXPECT_TRUE( m_manager->m_commands[1].empty() );
}

} // namespace
