// The manager's particles, queued commands, the step and the save stream.

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManagerBindingMethods.h"
#include "script/support/BinaryStreamer.h"
#include "script/support/BinaryStreamerBinding.h"

namespace fluidtest::manager_script
{

namespace
{

// One step of the liquid per Update.
constexpr float STEP_SECONDS = 1.0f / 120.0f;
// The group of a kill request that names none.
constexpr int32_t ANY_GROUP = -1;

// The optional group of a kill request: argument 3 when exactly four are passed.
bool KillGroup( gmThread* thread, const ScriptArgs& args, int32_t& group )
{
    // The group is preset before the count test, so a call with three arguments succeeds with
    // ANY_GROUP. With four, the fourth must pass the integer check or the whole request fails.
    // With five or more, argument 3 isn't read.
    group = ANY_GROUP;
    return thread->GetNumParams() != 4 || args.integer( 3, "group", group );
}

// The particle PutParticle appends: at pos with displacement vel per step; speed, temperature
// and surface are the optional arguments 3 to 5.
TrivialFluidParticle NewParticle( gmThread* thread, const ScriptArgs& args, math::v2 pos, math::v2 vel,
                                  TrivialFluidParticleType type )
{
    // The type is used directly as the table index, so callers must have validated it; PutParticle
    // does so through MaterialArg.
    const MaterialRecord& material = g_tfp_database[type];
    TrivialFluidParticle particle( type, pos );
    // Velocity is held as the difference of two positions: pos.x 10 with vel.x 0.5 gives prevPos.x
    // 9.5, so pos minus prevPos is the displacement of one step.
    particle.prevPos = pos - vel;
    // Only a float argument sets the cap. An integer fails the type test and falls through to the
    // material's rule below, as a missing argument does.
    if ( args.given( 3 ) && thread->ParamType( 3 ) == GM_FLOAT )
        particle.speedCap = thread->Param( 3 ).GetFloat();
    else if ( material.maxVelocity() > 0.0f )
    {
        // The ratio is above 1 when the start speed exceeds the material's limit: length 3 against
        // a limit of 2 gives a cap of 1.5. The test above keeps a zero limit out of the division.
        const float excess = math::length( vel ) / material.maxVelocity();
        if ( excess > 1.0f )
            particle.speedCap = excess;
    }
    // Both temperatures start equal, so the particle begins without a pending change.
    particle.temperature = args.optFloat( 4, material.initialTemperature() );
    particle.nextTemperature = particle.temperature;
    // Only bit 0 of the argument counts and only for water: 1 and 3 set state bit 7, while 2
    // leaves it as it was.
    if ( type == TFP_WATER && ( args.optInteger( 5, 0 ) & 1 ) != 0 )
        particle.state |= 1u << 7;
    if ( type == TFP_LAVA || type == TFP_ICE || type == TFP_SOFT_WALL )
    {
        // Fixed materials start at rest: prevPos is put back on pos, which discards the
        // displacement from vel. This has to come after the assignment of prevPos above. A
        // speedCap derived from vel stays.
        particle.flags |= TrivialFluidParticle::FLAG_FIXED;
        particle.prevPos = pos;
    }
    // The low six bits are cleared before 60 is put in, since leftover bits 0 and 1 would turn 60
    // into as much as 63. The higher state bits are kept.
    if ( type == TFP_MAGMA )
        particle.state = ( particle.state & ~0x3fu ) | 60u;
    return particle;
}

} // namespace

// manager.KillParticlesQuad( min, max, types, group ): the kill request's index
int KillParticlesQuad( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 min;
    math::v2 max;
    int types = 0;
    int32_t group = ANY_GROUP;
    // The chain stops at the first failure, with self tested first, so nothing is queued unless
    // the whole argument list is valid.
    if ( self == nullptr || !args.point( 0, "min", min ) || !args.point( 1, "max", max ) ||
         !args.integer( 2, "types", types ) || !KillGroup( thread, args, group ) )
        return GM_EXCEPTION;
    // The pushed index is the value a script later hands to KillParticlesReset. The cast keeps the
    // bit pattern of types, so -1 arrives as 0xffffffff.
    thread->PushInt( self->cmdKillParticlesQuad( min, max, uint32_t( types ), group ) );
    return GM_OK;
}

// manager.KillParticlesCircle( centre, radius, types, group ): the kill request's index
int KillParticlesCircle( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 centre;
    float radius = 0.0f;
    int types = 0;
    int32_t group = ANY_GROUP;
    if ( self == nullptr || !args.point( 0, "centre", centre ) || !args.number( 1, "radius", radius ) ||
         !args.integer( 2, "types", types ) || !KillGroup( thread, args, group ) )
        return GM_EXCEPTION;
    // As with the quad, the group is ANY_GROUP unless exactly four arguments were passed.
    thread->PushInt( self->cmdKillParticlesCircle( centre, radius, uint32_t( types ), group ) );
    return GM_OK;
}

// manager.KillParticlesReset( index or null )
int KillParticlesReset( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Null is a successful no-op, so a script can pass a variable that never received a request
    // index. The test has to precede the integer check, which decides whether the call fails.
    if ( thread->ParamType( 0 ) == GM_NULL )
        return GM_OK;
    int index = 0;
    if ( !args.integer( 0, "index", index ) )
        return GM_EXCEPTION;
    self->killParticlesReset( index );
    return GM_OK;
}

// manager.KillGroupedParticles( group ): the kill request's index
int KillGroupedParticles( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int group = 0;
    if ( self == nullptr || !args.integer( 0, "group", group ) )
        return GM_EXCEPTION;
    // This request takes no types and no optional group; its index is returned in the same way as
    // those of the quad and circle requests.
    thread->PushInt( self->cmdKillGroupedParticles( group ) );
    return GM_OK;
}

// manager.MoveGroupedParticles( group, delta )
int MoveGroupedParticles( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int group = 0;
    math::v2 delta;
    if ( self == nullptr || !args.integer( 0, "group", group ) || !args.point( 1, "delta", delta ) )
        return GM_EXCEPTION;
    // No value is pushed, so GM_OK tells the script only that the arguments were valid, not
    // whether the group has particles.
    self->cmdMoveGroupedParticles( group, delta );
    return GM_OK;
}

// manager.RotateGroupedParticles( group, pivot, angle ): queued, changes no particle
int RotateGroupedParticles( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int group = 0;
    math::v2 pivot;
    float angle = 0.0f;
    if ( self == nullptr || !args.integer( 0, "group", group ) || !args.point( 1, "pivot", pivot ) ||
         !args.number( 2, "angle", angle ) )
        return GM_EXCEPTION;
    self->cmdRotateGroupedParticles( group, pivot, angle );
    return GM_OK;
}

// manager.ChangeParticlesGroup( from, to )
int ChangeParticlesGroup( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int from = 0;
    int to = 0;
    if ( self == nullptr || !args.integer( 0, "from", from ) || !args.integer( 1, "to", to ) )
        return GM_EXCEPTION;
    self->cmdRegroupParticles( from, to );
    return GM_OK;
}

// manager.SetPaused( paused )
int SetPaused( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int paused = 0;
    if ( self == nullptr || !args.integer( 0, "paused", paused ) )
        return GM_EXCEPTION;
    // Any non-zero integer pauses, negative ones included; 0 resumes.
    self->setPaused( paused != 0 );
    return GM_OK;
}

// manager.GetTypewiseParticleCount( type ): particles of the material at the end of the last step
int GetTypewiseParticleCount( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int type = 0;
    // The type subscripts a plain count array below, so it is checked against the number of slots
    // first.
    if ( self == nullptr || !args.index( 0, "type", TrivialFluidManager::TYPE_COUNT_SLOTS, type ) )
        return GM_EXCEPTION;
    thread->PushInt( self->typeCountPrev()[type] );
    return GM_OK;
}

// manager.PutParticle( pos, vel, type, speed, temperature, surface )
int PutParticle( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    math::v2 pos;
    math::v2 vel;
    TrivialFluidParticleType type = TFP_TYPE_0;
    // The material is checked along with both points before NewParticle runs, because that
    // function indexes the database with it.
    if ( self == nullptr || !args.point( 0, "pos", pos ) || !args.point( 1, "vel", vel ) ||
         !MaterialArg( args, 2, "type", type ) )
        return GM_EXCEPTION;
    // When the array is full the particle is dropped and the call still returns GM_OK. A script
    // that needs to know can compare CountParticles with Capacity beforehand.
    if ( self->count() < self->capacity() )
        self->addParticle( NewParticle( thread, args, pos, vel, type ) );
    return GM_OK;
}

// manager.CountParticles(): the array slots in use
int CountParticles( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->count() );
    return GM_OK;
}

// manager.Capacity()
int Capacity( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->capacity() );
    return GM_OK;
}

// manager.FinishJob(): waits for the pending pair test
int FinishJob( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Unlike Update, this needs no GPU data, so it can be called before InitVramStuff.
    self->waitHitTest();
    return GM_OK;
}

// manager.Update(): one step of 1/120 s
int Update( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    // The null test must stay in front, since HasVram receives the dereferenced manager.
    if ( self == nullptr || !HasVram( thread, *self ) )
        return GM_EXCEPTION;
    // The step length is fixed and takes no account of elapsed time, so the call rate sets the
    // speed of the liquid: 60 calls advance it by half a second.
    self->step( STEP_SECONDS );
    return GM_OK;
}

// manager.Clear( mode )
int Clear( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int mode = 0;
    if ( self == nullptr || !args.integer( 0, "mode", mode ) )
        return GM_EXCEPTION;
    self->clear( mode );
    return GM_OK;
}

// manager.Save( stream )
int Save( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    nimbus_misc::BinaryStreamer* stream =
        args.object<nimbus_misc::BinaryStreamer>( 0, "_File", "nimbus_misc::BinaryStreamer" );
    // A wrong stream argument ends the call here, before a handle is made from the pointer and
    // before anything is written.
    if ( stream == nullptr )
        return GM_EXCEPTION;
    self->save( common::StrongHandle<nimbus_misc::BinaryStreamer>( stream ) );
    return GM_OK;
}

// manager.Load( stream, version ): 1 when the stream was read, 0 when the liquid refused it and
// left the particles as they were
int Load( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    nimbus_misc::BinaryStreamer* stream =
        args.object<nimbus_misc::BinaryStreamer>( 0, "_File", "nimbus_misc::BinaryStreamer" );
    int version = 0;
    // Both arguments are checked before the global version is touched, so a call with bad
    // arguments leaves it unchanged.
    if ( stream == nullptr || !args.integer( 1, "version", version ) )
        return GM_EXCEPTION;
    // The version travels in a global instead of a parameter, so it must be set before load runs.
    // It keeps this value after the call, even when the load is refused.
    g_FluidFileVersion = version;
    // A refused stream isn't a script exception: the call returns GM_OK and the script has to test
    // the pushed 0.
    thread->PushInt( self->load( common::StrongHandle<nimbus_misc::BinaryStreamer>( stream ) ) ? 1 : 0 );
    return GM_OK;
}

} // namespace fluidtest::manager_script
