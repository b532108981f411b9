/*
 * Connects the script's trophy calls to kel::TrophyManager_c. An unlock is awarded inside the
 * start call itself, so the functions a script polls afterwards have fixed answers. A query takes
 * two calls: the start stores a checked id in trophy::g_queryTrophyId, and the details call reads
 * that id and asks the manager for its state.
 */
#include "services/TrophyBinding.h"

#include "core/trophy/TrophyManager.h"
#include "script/support/ScriptArgs.h"
#include "services/FixedAnswers.h"

#include <iterator>

namespace trophy
{

// One slot for all queries: a second start replaces the first, and reading the details does not
// clear it.
int g_queryTrophyId = 0;

void Shutdown()
{
}

} // namespace trophy

namespace
{

using kel::TrophyManager_c;

// The trophy that is awarded once the fourteen before it are unlocked.
constexpr int kCompletionTrophy = 14;

// Argument 0 as a trophy id of the set.
bool TrophyId( gmThread* thread, int& id )
{
    // On false the id must not be used; the callers then return GM_EXCEPTION.
    SCRIPT_ARGS;
    return args.index( 0, "trophyId", int( TrophyManager_c::kTrophyCount ), id );
}

// Complete from the first call, and a float where the other fixed numbers are ints.
int gmfRegisterContextProgress( gmThread* thread )
{
    thread->PushFloat( 100.0f );
    return GM_OK;
}

int gmfStartUnlockTrophy( gmThread* thread )
{
    int id;
    if ( !TrophyId( thread, id ) )
        return GM_EXCEPTION;
    TrophyManager_c* manager = TrophyManager_c::Get();
    if ( !manager )
        return GM_OK;
    // Awarded before the count below, so that this trophy can be the one that completes the set.
    manager->AwardTrophy( 0, kel::u32( id ) );
    int unlocked = 0;
    // Counts ids 0 to 14, the completion trophy included. With 0 to 13 unlocked the sum is 14 and
    // trophy 14 is awarded; once that is unlocked too the sum is 15 and it is not awarded again.
    for ( int before = 0; before <= kCompletionTrophy; ++before )
        unlocked += manager->IsTrophyUnlocked( 0, kel::u32( before ) ) ? 1 : 0;
    if ( unlocked == kCompletionTrophy )
        manager->AwardTrophy( 0, kCompletionTrophy );
    return GM_OK;
}

int gmfStartQueryTrophy( gmThread* thread )
{
    int id;
    if ( !TrophyId( thread, id ) )
        return GM_EXCEPTION;
    // Stored even without a manager. The range was checked above, so gmfGetTrophyDetails uses it
    // without a check.
    trophy::g_queryTrophyId = id;
    return GM_OK;
}

int gmfGetTrophyDetails( gmThread* thread )
{
    TrophyManager_c* manager = TrophyManager_c::Get();
    if ( !manager )
        return GM_OK;
    // Reads the state at this moment, not at the start of the query. With no query started yet it
    // reports trophy 0.
    const bool unlocked = manager->IsTrophyUnlocked( 0, kel::u32( trophy::g_queryTrophyId ) );
    PushIntTable( thread, { { "trophyId", trophy::g_queryTrophyId }, { "unlocked", unlocked ? 1 : 0 } } );
    return GM_OK;
}

const gmFunctionEntry s_functions[] = {
    { "TrophyRequestedSpace", gmfAnswerInt<0>, nullptr },
    { "TrophyInit", gmfAnswerNothing, nullptr },
    { "TrophyStartRegisterContext", gmfAnswerNothing, nullptr },
    { "TrophyRegisterContextSucceeded", gmfAnswerInt<0>, nullptr },
    { "TrophyRegisterContextProcessing", gmfAnswerInt<0>, nullptr },
    { "TrophyRegisterContextErrorString", gmfAnswerNothing, nullptr },
    { "TrophyRegisterContextErrorCode", gmfAnswerInt<0>, nullptr },
    { "TrophyRegisterContextProgress", gmfRegisterContextProgress, nullptr },
    { "TrophyStartUnlockTrophy", gmfStartUnlockTrophy, nullptr },
    { "TrophyUnlockTrophySucceeded", gmfAnswerInt<1>, nullptr },
    { "TrophyUnlockTrophyProcessing", gmfAnswerInt<0>, nullptr },
    { "TrophyUnlockTrophyErrorString", gmfAnswerNothing, nullptr },
    { "TrophyUnlockTrophyErrorCode", gmfAnswerInt<0>, nullptr },
    { "TrophyStartQueryTrophy", gmfStartQueryTrophy, nullptr },
    { "TrophyGetTrophyDetails", gmfGetTrophyDetails, nullptr },
    { "TrophyQueryTrophyProcessing", gmfAnswerInt<0>, nullptr },
    { "TrophyQueryTrophyErrorString", gmfAnswerNothing, nullptr },
    { "TrophyQueryTrophyErrorCode", gmfAnswerInt<0>, nullptr },
    { "TrophyAbortHandle", gmfAnswerNothing, nullptr },
    { "TrophyGetGameDetails", gmfAnswerNothing, nullptr },
    { "TrophyGetGameData", gmfAnswerNothing, nullptr },
    { "TrophyGetPlatinumId", gmfAnswerNothing, nullptr },
};

} // namespace

void RegisterTrophyGm( gmMachine& machine )
{
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}
