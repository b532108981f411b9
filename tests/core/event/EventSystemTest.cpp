/*
 * Checks when a posted event reaches its listeners: at once, on a later update, or never if the
 * engine goes down first. Each test starts a fresh engine, makes the manager for the number event
 * and lets a recorder listen, so the recorded numbers show the order of dispatch. Queued time
 * advances by the frame length given to Update; the engine's own test clock is not moved here. A
 * static count of destructions shows that events are deleted after dispatch or at shutdown.
 */
#include "core/event/EventSystem.h"
#include "core/engine/TestEngine.h"
#include "core/event/EventTestEvents.h"
#include "core/event/PlatformEvents.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kel
{
namespace
{

constexpr float kFrame = 1.0f / 60.0f;

static_assert( SuspendEvent_c::kEventId == 130899907u );
static_assert( ResumeEvent_c::kEventId == 3147907002u );

class EventSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEngine_c::Start();
        new NumberEventManager_t; // owned by the event system
        ListenForNumbers( m_recorder );
        // The count is static and outlives each test, so it has to start again from zero.
        NumberEvent_c::ms_destroyedCount = 0;
    }
    // The shutdown test has already destroyed the engine when this runs, so a second Destroy must
    // do no harm.
    void TearDown() override { Engine_c::Destroy(); }

    void Post( int number, float delay )
    {
        EventSystem_c::Get()->Post( NumberEvent_c::Create( number ), delay );
    }
    void Update() { EventSystem_c::Get()->Update( kFrame ); }

    NumberRecorder_s m_recorder;
};

TEST_F( EventSystemTest, ZeroDelayDispatchesAtOnce )
{
    Post( 1, 0.0f );
    Post( 2, -1.0f );
    EXPECT_EQ( m_recorder.numbers, ( std::vector<int>{ 1, 2 } ) );
    EXPECT_EQ( NumberEvent_c::ms_destroyedCount, 2 );
    Update(); // nothing was queued
    EXPECT_EQ( m_recorder.numbers.size(), 2u );
}

TEST_F( EventSystemTest, DelayedEventsDispatchOnTheDueUpdateInPostingOrder )
{
    // Updates fall at about 16.7, 33.3 and 50 ms: 40 ms is first passed by the third, and 20, 25
    // and 30 ms by the second.
    Post( 40, 0.04f ); // due on the third update
    Post( 30, 0.03f ); // the next three are due together on the second
    Post( 20, 0.02f );
    Post( 25, 0.025f );
    Post( 99, NAN ); // not a number: due on the first
    Update();
    EXPECT_EQ( m_recorder.numbers, ( std::vector<int>{ 99 } ) );
    Update();
    EXPECT_EQ( m_recorder.numbers, ( std::vector<int>{ 99, 30, 20, 25 } ) );
    Update();
    EXPECT_EQ( m_recorder.numbers, ( std::vector<int>{ 99, 30, 20, 25, 40 } ) );
    EXPECT_EQ( NumberEvent_c::ms_destroyedCount, 5 );
}

// Posts a further delayed event from inside a dispatch.
struct RepostingRecorder_s
{
    void OnNumber( const NumberEvent_c& event )
    {
        numbers.push_back( event.m_number );
        if ( event.m_number == 1 )
            EventSystem_c::Get()->Post( NumberEvent_c::Create( 2 ), 1e-6f );
    }
    std::vector<int> numbers;
};

TEST_F( EventSystemTest, EventPostedDuringUpdateWaitsForTheNext )
{
    RepostingRecorder_s reposter;
    NumberEventManager_t::Get()->AddListener( new ListenerCallbackClassP1<RepostingRecorder_s, NumberEvent_c>(
        &reposter, &RepostingRecorder_s::OnNumber ) );
    Post( 1, 0.01f );
    Update();
    EXPECT_EQ( reposter.numbers, ( std::vector<int>{ 1 } ) );
    Update();
    EXPECT_EQ( reposter.numbers, ( std::vector<int>{ 1, 2 } ) );

    // The reposter is a local that dies before TearDown, so its listener has to go first.
    NumberEventManager_t::Get()->RemoveListeners( &reposter );
    Post( 3, 0.0f );
    EXPECT_EQ( reposter.numbers, ( std::vector<int>{ 1, 2 } ) );
    EXPECT_EQ( m_recorder.numbers, ( std::vector<int>{ 1, 2, 3 } ) );
}

TEST_F( EventSystemTest, ShutdownDeletesWaitingEventsWithoutDispatching )
{
    // More events than the pool's inline slots, so it takes further blocks.
    const int count = 40;
    for ( int i = 0; i < count; ++i )
        Post( i, 1.0f );
    // One frame of 1/60 s leaves the one-second events waiting.
    Update();
    Engine_c::Destroy();
    EXPECT_TRUE( m_recorder.numbers.empty() );
    EXPECT_EQ( NumberEvent_c::ms_destroyedCount, count );
    EXPECT_EQ( NumberEvent_c::Create( 1 ), nullptr ); // no manager, no event
}

} // namespace
} // namespace kel
