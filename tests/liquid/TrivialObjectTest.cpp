// The body base: unique ids, the manager it belongs to and the requests scripts post.

#include "LiquidManagerFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

TEST( TrivialObject, UniqueIdsCountUpFromTheLastReset )
{
    // The counter is static and shared by all bodies, so without this reset the ids below would
    // depend on which bodies were made earlier in the process.
    TrivialObject::s_next_unique_id = 0;
    liquidtest::TestBody first;
    liquidtest::TestBody second;
    EXPECT_EQ( first.uniqueId(), 0 );
    EXPECT_EQ( second.uniqueId(), 1 );
    // The counter holds the next id to hand out: after 0 and 1 are taken it stands at 2.
    EXPECT_EQ( TrivialObject::s_next_unique_id, 2 );
}

TEST( TrivialObject, KeepsItsManagerWeakly )
{
    common::StrongHandle<TrivialFluidManager> manager( new TrivialFluidManager( 4 ) );
    const common::StrongHandle<liquidtest::TestBody> body( new liquidtest::TestBody( manager ) );
    EXPECT_EQ( body->manager().get(), manager.get() );
    EXPECT_EQ( liquidtest::TestBody().manager().get(), nullptr );

    manager = nullptr; // the body does not keep its liquid alive
    // The local handle was the only strong one, so releasing it makes the body's weak handle read
    // null instead of dangling.
    EXPECT_EQ( body->manager().get(), nullptr );
}

TEST( TrivialObject, RequestsSetTheirFlagAndField )
{
    liquidtest::TestBody body;
    EXPECT_EQ( body.flags(), 0u );
    EXPECT_EQ( body.type(), TFP_TYPE_0 );
    EXPECT_EQ( body.tableIndex(), -1 );

    body.replace( { 1.0f, 2.0f } );
    body.reangle( { 0.0f, 1.0f } );
    body.setPivot( { 3.0f, 4.0f } );
    body.resetLife( 0.5f );
    body.resetAttack( 7.0f );
    // Exact equality proves that the five requests accumulate: a call that cleared an earlier bit
    // or set an extra one would fail here.
    EXPECT_EQ( body.flags(), TrivialObject::BODY_REPLACE | TrivialObject::BODY_REANGLE |
                                 TrivialObject::BODY_SET_PIVOT | TrivialObject::BODY_RESET_LIFE |
                                 TrivialObject::BODY_RESET_ATTACK );
    EXPECT_EQ( body.requestedPos().y, 2.0f );
    EXPECT_EQ( body.requestedDir().y, 1.0f );
    EXPECT_EQ( body.pivot().x, 3.0f );
    EXPECT_EQ( body.requestedLife(), 0.5f );
    EXPECT_EQ( body.requestedAttack(), 7.0f );
}

} // namespace
