// The manager's body construction: the Make methods return the new body (null when none is
// made), the Enable methods re-arm a body of their kind.

#include "liquid/TrivialBullet.h"
#include "liquid/TrivialFluidManagerBindingMethods.h"
#include "liquid/TrivialObjectBinding.h"
#include "liquid/TrivialParticleAbsorber.h"
#include "liquid/TrivialParticleEmitter.h"
#include "liquid/TrivialRigidBody.h"
#include "script/support/ScriptCallError.h"
#include "terrain/PolygonBinding.h"

namespace fluidtest::manager_script
{

namespace
{

// Hands the new body to the script as a body object, or null.
template <class Body> int PushBody( gmThread* thread, const common::StrongHandle<Body>& body )
{
    // Whatever its kind, the body is handed over as a TrivialObject, so scripts see one body type
    // and the Enable methods must find the real class again. The caller's handle holds the body
    // while the second handle is built from the raw pointer.
    thread->Push(
        gmVar_strongwrapper( thread->GetMachine(), common::StrongHandle<TrivialObject>( body.get() ) ) );
    return GM_OK;
}

// An Enable method: `this`, then argument 0 as a body of the kind Kind (className in the message
// otherwise); enable( args, manager, body ) reads the other arguments and re-arms the body, false
// after an argument error.
template <class Kind, class Enable> int EnableBody( gmThread* thread, const char* className, Enable enable )
{
    // The checks run in a fixed order: the manager, the body, the body's kind, then the remaining
    // arguments. The first failure ends the call, so at most one of these steps reports an error.
    const ScriptArgs args( thread );
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    TrivialObject* body = args.object<TrivialObject>( 0, "body", kBodyClassName );
    if ( body == nullptr )
        return GM_EXCEPTION;
    // The script type only proves that this is some TrivialObject; the cast finds out which kind.
    // An emitter passed to EnableBullet, for example, gets through the check above but gives null
    // here, and the message then names fluidtest::TrivialBullet as the expected class.
    Kind* kind = dynamic_cast<Kind*>( body );
    if ( kind == nullptr )
    {
        LogCallError( thread, "Expecting param %d (%s) as %s", 0, "body", className );
        return GM_EXCEPTION;
    }
    // Both references are valid here because the null checks above have passed. The callback has
    // to read all its arguments before it touches the body, so that false means the body was left
    // as it was.
    return enable( args, *self, *kind ) ? GM_OK : GM_EXCEPTION;
}

} // namespace

// manager.MakeRock( pos, polygon, type, edgeSpacing, fillSpacing, group, jitter )
int MakeRock( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 pos;
    if ( self == nullptr || !args.point( 0, "pos", pos ) )
        return GM_EXCEPTION;
    // Fetched only after `this` and pos have passed, so a bad position is reported before a bad
    // polygon.
    nimbus_misc::Polygon2d* polygon =
        args.object<nimbus_misc::Polygon2d>( 1, "_Polygon", "nimbus_misc::Polygon2d" );
    // Only a starting value: the material check below either fills it in or ends the call.
    TrivialFluidParticleType type = TFP_TYPE_0;
    float edgeSpacing = 0.0f;
    float fillSpacing = 0.0f;
    if ( polygon == nullptr || !MaterialArg( args, 2, "type", type ) ||
         !args.number( 3, "edgeSpacing", edgeSpacing ) || !args.number( 4, "fillSpacing", fillSpacing ) )
        return GM_EXCEPTION;
    // The polygon goes in as a strong handle, so it stays alive during the call whatever the
    // script does with its own reference. The last two arguments are optional: a call with five
    // arguments makes a rock with group 0 and jitter 0.
    return PushBody( thread, self->makeRock( pos, common::StrongHandle<nimbus_misc::Polygon2d>( polygon ),
                                             type, edgeSpacing, fillSpacing, args.optInteger( 5, 0 ),
                                             args.optFloat( 6, 0.0f ) ) );
}

// manager.MakeEmptyBody( type )
int MakeEmptyBody( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    TrivialFluidParticleType type = TFP_TYPE_0;
    if ( self == nullptr || !MaterialArg( args, 0, "type", type ) )
        return GM_EXCEPTION;
    // The material is the only input; unlike the other Make methods, this one takes no position.
    return PushBody( thread, self->makeEmptyBody( type ) );
}

// manager.MakeBullet( pos, type, group )
int MakeBullet( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 pos;
    TrivialFluidParticleType type = TFP_TYPE_0;
    if ( self == nullptr || !args.point( 0, "pos", pos ) || !MaterialArg( args, 1, "type", type ) )
        return GM_EXCEPTION;
    // The group may be left out and is then 0.
    return PushBody( thread, self->makeBullet( pos, type, args.optInteger( 2, 0 ) ) );
}

// manager.EnableBullet( body, pos, type, group )
int EnableBullet( gmThread* thread )
{
    // The helper has already checked `this` and argument 0, so the callback starts at argument 1.
    // Each index is one higher than in MakeBullet: pos 1, type 2, group 3.
    return EnableBody<TrivialBullet>(
        thread, "fluidtest::TrivialBullet",
        []( const ScriptArgs& args, TrivialFluidManager& manager, TrivialBullet& bullet )
        {
            math::v2 pos;
            TrivialFluidParticleType type = TFP_TYPE_0;
            if ( !args.point( 1, "pos", pos ) || !MaterialArg( args, 2, "type", type ) )
                return false;
            // A group that is left out is passed as 0, so the script must give the group again
            // each time if it wants another one.
            manager.enableBullet( bullet, pos, type, args.optInteger( 3, 0 ) );
            return true;
        } );
}

// manager.MakeParticleEmitter( pos, velocity, type )
int MakeParticleEmitter( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 pos;
    math::v2 velocity;
    TrivialFluidParticleType type = TFP_TYPE_0;
    // The tests stop at the first failure, so pos is reported before velocity and velocity before
    // type, and no emitter is made unless all three are good.
    if ( self == nullptr || !args.point( 0, "pos", pos ) || !args.point( 1, "velocity", velocity ) ||
         !MaterialArg( args, 2, "type", type ) )
        return GM_EXCEPTION;
    return PushBody( thread, self->makeParticleEmitter( pos, velocity, type ) );
}

// manager.EnableParticleEmitter( body, pos, velocity, type )
int EnableParticleEmitter( gmThread* thread )
{
    return EnableBody<TrivialParticleEmitter>(
        thread, "fluidtest::TrivialParticleEmitter",
        []( const ScriptArgs& args, TrivialFluidManager& manager, TrivialParticleEmitter& emitter )
        {
            math::v2 pos;
            math::v2 velocity;
            TrivialFluidParticleType type = TFP_TYPE_0;
            // These are the arguments of MakeParticleEmitter moved up by one, because the body
            // comes first. All three are required, so re-arming cannot keep an old velocity by
            // leaving it out.
            if ( !args.point( 1, "pos", pos ) || !args.point( 2, "velocity", velocity ) ||
                 !MaterialArg( args, 3, "type", type ) )
                return false;
            // Reached only with every argument read, which keeps the rule that a failed call
            // leaves the emitter unchanged.
            manager.enableParticleEmitter( emitter, pos, velocity, type );
            return true;
        } );
}

// manager.MakeParticleAbsorber( pos, type )
int MakeParticleAbsorber( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 pos;
    TrivialFluidParticleType type = TFP_TYPE_0;
    if ( self == nullptr || !args.point( 0, "pos", pos ) || !MaterialArg( args, 1, "type", type ) )
        return GM_EXCEPTION;
    // An absorber takes no group, so both arguments are required.
    return PushBody( thread, self->makeParticleAbsorber( pos, type ) );
}

// manager.EnableParticleAbsorber( body, pos, type )
int EnableParticleAbsorber( gmThread* thread )
{
    // The cast to TrivialParticleAbsorber in the helper turns away bodies of unrelated kinds, such
    // as a plain rock, before pos and type are read.
    return EnableBody<TrivialParticleAbsorber>(
        thread, "fluidtest::TrivialParticleAbsorber",
        []( const ScriptArgs& args, TrivialFluidManager& manager, TrivialParticleAbsorber& absorber )
        {
            math::v2 pos;
            TrivialFluidParticleType type = TFP_TYPE_0;
            if ( !args.point( 1, "pos", pos ) || !MaterialArg( args, 2, "type", type ) )
                return false;
            manager.enableParticleAbsorber( absorber, pos, type );
            return true;
        } );
}

// manager.MakeParticleRegulator( pos )
int MakeParticleRegulator( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 pos;
    if ( self == nullptr || !args.point( 0, "pos", pos ) )
        return GM_EXCEPTION;
    // A regulator is made from a position alone; no material is read from the script.
    return PushBody( thread, self->makeParticleRegulator( pos ) );
}

// manager.EnableParticleRegulator( body, pos )
int EnableParticleRegulator( gmThread* thread )
{
    // A regulator is re-armed as a TrivialBullet, so the kind test and its error message are the
    // same as in EnableBullet. What sets the two methods apart is the manager call at the end, not
    // the class of the body.
    return EnableBody<TrivialBullet>(
        thread, "fluidtest::TrivialBullet",
        []( const ScriptArgs& args, TrivialFluidManager& manager, TrivialBullet& regulator )
        {
            math::v2 pos;
            if ( !args.point( 1, "pos", pos ) )
                return false;
            manager.enableParticleRegulator( regulator, pos );
            return true;
        } );
}

} // namespace fluidtest::manager_script
