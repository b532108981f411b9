// The manager's events, magnets and global effect.

#include "liquid/TrivialFluidManagerBindingMethods.h"
#include "script/gmTableObject.h"
#include "script/support/CachedGlobalGmKeys.h"
#include "script/support/ScriptCallError.h"

namespace fluidtest::manager_script
{

namespace
{

cached_global_gm_keys::Key s_keyType( "type" );
cached_global_gm_keys::Key s_keyPos( "pos" );
cached_global_gm_keys::Key s_keyVel( "vel" );

} // namespace

// manager.AddMagnet( pos, radius, innerFraction, strength ): for the next step; a seventh
// between two steps is ignored
int AddMagnet( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    TFP_MagnetInfo magnet{};
    if ( self == nullptr || !args.point( 0, "pos", magnet.pos ) ||
         !args.number( 1, "radius", magnet.radius ) ||
         !args.number( 2, "innerFraction", magnet.innerFraction ) ||
         !args.number( 3, "strength", magnet.strength ) )
        return GM_EXCEPTION;
    self->addMagnet( magnet );
    return GM_OK;
}

// manager.ParticleEventCapacity()
int ParticleEventCapacity( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->publishedEvents().capacity() );
    return GM_OK;
}

// manager.ParticleEventCount(): the events published by the last step
int ParticleEventCount( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->publishedEvents().count() );
    return GM_OK;
}

// manager.ParticleEventGet( index, table ): the table (a new one when not passed) with the
// event's "type", "pos" and "vel"
int ParticleEventGet( gmThread* thread )
{
    SCRIPT_ARGS;
    const TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int index = 0;
    if ( self == nullptr || !args.index( 0, "index", self->publishedEvents().count(), index ) )
        return GM_EXCEPTION;
    gmTableObject* table = nullptr;
    if ( args.given( 1 ) )
    {
        table = thread->Param( 1 ).GetTableObjectSafe();
        if ( table == nullptr )
        {
            LogCallError( thread, "expecting param %d (%s) as table", 1, "table" );
            return GM_EXCEPTION;
        }
        thread->PushTable( table );
    }
    else
        table = thread->PushNewTable(); // on the stack, so the collector keeps it while it fills
    gmMachine* machine = thread->GetMachine();
    const TFP_EventInfo& event = self->publishedEvents()[index];
    table->Set( machine, s_keyType.getVariable( machine ), gmVariable( gmint( event.type ) ) );
    table->Set( machine, s_keyPos.getVariable( machine ), gmVariable( event.pos.x, event.pos.y, 0.0f ) );
    table->Set( machine, s_keyVel.getVariable( machine ), gmVariable( event.vel.x, event.vel.y, 0.0f ) );
    return GM_OK;
}

// manager.SetGlobalEffect( active, shape, area ): for the next step
int SetGlobalEffect( gmThread* thread )
{
    SCRIPT_ARGS;
    TrivialFluidManager* self = args.self<TrivialFluidManager>( kClassName );
    int active = 0;
    int shape = 0;
    math::v4 area;
    if ( self == nullptr || !args.integer( 0, "active", active ) || !args.integer( 1, "shape", shape ) ||
         !args.vector( 2, "area", area ) )
        return GM_EXCEPTION;
    TFP_GlobalEffect& effect = self->globalEffect();
    effect.active = active;
    effect.shape = shape;
    effect.area[0] = area.x;
    effect.area[1] = area.y;
    effect.area[2] = area.z;
    effect.area[3] = area.w;
    return GM_OK;
}

} // namespace fluidtest::manager_script
