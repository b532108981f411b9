// The trophy manager's awarded set, its award queue and its developer switches, through a
// platform stand-in whose unlocked query is the set itself.

#include "core/trophy/TrophyManager.h"
#include "core/config/ConfigSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kel;

namespace
{

// Leaves the platform out: the unlocked query reads the manager's own set, and a clear is only
// counted, so the set keeps its trophies. Awards stay in the queue until a test takes them.
class TestTrophyManager_c : public TrophyManager_c
{
public:
    bool IsTrophyUnlocked( u32 context, u32 trophyId ) override
    {
        return IsTrophyPreUnlocked( context, trophyId );
    }
    void ClearTrophies() override { ++clears; }

    // The queued awards' ids, oldest first; empties the queue.
    std::vector<u32> TakeAwards()
    {
        std::vector<u32> ids;
        AwardTrophy_s award;
        // The zero timeout ends the loop at an empty queue instead of waiting for another award.
        while ( GetAwardQueue().Get( award, 0 ) )
            ids.push_back( award.trophyId );
        return ids;
    }
    // The flag belongs to the base class; while it is set, the unlock-all switch awards nothing.
    void SetBusy( bool busy ) { m_busy = busy; }

    int clears = 0;
};

TEST( TrophyManagerTest, AwardsFillTheSetAndTheQueueAndRefuseIdsOutsideIt )
{
    TestTrophyManager_c manager;
    EXPECT_EQ( TrophyManager_c::Get(), &manager );
    EXPECT_TRUE( manager.AwardTrophy( 0, 1 ) );
    // A repeated award succeeds and is queued again, though the set holds the id once. That is why
    // the set counts 3 trophies below while the queue gives 4 ids.
    EXPECT_TRUE( manager.AwardTrophy( 0, 1 ) );
    // Awarded under context 5 but found under context 0 below: the set does not keep contexts
    // apart.
    EXPECT_TRUE( manager.AwardTrophy( 5, 64 ) );
    EXPECT_TRUE( manager.AwardTrophy( 0, 127 ) );
    // Valid ids are 0 to 127. A refused id reaches neither the set nor the queue.
    EXPECT_FALSE( manager.AwardTrophy( 0, 128 ) );
    EXPECT_FALSE( manager.AwardTrophy( 0, 0xFFFFFFFFu ) );
    EXPECT_EQ( manager.GetNumberOfTrophysPreUnlocked( 0 ), 3 );
    EXPECT_TRUE( manager.IsTrophyPreUnlocked( 0, 64 ) );
    EXPECT_FALSE( manager.IsTrophyPreUnlocked( 0, 63 ) );
    EXPECT_FALSE( manager.IsTrophyPreUnlocked( 0, 128 ) );
    EXPECT_FALSE( manager.IsTrophiesDisabled() );
    EXPECT_EQ( manager.TakeAwards(), ( std::vector<u32>{ 1, 1, 64, 127 } ) );
}

TEST( TrophyManagerTest, NoManagerAfterItsDestruction )
{
    {
        TestTrophyManager_c manager;
    }
    EXPECT_EQ( TrophyManager_c::Get(), nullptr );
}

class TrophySwitchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The config system has to exist before the manager initialises, and the switches are
        // looked up only after that.
        m_config.reset( ConfigSystem_c::Create() );
        ASSERT_TRUE( m_manager.Initialise() );
        m_unlockAll = m_config->GetVariable( "Unlock All Trophies", "Trophies" );
        m_clearAll = m_config->GetVariable( "Clear All Trophies", "Trophies" );
        ASSERT_NE( m_unlockAll, nullptr );
        ASSERT_NE( m_clearAll, nullptr );
    }
    // Switches the variable as the developer menu does.
    static void Switch( ConfigVariable_c* variable, bool on )
    {
        // The value is stored before the event is raised, so the handler reads the new state.
        variable->SetBool( on );
        variable->OnChangeEvent();
    }

    // Declared before the manager and therefore destroyed after it, so the config variables
    // outlive the manager.
    std::unique_ptr<ConfigSystem_c> m_config;
    TestTrophyManager_c m_manager;
    ConfigVariable_c* m_unlockAll = nullptr;
    ConfigVariable_c* m_clearAll = nullptr;
};

TEST_F( TrophySwitchTest, SwitchesAreShownEditableAndOff )
{
    for ( ConfigVariable_c* variable : { m_unlockAll, m_clearAll } )
    {
        EXPECT_EQ( variable->GetType(), ConfigVariable_c::kBool );
        EXPECT_FALSE( variable->GetBool() );
        EXPECT_TRUE( variable->IsDisplayed() );
        EXPECT_TRUE( variable->IsEditable() );
    }
}

TEST_F( TrophySwitchTest, UnlockAllAwardsTheMissingTrophiesBelowTheCount )
{
    m_manager.AwardTrophy( 0, 2 );
    m_manager.TakeAwards();
    // No count yet: nothing to award.
    Switch( m_unlockAll, true );
    // The switch works like a push button: it falls back to off by itself, even when there was
    // nothing to award.
    EXPECT_FALSE( m_unlockAll->GetBool() );
    EXPECT_TRUE( m_manager.TakeAwards().empty() );

    // The count is a float cut down to a whole number: 4.9 gives 4, so ids 0 to 3 are in range. Id
    // 2 is already held, which leaves 0, 1 and 3 to award.
    m_config->AddVariable( "TrophyCount", "Trophies/Items" )->SetFloat( 4.9f );
    Switch( m_unlockAll, false );
    EXPECT_TRUE( m_manager.TakeAwards().empty() ) << "switching off awards nothing";
    m_manager.SetBusy( true );
    Switch( m_unlockAll, true );
    EXPECT_TRUE( m_manager.TakeAwards().empty() ) << "busy";
    m_manager.SetBusy( false );
    Switch( m_unlockAll, true );
    EXPECT_FALSE( m_unlockAll->GetBool() );
    EXPECT_EQ( m_manager.TakeAwards(), ( std::vector<u32>{ 0, 1, 3 } ) );

    // A count beyond the set stops at its end.
    m_config->GetVariable( "TrophyCount", "Trophies/Items" )->SetInt( 100000 );
    Switch( m_unlockAll, true );
    // The set has room for 128 ids and 0 to 3 are already held, so 124 are new.
    EXPECT_EQ( m_manager.TakeAwards().size(), 124u );
    EXPECT_EQ( m_manager.GetNumberOfTrophysPreUnlocked( 0 ), 128 );
}

TEST_F( TrophySwitchTest, ClearAllClearsOnlyWhenSwitchedOn )
{
    Switch( m_clearAll, false );
    EXPECT_EQ( m_manager.clears, 0 );
    Switch( m_clearAll, true );
    // The count is still 1 after the switch has gone back to off, so the reset does not trigger a
    // second clear.
    EXPECT_EQ( m_manager.clears, 1 );
    EXPECT_FALSE( m_clearAll->GetBool() );
}

} // namespace
