// The fixed answers of the platform services this platform lacks (rankings, network, trophies
// without a manager, manual, dialogs, screenshot, home, music utility, video recorder and the
// auto-save's fixed queries), the ranking types, and FileExists over a data folder.

#include "core/framework/FileFixture.h"

#include "host/FileFunctions.h"
#include "host/ScreenShot.h"
#include "script/ScriptRunner.h"
#include "script/gmTableObject.h"
#include "services/AutoSave.h"
#include "services/FixedServices.h"
#include "services/RankingBinding.h"
#include "services/TrophyBinding.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

typedef std::vector<std::pair<const char*, std::string>> Pairs_t;

// A value as text: null, an int, a float as "f" and its value, a string in quotes; a table as
// "table".
std::string Render( const gmVariable& value )
{
    switch ( value.m_type )
    {
    case GM_NULL:
        return "null";
    case GM_INT:
        return std::to_string( value.GetInt() );
    case GM_FLOAT:
        return "f" + std::to_string( value.GetFloat() );
    case GM_STRING:
        return std::string( "\"" ) + value.GetCStringSafe() + "\"";
    case GM_TABLE:
        return "table";
    default:
        return "type " + std::to_string( value.m_type );
    }
}

class PlatformServicesTest : public DataFolderTest, public ScriptRunner
{
protected:
    PlatformServicesTest()
    {
        RegisterManualGm( m_machine );
        RegisterDialogGm( m_machine );
        RegisterRankingGm( m_machine );
        RegisterTrophyGm( m_machine );
        RegisterMusicUtilityGm( m_machine );
        gm_autosave_init( m_machine );
        gm_file_init( m_machine );
        gm_screenshot_init( m_machine );
        gm_home_init( m_machine );
        gm_videorecorder_init( m_machine );
    }

    // The table value holds exactly the pairs.
    void ExpectTable( const gmVariable& value, const Pairs_t& pairs, const std::string& call )
    {
        gmTableObject* table = value.GetTableObjectSafe();
        ASSERT_NE( table, nullptr ) << call;
        EXPECT_EQ( table->Count(), int( pairs.size() ) ) << call;
        for ( const auto& [key, expected] : pairs )
            EXPECT_EQ( Render( table->Get( &m_machine, key ) ), expected ) << call << " ." << key;
    }
};

TEST_F( PlatformServicesTest, EveryFunctionAnswersItsFixedValue )
{
    const Pairs_t unranked = { { "name", "\"error\"" },
                               { "rank", "-1" },
                               { "score", "-1" },
                               { "gemtime", "222" },
                               { "validscore", "0" } };
    const struct
    {
        const char* call;
        std::string value; // "table": the pairs below
        Pairs_t table;
    } cases[] = {
        // Rankings and the network.
        { "PSNLogOnBlocking()", "0", {} },
        { "AddRankingTable(1, 2)", "null", {} },
        { "PSNIsOnline()", "1", {} },
        { "NPGetContentRatingFlag()", "table", { { "restricted", "0" }, { "age", "31" } } },
        { "GetPSNOnlineName()", "\"INVALID\"", {} },
        { "NPGetAccountRegion()", "null", {} },
        { "LeaderboardsInitialise()", "null", {} },
        { "LeaderboardsDestroy()", "null", {} },
        { "LeaderboardsSetLeaderboardId(4)", "null", {} },
        { "LeaderboardsRefreshBanks()", "null", {} },
        { "LeaderboardsRequestPlayerRank()", "null", {} },
        { "LeaderboardsGetNumEntries()", "0", {} },
        { "LeaderboardsGetPlayerRankNumber()", "0", {} },
        { "LeaderboardsGetPlayerRank()",
          "table",
          { { "name", "\"error\"" },
            { "rank", "999" },
            { "score", "333" },
            { "gemtime", "222" },
            { "validscore", "0" } } },
        { "LeaderboardsGetRank(3)", "table", unranked },
        { "LeaderboardsSubmitGlobalScore(10)", "null", {} },
        { "LeaderboardsSubmitLocalScore(10)", "null", {} },
        { "LeaderboardsIsThisPlayer()", "0", {} },
        { "LeaderboardsIsBusy()", "0", {} },
        { "LeaderboardsRequestFriendsRanks()", "null", {} },
        { "LeaderboardsGetNumFriendsEntries()", "0", {} },
        { "LeaderboardsGetFriendRank(0)", "table", unranked },
        { "LeaderboardsSetupTestData()", "null", {} },
        { "LeaderboardsGetNewLocalRank()", "-1", {} },
        { "LeaderboardsGetNewGlobalRank()", "-1", {} },
        { "LeaderboardsGetBoardId()", "0", {} },
        // Trophies without a manager.
        { "TrophyRequestedSpace()", "0", {} },
        { "TrophyInit()", "null", {} },
        { "TrophyStartRegisterContext()", "null", {} },
        { "TrophyRegisterContextSucceeded()", "0", {} },
        { "TrophyRegisterContextProcessing()", "0", {} },
        { "TrophyRegisterContextErrorString()", "null", {} },
        { "TrophyRegisterContextErrorCode()", "0", {} },
        { "TrophyRegisterContextProgress()", "f100.000000", {} },
        { "TrophyStartUnlockTrophy(3)", "null", {} },
        { "TrophyUnlockTrophySucceeded()", "1", {} },
        { "TrophyUnlockTrophyProcessing()", "0", {} },
        { "TrophyUnlockTrophyErrorString()", "null", {} },
        { "TrophyUnlockTrophyErrorCode()", "0", {} },
        { "TrophyStartQueryTrophy(7)", "null", {} },
        { "TrophyGetTrophyDetails()", "null", {} },
        { "TrophyQueryTrophyProcessing()", "0", {} },
        { "TrophyQueryTrophyErrorString()", "null", {} },
        { "TrophyQueryTrophyErrorCode()", "0", {} },
        { "TrophyAbortHandle()", "null", {} },
        { "TrophyGetGameDetails()", "null", {} },
        { "TrophyGetGameData()", "null", {} },
        { "TrophyGetPlatinumId()", "null", {} },
        // Manual, dialogs, screenshot, home, music utility.
        { "OpenManualBrowserBlocking()", "null", {} },
        { "OpenManualBrowserAsync()", "null", {} },
        { "ManualBrowserDone()", "1", {} },
        { "ManualBrowserShutdown()", "null", {} },
        { "OpenDialogBlocking(\"text\")", "table", { { "button", "0" }, { "ret", "0" } } },
        { "OpenDialogOKBlocking(\"text\")", "table", { { "button", "0" }, { "ret", "0" } } },
        { "OpenDialogError(1)", "null", {} },
        { "OpenDialogBlockingNoButtonsNoReturn()", "null", {} },
        { "DisableScreenShot()", "null", {} },
        { "EnableScreenShot()", "null", {} },
        { "GetScreenShotStatus()", "0", {} }, // still 0 after EnableScreenShot
        { "SetScreenShotParams(\"a\", 2)", "null", {} },
        { "HomeInstalled()", "1", {} },
        { "GetHomeDataExportPath()", "null", {} },
        { "GiveHomeRewards()", "null", {} },
        { "MusicUtilitySetMode(2)", "null", {} },
        { "MusicUtilityGetMode()", "\"MODE_IDLE\"", {} },
        { "MusicUtilityGetLoad()", "0", {} },
        { "MusicUtilityGetCancel()", "0", {} },
        { "MusicUtilityReInit()", "null", {} },
        { "MusicUtilityCacheVolume()", "null", {} },
        // Video recorder and upload.
        { "VideoRecorder_Open()", "0", {} },
        { "VideoRecorder_Close()", "null", {} },
        { "VideoRecorder_Start()", "null", {} },
        { "VideoRecorder_Stop()", "null", {} },
        { "VideoRecorder_Update()", "null", {} },
        { "VideoRecorder_GetError()", "0", {} },
        { "VideoRecorder_ClearError()", "null", {} },
        { "VideoRecorder_IsActive()", "0", {} },
        { "VideoRecorder_ReadyForExport()", "0", {} },
        { "VideoRegistra_UploadToYouTube()", "0", {} },
        { "VideoRegistra_RegisterToXMB()", "0", {} },
        { "VideoRegistra_Idle()", "0", {} },
        { "VideoRegistra_Update()", "null", {} },
        { "VideoRegistra_GetError()", "0", {} },
        { "VideoRegistra_ClearError()", "null", {} },
        { "VideoRegistra_GetURL()", "null", {} },
        // The auto-save's queries.
        { "AutoFixedSaveGameSaveInProgress()", "0", {} },
        { "AutoFixedSaveGameLoadInProgress()", "0", {} },
        { "AutoFixedSaveGameValidUser()", "1", {} },
        { "AutoFixedSaveGameForceValidUser()", "null", {} },
    };
    for ( const auto& c : cases )
    {
        const std::string call = std::string( "Z." ) + c.call;
        const gmVariable value = Evaluate( call );
        EXPECT_EQ( Render( value ), c.value ) << call;
        if ( c.value == "table" )
            ExpectTable( value, c.table, call );
    }
}

TEST_F( PlatformServicesTest, TableAnswersAreNewTablesEachCall )
{
    for ( const char* function : { "LeaderboardsGetRank", "OpenDialogBlocking", "NPGetContentRatingFlag" } )
    {
        RunScript( std::string( "global g_a = Z." ) + function + "(); global g_b = Z." + function + "();" );
        EXPECT_NE( Global( "g_a" ).GetTableObjectSafe(), Global( "g_b" ).GetTableObjectSafe() ) << function;
    }
}

TEST_F( PlatformServicesTest, RankingTypesAnswerFixedValues )
{
    const struct
    {
        const char* call;
        const char* value;
    } cases[] = {
        { "Z.NewRankingTable().Update(1)", "null" },
        { "Z.NewRankingTable().GetSize()", "88" },
        { "Z.NewRankingTable().GetPlayerPos()", "77" },
        { "Z.NewRankingTable().IsStrongWrapper()", "1" },
        { "Z.NewScoreRegistra().Update()", "null" },
        { "Z.NewScoreRegistra().Done()", "1" },
        { "Z.NewScoreRegistra().Error()", "0" },
        { "Z.NewScoreRegistra().TempRank()", "null" },
        { "Z.NewScoreQuery().Update()", "null" },
        { "Z.NewScoreQuery().Done()", "1" },
        { "Z.NewScoreQuery().Error()", "0" },
        { "Z.NewScoreQuery().Score()", "null" },
        { "Z.NewRawScoreNRankQuery().Update()", "null" },
        { "Z.NewRawScoreNRankQuery().Done()", "1" },
        { "Z.NewRawScoreNRankQuery().Error()", "0" },
        { "Z.NewRawScoreNRankQuery().Score()", "null" },
        { "Z.NewRawScoreNRankQuery().Rank()", "null" },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( Render( Evaluate( c.call ) ), c.value ) << c.call;

    ExpectTable(
        Evaluate( "Z.NewRankingTable().GetRank(0)" ),
        { { "online_name", "\"Pondfly\"" }, { "rank", "0" }, { "score_hi", "0" }, { "score_lo", "0" } },
        "GetRank(0)" );
    ExpectTable(
        Evaluate( "Z.NewRankingTable().GetRank(3)" ),
        { { "online_name", "\"Pondfly\"" }, { "rank", "3" }, { "score_hi", "30" }, { "score_lo", "15" } },
        "GetRank(3)" );
    ExpectErrorStops( "Z.NewRankingTable().GetRank(\"3\");", "expecting param 0 (i) as int" );
    ExpectErrorStops( "local d = Z.NewScoreRegistra().Done; local q = Z.NewScoreQuery(); q:d();",
                      "Expecting param (pointer) as ScoreRegistra" );
}

TEST_F( PlatformServicesTest, FileExistsLooksThroughTheDataPaths )
{
    Write( "data-common/here.bin", "x" );
    WriteGzip( "data-win32/packed.bin.gz", "y" );
    const struct
    {
        const char* path;
        int exists;
    } cases[] = {
        { "/datacom/here.bin", 1 },
        { "/datacom/missing.bin", 0 },
        { "/dataplat/packed.bin", 1 },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( Render( Evaluate( std::string( "Z.FileExists(\"" ) + c.path + "\")" ) ),
                   std::to_string( c.exists ) )
            << c.path;
    ExpectErrorStops( "Z.FileExists(3);", "expecting param 0 (path) as string" );
}

TEST_F( PlatformServicesTest, TrophyIdsOutsideTheSetAreRefused )
{
    for ( const char* call : { "Z.TrophyStartUnlockTrophy(128);", "Z.TrophyStartUnlockTrophy(-1);",
                               "Z.TrophyStartQueryTrophy(200);", "Z.TrophyStartQueryTrophy(\"7\");" } )
        ExpectErrorStops( call, "expecting param 0 (trophyId) as int from 0 to 127" );
}

} // namespace
