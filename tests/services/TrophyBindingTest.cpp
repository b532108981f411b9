// The trophy functions that use the engine's trophy manager, with a platform stand-in whose
// unlocked query reports a chosen set of ids.

#include "services/TrophyBinding.h"

#include "core/trophy/TrophyManager.h"
#include "script/ScriptRunner.h"
#include "script/gmTableObject.h"

#include <set>
#include <vector>

namespace
{

class ReportingTrophyManager_c : public kel::TrophyManager_c
{
public:
    bool IsTrophyUnlocked( kel::u32, kel::u32 trophyId ) override { return unlocked.count( trophyId ) != 0; }

    // The queued awards as context and id pairs, oldest first; empties the queue.
    std::vector<std::pair<kel::u32, kel::u32>> TakeAwards()
    {
        std::vector<std::pair<kel::u32, kel::u32>> awards;
        kel::AwardTrophy_s award;
        while ( GetAwardQueue().Get( award, 0 ) )
            awards.emplace_back( award.context, award.trophyId );
        return awards;
    }

    std::set<kel::u32> unlocked;
};

class TrophyBindingTest : public testing::Test, public ScriptRunner
{
protected:
    TrophyBindingTest() { RegisterTrophyGm( m_machine ); }

    ReportingTrophyManager_c m_manager;
};

TEST_F( TrophyBindingTest, UnlockingTheLastOfFourteenAwardsTheCompletionTrophy )
{
    for ( kel::u32 id = 0; id < 14; ++id )
        m_manager.unlocked.insert( id );
    EXPECT_TRUE( RunScript( "Z.TrophyStartUnlockTrophy( 3 );" ).empty() );
    EXPECT_EQ( m_manager.TakeAwards(),
               ( std::vector<std::pair<kel::u32, kel::u32>>{ { 0, 3 }, { 0, 14 } } ) );

    m_manager.unlocked.insert( 14 ); // fifteen unlocked: no second completion award
    RunScript( "Z.TrophyStartUnlockTrophy( 5 );" );
    EXPECT_EQ( m_manager.TakeAwards(), ( std::vector<std::pair<kel::u32, kel::u32>>{ { 0, 5 } } ) );
}

TEST_F( TrophyBindingTest, DetailsOfTheQueriedTrophy )
{
    m_manager.unlocked.insert( 7 );
    for ( int id : { 7, 8 } )
    {
        RunScript( "Z.TrophyStartQueryTrophy( " + std::to_string( id ) + " );" );
        EXPECT_EQ( trophy::g_queryTrophyId, id );
        gmTableObject* details = Evaluate( "Z.TrophyGetTrophyDetails()" ).GetTableObjectSafe();
        ASSERT_NE( details, nullptr );
        EXPECT_EQ( details->Count(), 2 );
        EXPECT_EQ( details->Get( &m_machine, "trophyId" ).GetInt(), id );
        EXPECT_EQ( details->Get( &m_machine, "unlocked" ).GetInt(), id == 7 ? 1 : 0 );
    }
}

} // namespace
