/*
 * Exposes the body group to scripts: each function checks `this` and its arguments, then calls one
 * method of the group. Methods of the same shape share a template that takes the method as a
 * template argument, and the table near the end pairs every instance with its script name. A
 * failed check returns GM_EXCEPTION before the group is touched. The constructor function is more
 * lenient and falls back to defaults, and the trace function keeps the script callback's objects
 * alive for the collector.
 */
#include "liquid/TrivialSimpleBodyGroupBinding.h"

#include "script/gmFunctionObject.h"
#include "script/support/ScriptArgs.h"

#include <cstdint>
#include <iterator>

using fluidtest::TrivialObject;
using fluidtest::TrivialSimpleBodyGroup;

namespace
{

const char kClassName[] = "fluidtest::TrivialSimpleBodyGroup";

int Fail( gmThread* thread, const char* message )
{
    // The message goes through %s, so a percent sign in it is printed as it stands.
    LogCallError( thread, "%s", message );
    return GM_EXCEPTION;
}

// The Push overloads let gmGet send back whatever type its getter returns. Script vectors have
// three components, so z is filled with 0.
void Push( gmThread* thread, math::v2 v )
{
    thread->PushVector( v.x, v.y, 0.0f );
}

void Push( gmThread* thread, int32_t value )
{
    thread->PushInt( value );
}

// Without its own overload a bool would be promoted to the integer one; here the 1 or 0 a script
// sees is spelled out.
void Push( gmThread* thread, bool value )
{
    thread->PushInt( value ? 1 : 0 );
}

// `this`, and argument 0 as the index of one of its records; null after logging.
TrivialSimpleBodyGroup* SelfAndIndex( const ScriptArgs& args, int& index )
{
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    // The group is tested first because the index range comes from its record count. With 4
    // records the count passed as the limit is 4, and an empty group has no index to accept.
    if ( self == nullptr || !args.index( 0, "index", self->countBodies(), index ) )
        return nullptr;
    return self;
}

// The methods without arguments or result.
template <void ( TrivialSimpleBodyGroup::*Act )()> int gmAct( gmThread* thread )
{
    // The method is a template argument, so each instance is a plain function with the signature
    // the table needs.
    SCRIPT_ARGS;
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*Act )();
    return GM_OK;
}

// group.GetPos(), group.CountBodies(), group.IsAutoDestroy()
template <auto Getter> int gmGet( gmThread* thread )
{
    // An auto parameter admits getters of different return types; the overloads of Push sort out
    // the result.
    SCRIPT_ARGS;
    const TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Push( thread, ( self->*Getter )() );
    return GM_OK;
}

// group.DestroyBody( index ), group.SetBodySkip( index )
template <void ( TrivialSimpleBodyGroup::*Act )( int32_t )> int gmActOnRecord( gmThread* thread )
{
    SCRIPT_ARGS;
    int index = 0;
    TrivialSimpleBodyGroup* self = SelfAndIndex( args, index );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*Act )( index );
    return GM_OK;
}

// group.SetVelocity( index, v ), group.AddVelocity( index, v )
template <void ( TrivialSimpleBodyGroup::*Set )( int32_t, math::v2 )>
int gmSetRecordVelocity( gmThread* thread )
{
    SCRIPT_ARGS;
    int index = 0;
    math::v2 velocity;
    TrivialSimpleBodyGroup* self = SelfAndIndex( args, index );
    // Both arguments are checked before the call, so a bad vector leaves the record's velocity
    // unchanged.
    if ( self == nullptr || !args.point( 1, "v", velocity ) )
        return GM_EXCEPTION;
    ( self->*Set )( index, velocity );
    return GM_OK;
}

// Named arrays are used because a string literal cannot be a template argument, while the address
// of a static array can.
constexpr char kPosition[] = "p";
constexpr char kRotation[] = "r";

// group.SetPos( p ), group.Replace( p ), group.Reangle( r )
template <void ( TrivialSimpleBodyGroup::*Set )( math::v2 ), const char* Name>
int gmSetPoint( gmThread* thread )
{
    // SetPos and Replace differ in effect. With group and target at (0, 0) and a member at (2, 0),
    // SetPos to (1, 0) shrinks the offset to (1, 0), and the next plain update brings the member
    // to (1, 0); Replace to (1, 0) keeps the offset and brings it to (3, 0).
    SCRIPT_ARGS;
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    math::v2 point;
    if ( self == nullptr || !args.point( 0, Name, point ) )
        return GM_EXCEPTION;
    ( self->*Set )( point );
    return GM_OK;
}

int gmPushBody( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    TrivialObject* body = args.object<TrivialObject>( 0, "body", "fluidtest::TrivialObject" );
    if ( body == nullptr )
        return GM_EXCEPTION;
    // The group takes a strong handle of its own, so the body outlives the script's reference to
    // it. Duplicates are not looked for: a body pushed twice has two records and gets a request
    // from each.
    self->pushBody( common::StrongHandle<TrivialObject>( body ) );
    return GM_OK;
}

int gmPopBody( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // popBody() passes over an empty group in silence; a script gets an exception instead.
    if ( self->countBodies() == 0 )
        return Fail( thread, "the group has no bodies" );
    self->popBody();
    return GM_OK;
}

int gmGetVelocity( gmThread* thread )
{
    SCRIPT_ARGS;
    int index = 0;
    const TrivialSimpleBodyGroup* self = SelfAndIndex( args, index );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The script receives the components by value, so changing them does not alter the record;
    // SetVelocity does.
    Push( thread, self->record( index ).velocity );
    return GM_OK;
}

// The member of a record as a TrivialObject object; null for an emptied record.
int gmGetBody( gmThread* thread )
{
    SCRIPT_ARGS;
    int index = 0;
    const TrivialSimpleBodyGroup* self = SelfAndIndex( args, index );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // An emptied record can still be asked for, because its index stays valid until the record
    // itself is removed.
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->record( index ).body ) );
    return GM_OK;
}

// group.KillFluid( types [, p] ): a kill about p when p is passed.
int gmKillFluid( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    int types = 0;
    if ( self == nullptr || !args.integer( 0, "types", types ) )
        return GM_EXCEPTION;
    math::v4 area{ 0.0f, 0.0f, 0.0f, 0.0f };
    // The number of arguments decides, not their value: once a second one is passed it has to pass
    // the point check. KillFluid( 5, p ) with p at (3, 4) gives mask 5, materials 1 and 3, and
    // area (3, 4, 0, 1).
    if ( thread->GetNumParams() >= 2 )
    {
        math::v2 position;
        if ( !args.point( 1, "p", position ) )
            return GM_EXCEPTION;
        area = { position.x, position.y, 0.0f, 1.0f };
    }
    self->killFluid( uint32_t( types ), area );
    return GM_OK;
}

// group.MoveFluidByVelocity( types, factor ): the factor is checked before `this`.
int gmMoveFluidByVelocity( gmThread* thread )
{
    SCRIPT_ARGS;
    float factor = 0.0f;
    if ( !args.number( 1, "_Value1", factor ) )
        return GM_EXCEPTION;
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    int types = 0;
    if ( self == nullptr || !args.integer( 0, "types", types ) )
        return GM_EXCEPTION;
    // The cast keeps the bit pattern, so -1 from a script becomes a mask with every bit set. Each
    // call adds one more move to the next update.
    self->moveFluidByVelocity( uint32_t( types ), factor );
    return GM_OK;
}

// group.GetNext...( [start [, types]] ): the index, or null when there is none.
template <TrivialSimpleBodyGroup::NextTest Test> int gmGetNext( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Without arguments the search starts at record 0. A script walks the group by passing back
    // the index it got last, until it gets null.
    const int start = args.optInteger( 0, -1 );
    // The valid test looks at no liquid, so a second argument is not even read for it. For the
    // others a missing mask becomes 0.
    const uint32_t types =
        Test == TrivialSimpleBodyGroup::NextTest::VALID ? 0u : uint32_t( args.optInteger( 1, 0 ) );
    const int32_t next = self->getNextBody( Test, start, types );
    // Index 0 is a real result, so a script has to compare with null and not merely test for a
    // nonzero value.
    if ( next != TrivialSimpleBodyGroup::NO_INDEX )
        thread->PushInt( next );
    return GM_OK;
}

int gmSetAutoOptionTimer( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    int period = 0;
    if ( self == nullptr || !args.integer( 0, "period", period ) )
        return GM_EXCEPTION;
    // The period is passed on without a range check, because 0 or below is how a script switches
    // the timer off.
    self->setAutoOptionTimer( period );
    return GM_OK;
}

// group.SetOptionAutoScale( val ): the number is checked before `this`.
int gmSetOptionAutoScale( gmThread* thread )
{
    SCRIPT_ARGS;
    float scale = 0.0f;
    if ( !args.number( 0, "val", scale ) )
        return GM_EXCEPTION;
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The factor is used only by timer events, so it has no effect until SetAutoOptionTimer has
    // set a period above 0.
    self->setOptionAutoScale( scale );
    return GM_OK;
}

// group.SetGmFuncDestroy( receiver, function )
int gmSetGmFuncDestroy( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialSimpleBodyGroup* self = args.self<TrivialSimpleBodyGroup>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    gmFunctionObject* function = thread->ParamFunction( 1 );
    // Refused here because the group itself accepts a null function and would then let members go
    // without any callback. The receiver may be any value and is not checked.
    if ( function == nullptr )
    {
        LogCallError( thread, "expecting param %d (%s) as function", 1, "function" );
        return GM_EXCEPTION;
    }
    self->setScriptDestroy( thread->GetMachine(), thread->Param( 0 ), function );
    return GM_OK;
}

} // namespace

bool fluidtest::gmTraceSimpleBodyGroup( gmMachine*, gmUserObject* object, gmGarbageCollector* collector, int,
                                        int& workDone )
{
    // The group holds the receiver and the function in C++ fields the collector cannot see by
    // itself; without these marks they could be freed while a later destroy still needs them.
    if ( const auto* group = static_cast<const TrivialSimpleBodyGroup*>( object->m_user ) )
        group->traceScriptObjects( collector, workDone );
    // One unit for the group object itself, on top of those counted for its callback objects.
    // There are at most two of these, so the work limit is ignored and the trace is finished in
    // one call.
    ++workDone;
    return true;
}

template <> const char* StrongWrapper<TrivialSimpleBodyGroup>::s_name = "TrivialSimpleBodyGroup";

// Z.NewTrivialSimpleBodyGroup( [reserve [, position]] )
template <> int StrongWrapper<TrivialSimpleBodyGroup>::gmfNew( gmThread* thread )
{
    // Anything but an integer counts as 0 rather than raising an exception. Negative or very large
    // values are left to the constructor, which clamps them.
    const int reserve = thread->ParamType( 0 ) == GM_INT ? thread->Param( 0 ).GetInt() : 0;
    const gmVariable& position = thread->Param( 1 );
    math::v2 start{ 0.0f, 0.0f };
    if ( position.m_type == GM_INT || position.m_type == GM_FLOAT )
    {
        const float v =
            position.m_type == GM_INT ? float( position.m_value.m_int ) : position.m_value.m_float;
        // A single number serves for both axes: 3 starts the group at (3, 3).
        start = { v, v };
    }
    else if ( position.m_type == GM_VEC3 )
    {
        // The z component is dropped, as the liquid is two-dimensional.
        start = { position.m_value.m_vec3[0], position.m_value.m_vec3[1] };
    }
    // The handle takes hold of the new group at once, so it is owned before the script wrapper is
    // made.
    const common::StrongHandle<TrivialSimpleBodyGroup> group( new TrivialSimpleBodyGroup( reserve, start ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), group ) );
    return GM_OK;
}

// Script names need not match the method names: SetPos leads to setGroupPos and SetBodySkip to
// setSkip. The point setters also carry the argument name used in their check.
template <>
gmFunctionEntry StrongWrapper<TrivialSimpleBodyGroup>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( TrivialSimpleBodyGroup ),
    { "Destroy", gmAct<&TrivialSimpleBodyGroup::destroy>, nullptr },
    { "DestroyBody", gmActOnRecord<&TrivialSimpleBodyGroup::destroyBody>, nullptr },
    { "PushBody", gmPushBody, nullptr },
    { "PopBody", gmPopBody, nullptr },
    { "GetPos", gmGet<&TrivialSimpleBodyGroup::groupPos>, nullptr },
    { "GetVelocity", gmGetVelocity, nullptr },
    { "CountBodies", gmGet<&TrivialSimpleBodyGroup::countBodies>, nullptr },
    { "IsAutoDestroy", gmGet<&TrivialSimpleBodyGroup::isAutoDestroy>, nullptr },
    { "GetBody", gmGetBody, nullptr },
    { "SetVelocity", gmSetRecordVelocity<&TrivialSimpleBodyGroup::setVelocity>, nullptr },
    { "AddVelocity", gmSetRecordVelocity<&TrivialSimpleBodyGroup::addVelocity>, nullptr },
    { "SetPos", gmSetPoint<&TrivialSimpleBodyGroup::setGroupPos, kPosition>, nullptr },
    { "Replace", gmSetPoint<&TrivialSimpleBodyGroup::replace, kPosition>, nullptr },
    { "Reangle", gmSetPoint<&TrivialSimpleBodyGroup::reangle, kRotation>, nullptr },
    { "Update", gmAct<&TrivialSimpleBodyGroup::update>, nullptr },
    { "SetBodySkip", gmActOnRecord<&TrivialSimpleBodyGroup::setSkip>, nullptr },
    { "KillFluid", gmKillFluid, nullptr },
    { "MoveFluidByVelocity", gmMoveFluidByVelocity, nullptr },
    { "GetNextCollidedBody", gmGetNext<TrivialSimpleBodyGroup::NextTest::COLLIDED>, nullptr },
    { "GetNextCollidedFluidBody", gmGetNext<TrivialSimpleBodyGroup::NextTest::COLLIDED_FLUID>, nullptr },
    { "GetNextValidBody", gmGetNext<TrivialSimpleBodyGroup::NextTest::VALID>, nullptr },
    { "SetAutoOptionTimer", gmSetAutoOptionTimer, nullptr },
    { "SetOptionAutoScale", gmSetOptionAutoScale, nullptr },
    { "SetOptionAutoDestroy", gmAct<&TrivialSimpleBodyGroup::setOptionAutoDestroy>, nullptr },
    { "SetGmFuncDestroy", gmSetGmFuncDestroy, nullptr },
};
// Derived from the array, so a new row needs no change here. It has to stand below the table,
// where the array's size is known.
template <> int StrongWrapper<TrivialSimpleBodyGroup>::s_num_functions = int( std::size( s_type_functions ) );
