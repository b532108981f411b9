// Index:
// [SECTION] Script types
// [SECTION] Global functions
// [SECTION] Registration

#include "services/RankingBinding.h"

#include "script/support/ScriptArgs.h"
#include "services/FixedAnswers.h"

#include <iterator>

namespace
{

// A new leaderboard entry table.
void PushEntry( gmThread* thread, int rank, int score )
{
    // Entries differ in rank and score alone; the name "error", gemtime 222 and validscore 0 are
    // the same in each.
    gmMachine* machine = thread->GetMachine();
    gmTableObject* table = machine->AllocTableObject();
    table->Set( machine, "name", gmVariable( machine->AllocStringObject( "error" ) ) );
    table->Set( machine, "rank", gmVariable( rank ) );
    table->Set( machine, "score", gmVariable( score ) );
    table->Set( machine, "gemtime", gmVariable( 222 ) );
    table->Set( machine, "validscore", gmVariable( 0 ) );
    thread->PushTable( table );
}

// [SECTION] Script types

// Methods with a fixed answer that still check `this`.
template <class T> int gmfTypeNothing( gmThread* thread )
{
    // The script's `this` is looked up under the type's script name. A failed lookup raises a
    // script exception; otherwise nothing is pushed and the script sees null.
    SCRIPT_ARGS;
    return args.self<T>( StrongWrapper<T>::s_name ) ? GM_OK : GM_EXCEPTION;
}
template <class T, int Value> int gmfTypeInt( gmThread* thread )
{
    // Value is a template argument, so each type and number pair gets a function of its own that
    // fits a gmFunctionEntry row.
    SCRIPT_ARGS;
    if ( !args.self<T>( StrongWrapper<T>::s_name ) )
        return GM_EXCEPTION;
    // Pushed after the check, so a call on a wrong `this` leaves no result behind.
    thread->PushInt( Value );
    return GM_OK;
}

// RankingTable:GetRank( i ): { online_name "Pondfly", rank i, score_hi 10 i, score_lo 5 i }.
int gmfRankingTableGetRank( gmThread* thread )
{
    SCRIPT_ARGS;
    // Has no value until args.integer succeeds. The test below checks `this` first and returns on
    // either failure, so the lines after it can rely on rank.
    int rank;
    if ( !args.self<DummyRankingTable>( "RankingTable" ) || !args.integer( 0, "i", rank ) )
        return GM_EXCEPTION;
    // The index is not range checked, not even against the 88 that GetSize answers. GetRank( 3 )
    // gives rank 3, score_hi 30 and score_lo 15.
    gmMachine* machine = thread->GetMachine();
    gmTableObject* table = machine->AllocTableObject();
    table->Set( machine, "online_name", gmVariable( machine->AllocStringObject( "Pondfly" ) ) );
    table->Set( machine, "rank", gmVariable( rank ) );
    // Wraps as the script's own int arithmetic does.
    table->Set( machine, "score_hi", gmVariable( int( unsigned( rank ) * 10u ) ) );
    // Multiplied as unsigned because signed overflow is undefined in C++. Rank 1000000000 gives
    // 5000000000 - 4294967296 = 705032704, and rank -1 gives -5.
    table->Set( machine, "score_lo", gmVariable( int( unsigned( rank ) * 5u ) ) );
    thread->PushTable( table );
    return GM_OK;
}

// [SECTION] Global functions

int gmfContentRatingFlag( gmThread* thread )
{
    // A new table on each call, the same for any arguments.
    PushIntTable( thread, { { "restricted", 0 }, { "age", 31 } } );
    return GM_OK;
}

// The name is this fixed text even though PSNIsOnline answers 1.
int gmfOnlineName( gmThread* thread )
{
    thread->PushNewString( "INVALID" );
    return GM_OK;
}

// Rank 999 with score 333, whatever was requested or submitted before; validscore is 0 here as in
// the other entries.
int gmfPlayerRank( gmThread* thread )
{
    PushEntry( thread, 999, 333 );
    return GM_OK;
}

// Serves both LeaderboardsGetRank and LeaderboardsGetFriendRank. Both entry counts answer 0, so a
// script that loops up to the count does not get here; one that asks anyway receives rank and
// score -1 instead of null.
int gmfUnrankedEntry( gmThread* thread )
{
    PushEntry( thread, -1, -1 );
    return GM_OK;
}

// The rows fit together for a polling script: LeaderboardsIsBusy answers 0, so a wait after a
// request ends at once, and the counts of 0 then leave nothing to list. The new local and global
// ranks are -1, the same number an unranked entry carries.
const gmFunctionEntry s_functions[] = {
    { "PSNLogOnBlocking", gmfAnswerInt<0>, nullptr },
    { "AddRankingTable", gmfAnswerNothing, nullptr },
    { "PSNIsOnline", gmfAnswerInt<1>, nullptr },
    { "NPGetContentRatingFlag", gmfContentRatingFlag, nullptr },
    { "GetPSNOnlineName", gmfOnlineName, nullptr },
    { "NPGetAccountRegion", gmfAnswerNothing, nullptr },
    { "LeaderboardsInitialise", gmfAnswerNothing, nullptr },
    { "LeaderboardsDestroy", gmfAnswerNothing, nullptr },
    { "LeaderboardsSetLeaderboardId", gmfAnswerNothing, nullptr },
    { "LeaderboardsRefreshBanks", gmfAnswerNothing, nullptr },
    { "LeaderboardsRequestPlayerRank", gmfAnswerNothing, nullptr },
    { "LeaderboardsGetNumEntries", gmfAnswerInt<0>, nullptr },
    { "LeaderboardsGetPlayerRankNumber", gmfAnswerInt<0>, nullptr },
    { "LeaderboardsGetPlayerRank", gmfPlayerRank, nullptr },
    { "LeaderboardsGetRank", gmfUnrankedEntry, nullptr },
    { "LeaderboardsSubmitGlobalScore", gmfAnswerNothing, nullptr },
    { "LeaderboardsSubmitLocalScore", gmfAnswerNothing, nullptr },
    { "LeaderboardsIsThisPlayer", gmfAnswerInt<0>, nullptr },
    { "LeaderboardsIsBusy", gmfAnswerInt<0>, nullptr },
    { "LeaderboardsRequestFriendsRanks", gmfAnswerNothing, nullptr },
    { "LeaderboardsGetNumFriendsEntries", gmfAnswerInt<0>, nullptr },
    { "LeaderboardsGetFriendRank", gmfUnrankedEntry, nullptr },
    { "LeaderboardsSetupTestData", gmfAnswerNothing, nullptr },
    { "LeaderboardsGetNewLocalRank", gmfAnswerInt<-1>, nullptr },
    { "LeaderboardsGetNewGlobalRank", gmfAnswerInt<-1>, nullptr },
    { "LeaderboardsGetBoardId", gmfAnswerInt<0>, nullptr },
};

} // namespace

// The name under which the templates above look up `this`. gmfRankingTableGetRank spells the same
// name as a literal, so the two must change together.
template <> const char* StrongWrapper<DummyRankingTable>::s_name = "RankingTable";
template <> const char* StrongWrapper<DummyScoreRegistra>::s_name = "ScoreRegistra";
template <> const char* StrongWrapper<DummyScoreQuery>::s_name = "ScoreQuery";
// The script name differs from the class name; scripts and the `this` check use this one.
template <> const char* StrongWrapper<DummyRawScoreQuery>::s_name = "RawScoreNRankQuery";

// The macro supplies the rows shared by the wrapped types, and the type's own follow. GetSize 88
// and GetPlayerPos 77 are constants unrelated to the ranks that GetRank makes up.
template <>
gmFunctionEntry StrongWrapper<DummyRankingTable>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( DummyRankingTable ),
    { "Update", gmfTypeNothing<DummyRankingTable>, nullptr },
    { "GetRank", gmfRankingTableGetRank, nullptr },
    { "GetSize", gmfTypeInt<DummyRankingTable, 88>, nullptr },
    { "GetPlayerPos", gmfTypeInt<DummyRankingTable, 77>, nullptr },
};
// Done is 1 and Error is 0 from the first poll, so a submission looks finished without a failure.
// TempRank gives null, which a script must be ready for.
template <>
gmFunctionEntry StrongWrapper<DummyScoreRegistra>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( DummyScoreRegistra ),
    { "Update", gmfTypeNothing<DummyScoreRegistra>, nullptr },
    { "Done", gmfTypeInt<DummyScoreRegistra, 1>, nullptr },
    { "Error", gmfTypeInt<DummyScoreRegistra, 0>, nullptr },
    { "TempRank", gmfTypeNothing<DummyScoreRegistra>, nullptr },
};
// Done answers 1 at once, yet Score gives null, so a finished query still carries no number.
template <>
gmFunctionEntry StrongWrapper<DummyScoreQuery>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( DummyScoreQuery ),
    { "Update", gmfTypeNothing<DummyScoreQuery>, nullptr },
    { "Done", gmfTypeInt<DummyScoreQuery, 1>, nullptr },
    { "Error", gmfTypeInt<DummyScoreQuery, 0>, nullptr },
    { "Score", gmfTypeNothing<DummyScoreQuery>, nullptr },
};
// Follows the same pattern as ScoreQuery, with Rank giving null as well.
template <>
gmFunctionEntry StrongWrapper<DummyRawScoreQuery>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( DummyRawScoreQuery ),
    { "Update", gmfTypeNothing<DummyRawScoreQuery>, nullptr },
    { "Done", gmfTypeInt<DummyRawScoreQuery, 1>, nullptr },
    { "Error", gmfTypeInt<DummyRawScoreQuery, 0>, nullptr },
    { "Score", gmfTypeNothing<DummyRawScoreQuery>, nullptr },
    { "Rank", gmfTypeNothing<DummyRawScoreQuery>, nullptr },
};

// Counted from the arrays, so a new row needs no second edit. These lines must stay below the
// array definitions, because std::size needs the finished array's length.
template <> int StrongWrapper<DummyRankingTable>::s_num_functions = int( std::size( s_type_functions ) );
template <> int StrongWrapper<DummyScoreRegistra>::s_num_functions = int( std::size( s_type_functions ) );
template <> int StrongWrapper<DummyScoreQuery>::s_num_functions = int( std::size( s_type_functions ) );
template <> int StrongWrapper<DummyRawScoreQuery>::s_num_functions = int( std::size( s_type_functions ) );

// [SECTION] Registration

void RegisterRankingGm( gmMachine& machine )
{
    // Each wrapped type needs its own Init call here; a further type also needs its name, function
    // array and count defined above.
    StrongWrapper<DummyRankingTable>::Init( &machine );
    StrongWrapper<DummyScoreRegistra>::Init( &machine );
    StrongWrapper<DummyScoreQuery>::Init( &machine );
    StrongWrapper<DummyRawScoreQuery>::Init( &machine );
    // The whole array goes to Z in a single call. It lives at file scope, so the rows remain valid
    // afterwards.
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}
