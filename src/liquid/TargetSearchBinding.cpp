/*
 * Gives scripts the target manager and the ray searches through a distance field. Manager methods
 * read self and their arguments first and return GM_EXCEPTION before touching the manager if one
 * is wrong; a target search that finds nothing is no error and pushes no value. The manager refers
 * to script tables and strings by plain pointer, so TraceManager marks what is registered, and
 * write barriers cover what Add brings in and what Clear or RemoveByOwner drops. The ray searches
 * share RaySearch for their arguments and leave their hit in tidewell::s_df_search_result, which
 * the LatestDfSearchResult functions read.
 */
#include "liquid/TargetSearchBinding.h"

#include "liquid/RaySearch.h"
#include "liquid/TrivialFluidManager.h"
#include "script/gmStringObject.h"
#include "script/gmTableObject.h"
#include "script/support/ScriptCallError.h"
#include "terrain/ScriptVector2.h"

#include <iterator>

using fluidtest::MappedDistanceField;
using fluidtest::TrivialFluidManager;
using tidewell::AutoTargetManager;

namespace
{

using tidewell::ReadV2;

const char kClassName[] = "tidewell::AutoTargetManager";
const char kFieldTypeName[] = "tidewell::DistanceFieldType";

// [SECTION] Arguments

// Argument index as a table; with allowNull, null gives true and a null table.
bool TableArg( gmThread* thread, int index, const char* name, bool allowNull, gmTableObject*& table )
{
    // ParamTable gives null for an argument of another type, so a null table alone does not tell a
    // script null from, say, a number; the type test does, and only null passes as a missing
    // table.
    table = thread->ParamTable( index );
    if ( table != nullptr || ( allowNull && thread->ParamType( index ) == GM_NULL ) )
        return true;
    LogCallError( thread,
                  allowNull ? "expecting param %d (%s) as table or null" : "expecting param %d (%s) as table",
                  index, name );
    return false;
}

// The search arguments shared by FindClosestWeight and FindClosestWeightPos.
struct ClosestWeightQuery
{
    int minType = 0;
    gmTableObject* exclude = nullptr;
    math::v2 pos{};
    float angle = 0.0f;
    float minDist = 0.0f;
    float maxDist = 0.0f;
    float angleRange = 0.0f;
    float distWeight = 0.0f;
    bool wallCheck = false;
};

bool ReadClosestWeightQuery( gmThread* thread, const ScriptArgs& args, ClosestWeightQuery& query )
{
    // The chain stops at the first wrong argument, so the later ones are not looked at and query
    // stays partly filled; the caller must drop it when false comes back.
    if ( !args.integer( 0, "min_type", query.minType ) ||
         !TableArg( thread, 1, "exclude", true, query.exclude ) || !ReadV2( args, 2, "pos", query.pos ) ||
         !args.number( 3, "angle", query.angle ) || !args.number( 4, "min_dist", query.minDist ) ||
         !args.number( 5, "max_dist", query.maxDist ) || !args.number( 6, "angle_range", query.angleRange ) ||
         !args.number( 7, "dist_weight", query.distWeight ) )
        return false;
    query.wallCheck = args.flag( 8 );
    return true;
}

// Runs the query of `this`'s arguments; found tells whether a target was found.
bool FindClosestWeight( gmThread* thread, AutoTargetManager::FindClosestWeightResult& result, bool& found )
{
    const ScriptArgs args( thread );
    AutoTargetManager* self = args.self<AutoTargetManager>( kClassName );
    ClosestWeightQuery q;
    if ( self == nullptr || !ReadClosestWeightQuery( thread, args, q ) )
        return false;
    // Two outcomes are kept apart: the return value false means wrong arguments and becomes a
    // script exception, while found false is a valid search without a target.
    found = self->findClosestWeight( result, q.minType, q.exclude, q.pos, q.angle, q.minDist, q.maxDist,
                                     q.angleRange, q.distWeight, q.wallCheck );
    return true;
}

// [SECTION] AutoTargetManager methods

// manager.Add( owner, key, pos, type )
int gmAdd( gmThread* thread )
{
    SCRIPT_ARGS;
    AutoTargetManager* self = args.self<AutoTargetManager>( kClassName );
    gmTableObject* owner = nullptr;
    if ( self == nullptr || !TableArg( thread, 0, "owner", false, owner ) )
        return GM_EXCEPTION;
    gmStringObject* key = thread->ParamStringObject( 1 );
    if ( key == nullptr )
    {
        LogCallError( thread, "expecting param %d (%s) as string", 1, "key" );
        return GM_EXCEPTION;
    }
    math::v2 pos;
    int type = 0;
    if ( !ReadV2( args, 2, "pos", pos ) || !args.integer( 3, "type", type ) )
        return GM_EXCEPTION;
    // The manager may already be traced in this cycle, and owner and key may live only on the
    // stack: grey them so the collector keeps them.
    thread->GetMachine()->GetGC()->WriteBarrier( owner );
    thread->GetMachine()->GetGC()->WriteBarrier( key );
    self->add( owner, key, pos, type );
    return GM_OK;
}

// Greys the owners and keys about to be dropped, which the collector may not have reached yet.
void BarrierTargets( gmMachine* machine, const AutoTargetManager& manager, const gmTableObject* owner )
{
    // A null owner selects every target, as Clear needs. Otherwise owners are compared by pointer:
    // with entries owned by tables A, B and A, a call for A greys two entries, and a different
    // table with the same contents greys none.
    for ( const tidewell::AutoTargetManagerItem& item : manager.targets() )
        if ( owner == nullptr || item.owner == owner )
        {
            // Once the entry is gone TraceManager no longer marks these two, while a script may
            // have put a reference in a place the collector has already passed; without the
            // barrier such an object could be freed while in use.
            machine->GetGC()->WriteBarrier( item.owner );
            machine->GetGC()->WriteBarrier( item.key );
        }
}

// manager.Clear()
int gmClear( gmThread* thread )
{
    SCRIPT_ARGS;
    AutoTargetManager* self = args.self<AutoTargetManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Has to run before clear, since it walks the list that clear empties; RemoveByOwner keeps the
    // same order.
    BarrierTargets( thread->GetMachine(), *self, nullptr );
    self->clear();
    return GM_OK;
}

// manager.RemoveByOwner( owner )
int gmRemoveByOwner( gmThread* thread )
{
    SCRIPT_ARGS;
    AutoTargetManager* self = args.self<AutoTargetManager>( kClassName );
    gmTableObject* owner = nullptr;
    if ( self == nullptr || !TableArg( thread, 0, "owner", false, owner ) )
        return GM_EXCEPTION;
    BarrierTargets( thread->GetMachine(), *self, owner );
    self->removeByOwner( owner );
    return GM_OK;
}

// manager.FindCapsulePos( minType, exclude, pos, dir, len, radius, wallCheck )
int gmFindCapsulePos( gmThread* thread )
{
    SCRIPT_ARGS;
    AutoTargetManager* self = args.self<AutoTargetManager>( kClassName );
    int minType = 0;
    gmTableObject* exclude = nullptr;
    math::v2 pos;
    math::v2 dir;
    float len = 0.0f;
    float radius = 0.0f;
    if ( self == nullptr || !args.integer( 0, "min_type", minType ) ||
         !TableArg( thread, 1, "exclude", true, exclude ) || !ReadV2( args, 2, "pos", pos ) ||
         !ReadV2( args, 3, "dir", dir ) || !args.number( 4, "len", len ) ||
         !args.number( 5, "radius", radius ) )
        return GM_EXCEPTION;
    math::v2 found;
    // Without a hit nothing is pushed, and the script gets null as the result; a hit gives a
    // vector with z 0.
    if ( self->findCapsulePos( found, minType, exclude, pos, dir, len, radius, args.flag( 6 ) ) )
        thread->PushVector( found.x, found.y, 0.0f );
    return GM_OK;
}

// manager.FindClosestWeight( minType, exclude, pos, angle, minDist, maxDist, angleRange,
// distWeight, wallCheck )
int gmFindClosestWeight( gmThread* thread )
{
    AutoTargetManager::FindClosestWeightResult result{};
    bool found = false;
    if ( !FindClosestWeight( thread, result, found ) )
        return GM_EXCEPTION;
    if ( !found )
        return GM_OK;
    gmMachine* machine = thread->GetMachine();
    // Each hit gets a new table. owner and key go in as references, not copies, so a script can
    // compare owner with its own table; pos and dist become vectors with z 0.
    gmTableObject* table = machine->AllocTableObject();
    table->Set( machine, "owner", gmVariable( result.owner ) );
    table->Set( machine, "key", gmVariable( result.key ) );
    table->Set( machine, "pos", gmVariable( result.pos.x, result.pos.y, 0.0f ) );
    table->Set( machine, "len", gmVariable( result.len ) );
    table->Set( machine, "angle", gmVariable( result.angle ) );
    table->Set( machine, "dist", gmVariable( result.dist.x, result.dist.y, 0.0f ) );
    thread->PushTable( table );
    return GM_OK;
}

// manager.FindClosestWeightPos( the arguments of FindClosestWeight )
int gmFindClosestWeightPos( gmThread* thread )
{
    AutoTargetManager::FindClosestWeightResult result{};
    bool found = false;
    if ( !FindClosestWeight( thread, result, found ) )
        return GM_EXCEPTION;
    if ( found )
        thread->PushVector( result.pos.x, result.pos.y, 0.0f );
    return GM_OK;
}

// manager.SetWallCheckDistanceField( field )
int gmSetWallCheckDistanceField( gmThread* thread )
{
    SCRIPT_ARGS;
    AutoTargetManager* self = args.self<AutoTargetManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    MappedDistanceField* field = args.object<MappedDistanceField>( 0, "dfield", kFieldTypeName );
    if ( field == nullptr )
        return GM_EXCEPTION;
    // A null field has already been refused, so a script can replace the field this way but cannot
    // clear it.
    self->setWallCheckDistanceField( common::StrongHandle<MappedDistanceField>( field ) );
    return GM_OK;
}

// manager.DebugDraw()
int gmDebugDraw( gmThread* thread )
{
    SCRIPT_ARGS;
    const AutoTargetManager* self = args.self<AutoTargetManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->debugDraw();
    return GM_OK;
}

// Keeps every registered owner and key alive while the manager is.
bool TraceManager( gmMachine*, gmUserObject* object, gmGarbageCollector* collector, int, int& workDone )
{
    // All targets are marked in one call, whatever work budget the collector passes, and true
    // reports the object as finished. workDone grows by two per target and one for the manager:
    // three targets give 7, and an object whose m_user is null gives 1.
    if ( const auto* manager = static_cast<const AutoTargetManager*>( object->m_user ) )
        for ( const tidewell::AutoTargetManagerItem& item : manager->targets() )
        {
            collector->MarkObject( item.owner );
            collector->MarkObject( item.key );
            workDone += 2;
        }
    ++workDone;
    return true;
}

// [SECTION] Z functions

// Z.RaySearchDistanceField... ( field[, liquid], start, dir, step, maxLen ); search runs the
// march on the checked arguments.
template <class Search> int RaySearch( gmThread* thread, bool withLiquid, Search search )
{
    const ScriptArgs args( thread );
    const MappedDistanceField* field =
        args.object<MappedDistanceField>( 0, "dfield", "fluidtest::MappedDistanceField" );
    if ( field == nullptr )
        return GM_EXCEPTION;
    const TrivialFluidManager* liquid =
        withLiquid ? args.object<TrivialFluidManager>( 1, "liquid", "fluidtest::TrivialFluidManager" )
                   : nullptr;
    // A null liquid is normal for the plain search and an error only for the forms that ask for
    // one, hence the test of both.
    if ( withLiquid && liquid == nullptr )
        return GM_EXCEPTION;
    // The liquid takes one place in the argument list, so what follows moves up by one: start,
    // dir, step and maxLen are arguments 1 to 4 without a liquid and 2 to 5 with one.
    const int first = withLiquid ? 2 : 1;
    math::v2 start;
    math::v2 dir;
    float step = 0.0f;
    float maxLen = 0.0f;
    if ( !ReadV2( args, first, "start", start ) || !ReadV2( args, first + 1, "dir", dir ) ||
         !args.number( first + 2, "step_len", step ) || !args.number( first + 3, "max_len", maxLen ) )
        return GM_EXCEPTION;
    // A miss is a result, not an error: the script gets the integer 1 or 0, and reads the hit
    // itself through the LatestDfSearchResult functions.
    thread->PushInt( search( *field, liquid, start, dir, step, maxLen ) ? 1 : 0 );
    return GM_OK;
}

int gmfRaySearchDistanceField( gmThread* thread )
{
    // The liquid is null here, so the lambda leaves it unnamed. The hit goes to the one global
    // result that the three searches share, so a script has to read it before the next search.
    return RaySearch( thread, false,
                      []( const MappedDistanceField& field, const TrivialFluidManager*, math::v2 start,
                          math::v2 dir, float step, float maxLen )
                      {
                          return tidewell::RaySearchDistanceField( tidewell::s_df_search_result, field, start,
                                                                   dir, step, maxLen );
                      } );
}

int gmfRaySearchDistanceFieldIgnoreSoft( gmThread* thread )
{
    // Passing true makes RaySearch refuse a call without a liquid, which is why the lambda may
    // dereference the pointer.
    return RaySearch( thread, true,
                      []( const MappedDistanceField& field, const TrivialFluidManager* liquid, math::v2 start,
                          math::v2 dir, float step, float maxLen )
                      {
                          return tidewell::RaySearchDistanceFieldIgnoreSoft(
                              tidewell::s_df_search_result, field, *liquid, start, dir, step, maxLen );
                      } );
}

int gmfRaySearchDistanceFieldIgnoreIceSoft( gmThread* thread )
{
    return RaySearch( thread, true,
                      []( const MappedDistanceField& field, const TrivialFluidManager* liquid, math::v2 start,
                          math::v2 dir, float step, float maxLen )
                      {
                          return tidewell::RaySearchDistanceFieldIgnoreIceSoft(
                              tidewell::s_df_search_result, field, *liquid, start, dir, step, maxLen );
                      } );
}

template <math::v2 tidewell::DistanceFieldSearchResult::*Member>
int gmfLatestDfSearchResult( gmThread* thread )
{
    // Member is fixed at compile time, so one body serves pos, normal and edge. No argument is
    // read, and the value is whatever the global result holds at the call.
    const math::v2 value = tidewell::s_df_search_result.*Member;
    thread->PushVector( value.x, value.y, 0.0f );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<AutoTargetManager>::s_name = "AutoTargetManager";

template <>
gmFunctionEntry StrongWrapper<AutoTargetManager>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( AutoTargetManager ),
    { "Add", gmAdd, nullptr },
    { "Clear", gmClear, nullptr },
    { "RemoveByOwner", gmRemoveByOwner, nullptr },
    { "FindCapsulePos", gmFindCapsulePos, nullptr },
    { "FindClosestWeight", gmFindClosestWeight, nullptr },
    { "FindClosestWeightPos", gmFindClosestWeightPos, nullptr },
    { "SetWallCheckDistanceField", gmSetWallCheckDistanceField, nullptr },
    { "DebugDraw", gmDebugDraw, nullptr },
};
template <> int StrongWrapper<AutoTargetManager>::s_num_functions = int( std::size( s_type_functions ) );

namespace tidewell
{

void InitTargetSearch( gmMachine& machine )
{
    // The trace goes in with the type because the manager's owners and keys are plain pointers to
    // collected objects; without it the collector could free a table that is still registered as
    // an owner.
    StrongWrapper<AutoTargetManager>::Init( &machine, &TraceManager );
    static const gmFunctionEntry s_functions[] = {
        { "RaySearchDistanceField", gmfRaySearchDistanceField, nullptr },
        { "RaySearchDistanceFieldIgnoreSoft", gmfRaySearchDistanceFieldIgnoreSoft, nullptr },
        { "RaySearchDistanceFieldIgnoreIceSoft", gmfRaySearchDistanceFieldIgnoreIceSoft, nullptr },
        { "LatestDfSearchResultPos", gmfLatestDfSearchResult<&DistanceFieldSearchResult::pos>, nullptr },
        { "LatestDfSearchResultNormal", gmfLatestDfSearchResult<&DistanceFieldSearchResult::normal>,
          nullptr },
        { "LatestDfSearchResultEdge", gmfLatestDfSearchResult<&DistanceFieldSearchResult::edge>, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace tidewell
