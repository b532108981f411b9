// Missile trails on the recording null device: the node ring, the strips queued on the shared
// drawer with their fade, drift and slot bounds, and the drawer without its program.

#include "effects/particles/MissileTrail.h"
#include "render/VertexArrayDeviceFixture.h"

#include <cmath>
#include <string>
#include <vector>

using windmere::MissileTrail;
using windmere::MissileTrailDrawer;

namespace
{

using Handle = common::StrongHandle<MissileTrail>;

// Trails write their strips into slots of one shared drawer, in the order they are drawn. The
// tests read those slots and their draw info directly, so a slot number depends on how many trails
// were queued since the last lock.
class MissileTrailTest : public VertexArrayDeviceFixture
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        // Lock starts an empty queue, which lets a test draw at once and find its first strip in
        // slot 0.
        drawer().lock();
    }
    void TearDown() override
    {
        MissileTrail::Shutdown();
        VertexArrayDeviceFixture::TearDown();
    }

    static MissileTrailDrawer& drawer() { return *MissileTrail::GetMissileTrailDrawer(); }

    // A trail of capacity with nodes pushed at x = 0, 1, 2 ..., the left edge at y = 0 and the
    // right at y = 1; velocities ( 0, 0 ).
    static Handle Make( int capacity, int nodes )
    {
        Handle trail( new MissileTrail( capacity ) );
        // More nodes than capacity may be asked for; the ring then keeps the newest. The newest
        // node lies at x = nodes - 1.
        for ( int i = 0; i < nodes; ++i )
            trail->pushNode( { float( i ), 0.0f }, { float( i ), 1.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } );
        return trail;
    }

    // The fade of each draw of trail until it is no longer drawn, one frame each.
    static std::vector<float> Fades( MissileTrail& trail )
    {
        std::vector<float> fades;
        // The bound of ten frames ends the loop even if a trail never stops being drawn.
        for ( int frame = 0; frame < 10; ++frame )
        {
            // Locking for each frame puts the trail back in slot 0 and makes a queue count of 0
            // mean that this draw was skipped.
            drawer().lock();
            trail.draw( false );
            if ( drawer().queuedTrails() == 0 )
                break;
            fades.push_back( drawer().drawInfo( 0 ).colour.w );
        }
        return fades;
    }
};

TEST_F( MissileTrailTest, TheRingKeepsTheNewestNodesAndTheTailIsTheOldestsMidpoint )
{
    Handle trail( new MissileTrail( 4 ) );
    // An empty trail has no oldest node and answers a zero tail.
    EXPECT_EQ( trail->tail().x, 0.0f );
    trail->popNode(); // nothing to drop
    EXPECT_EQ( trail->length(), 0 );
    for ( int i = 1; i <= 6; ++i )
        trail->pushNode( { float( 10 * i ), 0.0f }, { float( 10 * i ), 4.0f }, { 0.0f, 0.0f },
                         { 0.0f, 0.0f } );
    ASSERT_EQ( trail->length(), 4 );
    // Of x = 10 to 60 the last four remain, so newest( 0 ) to newest( 3 ) give 60, 50, 40 and 30.
    for ( int k = 0; k < 4; ++k )
        EXPECT_EQ( trail->newest( k ).left.x, float( 10 * ( 6 - k ) ) ) << k;
    EXPECT_EQ( trail->tail().x, 30.0f ); // the third push
    EXPECT_EQ( trail->tail().y, 2.0f );
    trail->popNode();
    EXPECT_EQ( trail->length(), 3 );
    EXPECT_EQ( trail->tail().x, 40.0f );
    // The pop left room for one node, so this push must not evict another: the tail stays at 40.
    // It also shows that the ring still finds its ends after wrapping round and then shrinking.
    trail->pushNode( { 70.0f, 0.0f }, { 70.0f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } );
    EXPECT_EQ( trail->newest( 0 ).left.x, 70.0f );
    EXPECT_EQ( trail->tail().x, 40.0f );
}

TEST_F( MissileTrailTest, CapacityIsKeptWithinTwoTo65536 )
{
    // Pairs of the capacity asked for and the one kept. The C++ constructor clamps, whereas the
    // script constructor refuses values outside the range.
    const int cases[][2] = { { -5, 2 },  { 0, 2 },         { 1, 2 },          { 2, 2 },
                             { 64, 64 }, { 65536, 65536 }, { 1 << 24, 65536 } };
    for ( const auto& c : cases )
    {
        Handle trail = Make( c[0], 3 );
        EXPECT_EQ( trail->capacity(), c[1] ) << c[0];
        // Three nodes are pushed each time, so a capacity raised to 2 holds 2 of them and the
        // larger ones hold 3.
        EXPECT_EQ( trail->length(), std::min( 3, c[1] ) ) << c[0];
    }
}

TEST_F( MissileTrailTest, DrawQueuesTheStripNewestFirstWithTRunningToTheTail )
{
    Handle trail = Make( 8, 3 );
    trail->setColour( { 0.25f, 0.5f, 0.75f, 0.5f } );
    // A strip needs two nodes. The skipped trail takes no slot, so the next one still lands in
    // slot 0.
    Make( 8, 1 )->draw( false ); // too short: not queued
    trail->draw( false );
    ASSERT_EQ( drawer().queuedTrails(), 1 );
    const windmere::MissileTrailDrawInfo& info = drawer().drawInfo( 0 );
    EXPECT_EQ( info.vertexCount, 6 );
    EXPECT_EQ( info.colour.x, 0.25f );
    EXPECT_EQ( info.colour.w, 0.5f );
    const MissileTrailDrawer::Vertex* v = drawer().slot( 0 );
    // The coordinate is k / (nodes - 1), here 0 / 2, 1 / 2 and 2 / 2.
    const float t[3] = { 0.0f, 0.5f, 1.0f };
    for ( int k = 0; k < 3; ++k )
        for ( int side = 0; side < 2; ++side )
        {
            // Each node gives a left and then a right vertex, so node k starts at index 2 * k.
            const MissileTrailDrawer::Vertex& vertex = v[2 * k + side];
            SCOPED_TRACE( "node " + std::to_string( k ) + " side " + std::to_string( side ) );
            EXPECT_EQ( vertex.pos.x, float( 2 - k ) );
            EXPECT_EQ( vertex.pos.y, float( side ) );
            EXPECT_EQ( vertex.pos.z, 0.0f );
            EXPECT_EQ( vertex.pos.w, 1.0f );
            // The vertices stay white even though the trail has a colour, which travels in the
            // draw info instead.
            EXPECT_EQ( vertex.col.x, 1.0f );
            EXPECT_EQ( vertex.col.w, 1.0f );
            EXPECT_EQ( vertex.tex.x, float( side ) );
            EXPECT_EQ( vertex.tex.y, t[k] );
            EXPECT_EQ( vertex.tex.z, 0.0f );
        }
    EXPECT_EQ( trail->length(), 3 ); // a living trail keeps its nodes
}

TEST_F( MissileTrailTest, ADyingTrailFadesByCountOverDeathLessOneAndShrinksOneNodeADraw )
{
    struct Case
    {
        int nodes;
        std::vector<float> fades; // alpha 1 times count / ( death - 1 ), above 1 at first
    };
    // Death is the count when setDeath is called, but at least 2, which keeps the divisor death -
    // 1 from being 0. Five nodes fade by 5/4, 4/4, 3/4 and 2/4; the single node left after that is
    // too short to draw.
    const Case cases[] = {
        { 5, { 5.0f / 4, 4.0f / 4, 3.0f / 4, 2.0f / 4 } },
        { 2, { 2.0f } },
        { 1, {} }, // death 2, but one node is never drawn
    };
    for ( const Case& c : cases )
    {
        Handle trail = Make( 8, c.nodes );
        trail->setDeath();
        EXPECT_EQ( trail->death(), std::max( c.nodes, 2 ) );
        const std::vector<float> fades = Fades( *trail );
        // Asserted rather than expected, because the loop below indexes both lists by the same i.
        ASSERT_EQ( fades.size(), c.fades.size() ) << c.nodes;
        for ( size_t i = 0; i < fades.size(); ++i )
            EXPECT_FLOAT_EQ( fades[i], c.fades[i] ) << c.nodes << " nodes, draw " << i;
        // A draw that queues nothing drops nothing, so the last node stays until it is popped or
        // pushed out.
        EXPECT_EQ( trail->length(), std::min( c.nodes, 1 ) );
    }
}

TEST_F( MissileTrailTest, UnpausedDrawsDriftTheNodesWithFrictionAndPausedDrawsLeaveThem )
{
    // Two trails with the oldest node moving: one dying and paused, one living.
    Handle trails[2];
    for ( Handle& trail : trails )
    {
        trail = Handle( new MissileTrail( 4 ) );
        // The first push becomes newest( 1 ). Its edges get different velocities, so a mix-up of
        // left and right would show.
        trail->pushNode( { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 4.0f, 0.0f }, { 0.0f, -8.0f } );
        trail->pushNode( { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } );
        trail->setVelocityFriction( 0.25f );
    }
    Handle& paused = trails[0];
    paused->setDeath();
    paused->draw( true );
    paused->draw( true );
    EXPECT_EQ( paused->length(), 2 );
    EXPECT_EQ( paused->newest( 1 ).left.x, 0.0f );
    EXPECT_EQ( paused->newest( 1 ).leftVelocity.x, 4.0f );
    // Both paused draws see two nodes with a death of 2, giving 2 / (2 - 1) = 2 each time.
    EXPECT_EQ( drawer().drawInfo( 1 ).colour.w, 2.0f ); // the fade holds while paused

    Handle& living = trails[1];
    living->draw( false );
    living->draw( false );
    const windmere::MissileTrailNode& moved = living->newest( 1 );
    // A step moves by the full velocity first and slows it by the friction afterwards: 4, then 4 *
    // 0.75 = 3, ending at 7. Slowing first would give 3 + 2.25.
    EXPECT_FLOAT_EQ( moved.left.x, 4.0f + 3.0f );
    EXPECT_FLOAT_EQ( moved.right.y, 1.0f - 8.0f - 6.0f );
    EXPECT_FLOAT_EQ( moved.leftVelocity.x, 4.0f * 0.75f * 0.75f );
    EXPECT_FLOAT_EQ( moved.rightVelocity.y, -8.0f * 0.75f * 0.75f );
    EXPECT_EQ( living->length(), 2 );
    // Each strip shows the nodes as they were before its draw's drift.
    EXPECT_FLOAT_EQ( drawer().slot( 2 )[2].pos.x, 0.0f );
    // The paused trail took slots 0 and 1, so the living one has 2 and 3. Vertex 2 is the left
    // edge of the second newest node, which had drifted once by the second draw.
    EXPECT_FLOAT_EQ( drawer().slot( 3 )[2].pos.x, 4.0f );
}

TEST_F( MissileTrailTest, OnlyTheNewestNodesThatFitASlotAreDrawn )
{
    constexpr int kSlotNodes = MissileTrailDrawer::SLOT_VERTICES / 2;
    // Leaves two slots free. Each temporary trail is gone after its statement, yet its queued
    // strip still counts.
    for ( int i = 0; i < MissileTrailDrawer::MAX_TRAILS - 2; ++i )
        Make( 4, 2 )->draw( false );
    Handle longest = Make( MissileTrail::MAX_CAPACITY, 300 );
    Handle last = Make( 64, 64 );
    longest->draw( false );
    last->draw( false ); // the last slot, filled to its end
    ASSERT_EQ( drawer().queuedTrails(), MissileTrailDrawer::MAX_TRAILS );

    const int first = MissileTrailDrawer::MAX_TRAILS - 2;
    EXPECT_EQ( drawer().drawInfo( first ).vertexCount, MissileTrailDrawer::SLOT_VERTICES );
    const MissileTrailDrawer::Vertex* slot = drawer().slot( first );
    EXPECT_EQ( slot[0].pos.x, 299.0f );
    EXPECT_EQ( slot[0].tex.y, 0.0f );
    // A slot holds 64 nodes, as the trail of 64 filling one shows, so the nodes drawn run from x =
    // 299 down to 300 - 64 = 236.
    EXPECT_EQ( slot[2 * kSlotNodes - 1].pos.x, float( 300 - kSlotNodes ) );
    // The coordinate reaches 1 at the last node drawn, not at the trail's real tail, so a
    // shortened strip still spans the whole range.
    EXPECT_EQ( slot[2 * kSlotNodes - 1].tex.y, 1.0f );
    EXPECT_EQ( longest->length(), 300 );

    EXPECT_EQ( drawer().drawInfo( first + 1 ).vertexCount, MissileTrailDrawer::SLOT_VERTICES );
    EXPECT_EQ( drawer().slot( first + 1 )[0].pos.x, 63.0f ); // not overwritten by its neighbour
    // The last vertex of the slot is the trail's oldest node, x = 0: 64 nodes fit exactly and lose
    // none.
    EXPECT_EQ( drawer().slot( first + 1 )[MissileTrailDrawer::SLOT_VERTICES - 1].pos.x, 0.0f );
}

TEST_F( MissileTrailTest, TheThirtyThirdTrailOfAFrameIsNotDrawnAndNotStepped )
{
    for ( int i = 0; i < MissileTrailDrawer::MAX_TRAILS; ++i )
        Make( 4, 2 )->draw( false );
    Handle extra( new MissileTrail( 4 ) );
    extra->pushNode( { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 5.0f, 5.0f }, { 5.0f, 5.0f } );
    extra->pushNode( { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } );
    extra->setDeath();
    extra->draw( false );
    EXPECT_EQ( drawer().queuedTrails(), MissileTrailDrawer::MAX_TRAILS );
    // A trail that finds no slot is left alone: a dying one drops no node and nothing drifts, even
    // though the draw was not paused.
    EXPECT_EQ( extra->length(), 2 );
    EXPECT_EQ( extra->newest( 1 ).left.x, 0.0f );

    // A new frame frees the slots, so the trail is drawn then and loses its node as usual, 2 to 1.
    drawer().lock();
    extra->draw( false );
    EXPECT_EQ( drawer().queuedTrails(), 1 );
    EXPECT_EQ( extra->length(), 1 );
}

TEST_F( MissileTrailTest, PushesAtOnePlaceGiveAFiniteStrip )
{
    Handle trail( new MissileTrail( 4 ) );
    // Neighbouring nodes lie zero apart and the strip has no width, so a division by either
    // distance would put a NaN or an infinity into the vertices.
    for ( int i = 0; i < 3; ++i )
        trail->pushNode( { 5.0f, 5.0f }, { 5.0f, 5.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } );
    trail->draw( false );
    ASSERT_EQ( drawer().drawInfo( 0 ).vertexCount, 6 );
    for ( int i = 0; i < 6; ++i )
    {
        EXPECT_TRUE( std::isfinite( drawer().slot( 0 )[i].pos.x ) );
        EXPECT_TRUE( std::isfinite( drawer().slot( 0 )[i].tex.y ) );
    }
}

TEST_F( MissileTrailTest, WithoutItsProgramTheDrawerDrawsNothing )
{
    ASSERT_FALSE( drawer().program() ); // no program files on this device
    // Something has to be queued, or drawAll would have nothing to draw with or without a program.
    Make( 4, 3 )->draw( false );
    // Drops the calls logged so far, so that the counts cover drawAll alone.
    TakeLog();
    drawer().drawAll();
    EXPECT_EQ( CountCalls( "Draw" ), 0 );
    EXPECT_EQ( CountCalls( "BufferData" ), 0 );
}

} // namespace
