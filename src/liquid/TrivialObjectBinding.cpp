/*
 * Exposes liquid bodies to scripts as the methods of the bound type TrivialObject. A method
 * fetches the body behind `this`, checks its arguments and then calls the body or pushes a result;
 * a failed check returns GM_EXCEPTION before the body is changed. The helper templates hold these
 * shared steps, and the table near the end ties script names to functions. Disable, Destroy,
 * Return and Melt only post a flag for the next step, whereas Enable and EnableEmptyBody call the
 * body at once.
 */
#include "liquid/TrivialObjectBinding.h"

#include "liquid/LiquidScriptArgs.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialRigidBody.h"
#include "script/support/ScriptArgs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

using fluidtest::TrivialFluidParticleType;
using fluidtest::TrivialObject;

namespace
{

// Passed along whenever a body is fetched from a script value, both for `this` and for the target
// of PushFluidToBody.
const char kClassName[] = "fluidtest::TrivialObject";

// May answer null; the callers test for it and return GM_EXCEPTION before they use the body.
TrivialObject* Self( const ScriptArgs& args )
{
    return args.self<TrivialObject>( kClassName );
}

// Reduces the bit to 0 or 1, so that scripts do not see its raw value: BODY_MELT would otherwise
// read as 256.
int HasFlag( const TrivialObject& body, uint32_t flag )
{
    return ( body.flags() & flag ) != 0 ? 1 : 0;
}

// The overloads of Push let Answer choose the script type from what read returns: an int32_t goes
// out as an int, a v2 as a vector.
void Push( gmThread* thread, int32_t value )
{
    thread->PushInt( value );
}

void Push( gmThread* thread, math::v2 value )
{
    // Script vectors take three components, so the third is filled with 0.
    thread->PushVector( value.x, value.y, 0.0f );
}

// Runs act( `this` ); the method answers nothing.
template <class Act> int Do( const ScriptArgs& args, Act act )
{
    TrivialObject* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    act( *self );
    return GM_OK;
}

// Answers read( `this` ): an int, or a vector (x, y, 0).
template <class Read> int Answer( gmThread* thread, const ScriptArgs& args, Read read )
{
    TrivialObject* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Push( thread, read( *self ) );
    return GM_OK;
}

// Checks `this`, then reads argument 0 (named name) with read, and runs act( body, value ).
template <class Value, class Act>
int WithArgument( const ScriptArgs& args, bool ( ScriptArgs::*read )( int, const char*, Value& ) const,
                  const char* name, Act act )
{
    TrivialObject* self = Self( args );
    // read is a member function of ScriptArgs such as point or integer, and Value follows from its
    // last parameter. The || stops at a null self, so the argument is read only once the body is
    // known.
    Value value{};
    if ( self == nullptr || !( args.*read )( 0, name, value ) )
        return GM_EXCEPTION;
    act( *self, value );
    return GM_OK;
}

// A body mask: the int's bits, material m at bit m - 1.
bool Mask( const ScriptArgs& args, int index, uint32_t& mask )
{
    int value = 0;
    if ( !args.integer( index, "mask", value ) )
        return false;
    // The cast keeps the bit pattern: -1 becomes 0xFFFFFFFF and names every material.
    // TrivialFluidRules strips the bits that name none.
    mask = uint32_t( value );
    return true;
}

// An int switch: not 0 is on.
bool Switch( const ScriptArgs& args, int index, const char* name, bool& on )
{
    int value = 0;
    if ( !args.integer( index, name, value ) )
        return false;
    // 2 and -1 switch on just as 1 does.
    on = value != 0;
    return true;
}

// Posts the request flag on `this`; the next step serves it.
int Request( const ScriptArgs& args, uint32_t flag )
{
    // setFlags only adds bits, so posting a request twice is the same as once, and different
    // requests can wait side by side.
    return Do( args, [flag]( TrivialObject& body ) { body.setFlags( flag ); } );
}

// ResetLife, ResetAttack and SetAbsorptionSpeed: the number "val" is checked before `this`.
template <class Set> int WithValue( const ScriptArgs& args, Set set )
{
    float value = 0.0f;
    // When both the number and `this` are bad, the number is the check that fails, the reverse of
    // WithArgument.
    if ( !args.number( 0, "val", value ) )
        return GM_EXCEPTION;
    TrivialObject* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    set( *self, value );
    return GM_OK;
}

int gmTrivialObjectIsValid( gmThread* thread )
{
    SCRIPT_ARGS;
    // Looks at BODY_ENABLED alone: a body with a destroy request pending still answers 1 for as
    // long as that bit is set.
    return Answer( thread, args,
                   []( const TrivialObject& body ) { return HasFlag( body, TrivialObject::BODY_ENABLED ); } );
}

int gmTrivialObjectEnable( gmThread* thread )
{
    SCRIPT_ARGS;
    return Do( args, []( TrivialObject& body ) { body.enable(); } );
}

int gmTrivialObjectDisable( gmThread* thread )
{
    SCRIPT_ARGS;
    // Posts the same flag as Destroy, so the two script names have the same effect.
    return Request( args, TrivialObject::BODY_DESTROY );
}

int gmTrivialObjectDestroy( gmThread* thread )
{
    SCRIPT_ARGS;
    return Request( args, TrivialObject::BODY_DESTROY );
}

int gmTrivialObjectEnableEmptyBody( gmThread* thread )
{
    SCRIPT_ARGS;
    // Calls the body during the script call, as Enable does; if pos cannot be read, the body is
    // not entered at all.
    return WithArgument( args, &ScriptArgs::point, "pos",
                         []( TrivialObject& body, math::v2 pos ) { body.enableEmptyBody( pos ); } );
}

int gmTrivialObjectReturn( gmThread* thread )
{
    SCRIPT_ARGS;
    return Request( args, TrivialObject::BODY_RETURN );
}

int gmTrivialObjectMelt( gmThread* thread )
{
    SCRIPT_ARGS;
    // Melt and Return use separate bits, so posting one does not withdraw the other.
    return Request( args, TrivialObject::BODY_MELT );
}

int gmTrivialObjectNeedReturn( gmThread* thread )
{
    SCRIPT_ARGS;
    // Reads the request flag itself, so it answers 1 from the call of Return until the flag is
    // cleared.
    return Answer( thread, args,
                   []( const TrivialObject& body ) { return HasFlag( body, TrivialObject::BODY_RETURN ); } );
}

int gmTrivialObjectNeedMelt( gmThread* thread )
{
    SCRIPT_ARGS;
    return Answer( thread, args,
                   []( const TrivialObject& body ) { return HasFlag( body, TrivialObject::BODY_MELT ); } );
}

int gmTrivialObjectSetDistMapCheck( gmThread* thread )
{
    SCRIPT_ARGS;
    return WithArgument( args, &ScriptArgs::integer, "on",
                         []( TrivialObject& body, int on )
                         {
                             // The flag means "no check", so the switch is inverted: on clears it
                             // and 0 sets it.
                             if ( on != 0 )
                                 body.clearFlags( TrivialObject::BODY_NO_DIST_MAP_CHECK );
                             else
                                 body.setFlags( TrivialObject::BODY_NO_DIST_MAP_CHECK );
                         } );
}

int gmTrivialObjectUniqueId( gmThread* thread )
{
    SCRIPT_ARGS;
    return Answer( thread, args, []( const TrivialObject& body ) { return body.uniqueId(); } );
}

int gmTrivialObjectReplace( gmThread* thread )
{
    SCRIPT_ARGS;
    // Only notes the wish; of two calls made before the step, the last pos wins.
    return WithArgument( args, &ScriptArgs::point, "pos",
                         []( TrivialObject& body, math::v2 pos ) { body.replace( pos ); } );
}

// A direction of no length (or of no finite length) has no angle: the call requests nothing.
int gmTrivialObjectReangle( gmThread* thread )
{
    SCRIPT_ARGS;
    return WithArgument( args, &ScriptArgs::point, "dir",
                         []( TrivialObject& body, math::v2 dir )
                         {
                             // Dividing by the length gives the unit vector reangle asks for: (3,
                             // 4) has length 5 and becomes (0.6, 0.8). hypot does not overflow
                             // midway when it squares large components, and a NaN length fails the
                             // first comparison, so nothing is requested for it.
                             const float length = std::hypot( dir.x, dir.y );
                             if ( length > 0.0f && std::isfinite( length ) )
                                 body.reangle( { dir.x / length, dir.y / length } );
                         } );
}

int gmTrivialObjectSetPivot( gmThread* thread )
{
    SCRIPT_ARGS;
    return WithArgument( args, &ScriptArgs::point, "pos",
                         []( TrivialObject& body, math::v2 pos ) { body.setPivot( pos ); } );
}

int gmTrivialObjectResetLife( gmThread* thread )
{
    SCRIPT_ARGS;
    return WithValue( args, []( TrivialObject& body, float value ) { body.resetLife( value ); } );
}

int gmTrivialObjectResetAttack( gmThread* thread )
{
    SCRIPT_ARGS;
    return WithValue( args, []( TrivialObject& body, float value ) { body.resetAttack( value ); } );
}

int gmTrivialObjectCountParticles( gmThread* thread )
{
    SCRIPT_ARGS;
    // The upper bound for the entry arguments of the particle queries: with 5 particles a script
    // loops over 0 to 4.
    return Answer( thread, args, []( const TrivialObject& body ) { return body.countParticles(); } );
}

int gmTrivialObjectGetParticleIndexDebug( gmThread* thread )
{
    SCRIPT_ARGS;
    // Without an argument the call asks for entry 0. The base class answers NO_PARTICLE, which is
    // 33333, so scripts must not look for -1 as the sign of no particle.
    const int entry = args.optInteger( 0, 0 );
    return Answer( thread, args,
                   [entry]( const TrivialObject& body ) { return body.particleIndexVirtual( entry ); } );
}

int gmTrivialObjectGetParticlePos( gmThread* thread )
{
    SCRIPT_ARGS;
    // The index falls back to 0 here, whereas GetParticleOffset and GetParticleBoundDir raise an
    // exception when theirs cannot be read.
    const int entry = args.optInteger( 0, 0 );
    return Answer( thread, args, [entry]( const TrivialObject& body ) { return body.particlePos( entry ); } );
}

int gmTrivialObjectGetParticleOffset( gmThread* thread )
{
    SCRIPT_ARGS;
    // WithArgument pushes nothing itself, so the lambda captures thread and pushes the answer.
    // This is how a checked argument and a result are combined.
    return WithArgument( args, &ScriptArgs::integer, "i",
                         [thread]( TrivialObject& body, int entry )
                         { Push( thread, body.particleOffset( entry ) ); } );
}

int gmTrivialObjectGetParticleBoundDir( gmThread* thread )
{
    SCRIPT_ARGS;
    return WithArgument( args, &ScriptArgs::integer, "i",
                         [thread]( TrivialObject& body, int entry )
                         { Push( thread, body.particleBoundDir( entry ) ); } );
}

int gmTrivialObjectGetCenterOfGravity( gmThread* thread )
{
    SCRIPT_ARGS;
    return Answer( thread, args, []( const TrivialObject& body ) { return body.centerOfGravity(); } );
}

int gmTrivialObjectCalcCenterOfGravity( gmThread* thread )
{
    SCRIPT_ARGS;
    // calcCenterOfGravity is not const, so the lambda takes a mutable body, unlike the one in
    // GetCenterOfGravity.
    return Answer( thread, args, []( TrivialObject& body ) { return body.calcCenterOfGravity(); } );
}

// The killer's origin goes with the rule (w 1) only when the call passes one.
int gmTrivialObjectKillFluid( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialObject* self = Self( args );
    uint32_t mask = 0;
    if ( self == nullptr || !Mask( args, 0, mask ) )
        return GM_EXCEPTION;
    // w 0 says that there is no origin; without it (0, 0) could not be told from a real position.
    math::v4 killer{ 0.0f, 0.0f, 0.0f, 0.0f };
    if ( args.given( 1 ) )
    {
        math::v2 origin;
        // An origin that is given but cannot be read fails the whole call, and no kill rule is
        // set.
        if ( !args.point( 1, "origin", origin ) )
            return GM_EXCEPTION;
        killer = { origin.x, origin.y, 0.0f, 1.0f };
    }
    self->killFluid( mask, killer );
    return GM_OK;
}

int gmTrivialObjectKillFluidCounter( gmThread* thread )
{
    SCRIPT_ARGS;
    // Where the body keeps its count in TrivialFluidRules, beginStep restarts it, so a script that
    // wants a total has to add the value up after each step.
    return Answer( thread, args, []( const TrivialObject& body ) { return body.killFluidCounter(); } );
}

int gmTrivialObjectConvertFluid( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialObject* self = Self( args );
    uint32_t mask = 0;
    TrivialFluidParticleType material = fluidtest::TFP_TYPE_0;
    bool fixed = false;
    // The checks run from left to right and stop at the first failure, so the body gets the rule
    // only when mask, type and fixed have all been read.
    if ( self == nullptr || !Mask( args, 0, mask ) || !fluidtest::MaterialArg( args, 1, "type", material ) ||
         !Switch( args, 2, "fixed", fixed ) )
        return GM_EXCEPTION;
    self->convertFluid( mask, material, fixed );
    return GM_OK;
}

// Only a rigid body takes pushed liquid; a target of another kind sets no rule.
int gmTrivialObjectPushFluidToBody( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialObject* self = Self( args );
    uint32_t mask = 0;
    if ( self == nullptr || !Mask( args, 0, mask ) )
        return GM_EXCEPTION;
    // A target that yields no body is an error. One that is a body but not a rigid one passes
    // quietly below, and a push rule set earlier stays in place.
    TrivialObject* target = args.object<TrivialObject>( 1, "body", kClassName );
    if ( target == nullptr )
        return GM_EXCEPTION;
    if ( auto* rigid = dynamic_cast<fluidtest::TrivialRigidBody*>( target ) )
        self->pushFluidToBody( mask, rigid );
    return GM_OK;
}

int gmTrivialObjectMoveFluid( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialObject* self = Self( args );
    uint32_t mask = 0;
    math::v2 velocity;
    // A v of (0, 0) is accepted: in TrivialFluidRules it takes the mask's materials out of the
    // move rule.
    if ( self == nullptr || !Mask( args, 0, mask ) || !args.point( 1, "v", velocity ) )
        return GM_EXCEPTION;
    self->moveFluid( mask, velocity );
    return GM_OK;
}

int gmTrivialObjectGetFluidVel( gmThread* thread )
{
    SCRIPT_ARGS;
    // TrivialFluidRules sums pos - prevPos, so the velocity it answers is a displacement per step
    // and not per second.
    return WithArgument( args, &ScriptArgs::integer, "mask",
                         [thread]( TrivialObject& body, int mask )
                         { Push( thread, body.getFluidVel( uint32_t( mask ) ) ); } );
}

int gmTrivialObjectGetNumFluidParticles( gmThread* thread )
{
    SCRIPT_ARGS;
    // One mask can ask for several materials: 3 sets bits 0 and 1 and so adds up water and magma.
    return WithArgument( args, &ScriptArgs::integer, "mask",
                         [thread]( TrivialObject& body, int mask )
                         { Push( thread, body.getNumFluidParticles( uint32_t( mask ) ) ); } );
}

// The next entry after i holding records; null when there is none. Every i below -1 asks for
// the first entry, as -1 does, so bodies never count up from far below their entries.
int gmTrivialObjectGetNextCollidedParticle( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialObject* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // A script walks the entries by passing each answer back in: it starts with -1, gets 4, say,
    // passes 4 and goes on until it gets null. max turns -50 into -1 and leaves 4 as it is.
    const int32_t entry = self->getNextCollidedParticle( std::max( args.optInteger( 0, -1 ), -1 ) );
    // Pushing nothing leaves the script with null, which keeps the end of the walk distinct from
    // entry 0.
    if ( entry != -1 )
        thread->PushInt( entry );
    return GM_OK;
}

int gmTrivialObjectGetFirstCollision( gmThread* thread )
{
    SCRIPT_ARGS;
    const int entry = args.optInteger( 0, 0 );
    // Places the body on the first record of the entry, which is why the body is not const here.
    // On 0 there is no record for the collision getters to describe.
    return Answer( thread, args,
                   [entry]( TrivialObject& body )
                   { return int32_t( body.firstCollision( entry ) ? 1 : 0 ); } );
}

int gmTrivialObjectGetNextCollision( gmThread* thread )
{
    SCRIPT_ARGS;
    // Moves on from the record that GetFirstCollision chose, so that call has to come first; a
    // script loops until this answers 0.
    return Answer( thread, args,
                   []( TrivialObject& body ) { return int32_t( body.nextCollision() ? 1 : 0 ); } );
}

int gmTrivialObjectGetCollisionType( gmThread* thread )
{
    SCRIPT_ARGS;
    // Takes no entry: like the other collision getters, it describes the record reached by the
    // last GetFirstCollision or GetNextCollision.
    return Answer( thread, args, []( const TrivialObject& body ) { return body.getCollisionType(); } );
}

int gmTrivialObjectGetCollisionUserData( gmThread* thread )
{
    SCRIPT_ARGS;
    return Answer( thread, args, []( const TrivialObject& body ) { return body.getCollisionUserData(); } );
}

int gmTrivialObjectGetCollisionImpulse( gmThread* thread )
{
    SCRIPT_ARGS;
    return Answer( thread, args, []( const TrivialObject& body ) { return body.getCollisionImpulse(); } );
}

int gmTrivialObjectGetCollisionPos( gmThread* thread )
{
    SCRIPT_ARGS;
    return Answer( thread, args, []( const TrivialObject& body ) { return body.getCollisionPos(); } );
}

int gmTrivialObjectSetInteractorState( gmThread* thread )
{
    SCRIPT_ARGS;
    // The int is handed on without a range check. Only 1 and 2 have an effect on touched
    // particles, so 0 switches the effect off.
    return WithArgument( args, &ScriptArgs::integer, "state",
                         []( TrivialObject& body, int state ) { body.setInteractorState( state ); } );
}

int gmTrivialObjectSetEmission( gmThread* thread )
{
    SCRIPT_ARGS;
    // setEmission is empty in the base class, so for a body whose class does not override it the
    // call succeeds and changes nothing.
    return WithArgument( args, &ScriptArgs::integer, "on",
                         []( TrivialObject& body, int on ) { body.setEmission( on != 0 ); } );
}

int gmTrivialObjectSetAbsorption( gmThread* thread )
{
    SCRIPT_ARGS;
    return WithArgument( args, &ScriptArgs::integer, "on",
                         []( TrivialObject& body, int on ) { body.setAbsorption( on != 0 ); } );
}

int gmTrivialObjectSetAbsorptionType( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialObject* self = Self( args );
    TrivialFluidParticleType material = fluidtest::TFP_TYPE_0;
    bool on = false;
    // Sets one material per call; a script that wants several absorbed calls this once for each.
    if ( self == nullptr || !fluidtest::MaterialArg( args, 0, "type", material ) ||
         !Switch( args, 1, "on", on ) )
        return GM_EXCEPTION;
    self->setAbsorptionType( material, on );
    return GM_OK;
}

int gmTrivialObjectSetAbsorptionSpeed( gmThread* thread )
{
    SCRIPT_ARGS;
    return WithValue( args, []( TrivialObject& body, float value ) { body.setAbsorptionSpeed( value ); } );
}

int gmTrivialObjectGetAbsorbedCount( gmThread* thread )
{
    SCRIPT_ARGS;
    // A body whose class does not count absorbed particles answers 0 from the base class.
    return Answer( thread, args, []( const TrivialObject& body ) { return body.getAbsorbedCount(); } );
}

} // namespace

template <> const char* StrongWrapper<TrivialObject>::s_name = "TrivialObject";

// Bodies come from the liquid manager and the body groups: the constructor makes nothing.
template <> int StrongWrapper<TrivialObject>::gmfNew( gmThread* )
{
    // GM_OK without a push: the script sees no error, but it gets no body either.
    return GM_OK;
}

// Scripts reach a function only through its row here, so a new gm function needs one as well. The
// shared rows come from the macro.
template <>
gmFunctionEntry StrongWrapper<TrivialObject>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( TrivialObject ),
    { "IsValid", &gmTrivialObjectIsValid, nullptr },
    { "Enable", &gmTrivialObjectEnable, nullptr },
    { "Disable", &gmTrivialObjectDisable, nullptr },
    { "Destroy", &gmTrivialObjectDestroy, nullptr },
    { "EnableEmptyBody", &gmTrivialObjectEnableEmptyBody, nullptr },
    { "Return", &gmTrivialObjectReturn, nullptr },
    { "Melt", &gmTrivialObjectMelt, nullptr },
    { "NeedReturn", &gmTrivialObjectNeedReturn, nullptr },
    { "NeedMelt", &gmTrivialObjectNeedMelt, nullptr },
    { "SetDistMapCheck", &gmTrivialObjectSetDistMapCheck, nullptr },
    { "UniqueId", &gmTrivialObjectUniqueId, nullptr },
    { "Replace", &gmTrivialObjectReplace, nullptr },
    { "Reangle", &gmTrivialObjectReangle, nullptr },
    { "SetPivot", &gmTrivialObjectSetPivot, nullptr },
    { "ResetLife", &gmTrivialObjectResetLife, nullptr },
    { "ResetAttack", &gmTrivialObjectResetAttack, nullptr },
    { "CountParticles", &gmTrivialObjectCountParticles, nullptr },
    { "GetParticleIndexDebug", &gmTrivialObjectGetParticleIndexDebug, nullptr },
    { "GetParticlePos", &gmTrivialObjectGetParticlePos, nullptr },
    { "GetParticleOffset", &gmTrivialObjectGetParticleOffset, nullptr },
    { "GetParticleBoundDir", &gmTrivialObjectGetParticleBoundDir, nullptr },
    { "GetCenterOfGravity", &gmTrivialObjectGetCenterOfGravity, nullptr },
    { "CalcCenterOfGravity", &gmTrivialObjectCalcCenterOfGravity, nullptr },
    { "KillFluid", &gmTrivialObjectKillFluid, nullptr },
    { "KillFluidCounter", &gmTrivialObjectKillFluidCounter, nullptr },
    { "ConvertFluid", &gmTrivialObjectConvertFluid, nullptr },
    { "PushFluidToBody", &gmTrivialObjectPushFluidToBody, nullptr },
    { "MoveFluid", &gmTrivialObjectMoveFluid, nullptr },
    { "GetFluidVel", &gmTrivialObjectGetFluidVel, nullptr },
    { "GetNumFluidParticles", &gmTrivialObjectGetNumFluidParticles, nullptr },
    { "GetNextCollidedParticle", &gmTrivialObjectGetNextCollidedParticle, nullptr },
    { "GetFirstCollision", &gmTrivialObjectGetFirstCollision, nullptr },
    { "GetNextCollision", &gmTrivialObjectGetNextCollision, nullptr },
    { "GetCollisionType", &gmTrivialObjectGetCollisionType, nullptr },
    { "GetCollisionUserData", &gmTrivialObjectGetCollisionUserData, nullptr },
    { "GetCollisionImpulse", &gmTrivialObjectGetCollisionImpulse, nullptr },
    { "GetCollisionPos", &gmTrivialObjectGetCollisionPos, nullptr },
    { "SetInteractorState", &gmTrivialObjectSetInteractorState, nullptr },
    { "SetEmission", &gmTrivialObjectSetEmission, nullptr },
    { "SetAbsorption", &gmTrivialObjectSetAbsorption, nullptr },
    { "SetAbsorptionType", &gmTrivialObjectSetAbsorptionType, nullptr },
    { "SetAbsorptionSpeed", &gmTrivialObjectSetAbsorptionSpeed, nullptr },
    { "GetAbsorbedCount", &gmTrivialObjectGetAbsorbedCount, nullptr },
};

// Taken from the array itself, so the count follows when rows are added. It has to stand after the
// table, whose initializer fixes the size.
template <> int StrongWrapper<TrivialObject>::s_num_functions = int( std::size( s_type_functions ) );

namespace fluidtest
{

int gmfResetUniqueIdCounter( gmThread* )
{
    // Existing bodies keep their ids, so bodies made after a reset, starting again at 0, can share
    // an id with older ones still alive.
    TrivialObject::s_next_unique_id = 0;
    return GM_OK;
}

int gmfDumpWeakHandledObjects( gmThread* )
{
    // Does no work and pushes no result; a script that calls it simply carries on.
    return GM_OK;
}

} // namespace fluidtest
