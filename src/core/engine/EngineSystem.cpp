/*
 * Each call looks up the live engine again, so registering or unregistering does nothing when
 * there is none.
 */
#include "core/engine/EngineSystem.h"

#include "core/engine/Engine.h"

namespace kel
{

void EngineSystem_c::RegisterSystem( bool perFrame )
{
    if ( Engine_c* engine = Engine_c::Get() )
        engine->RegisterSystem( this, perFrame );
}

void EngineSystem_c::UnregisterSystem()
{
    if ( Engine_c* engine = Engine_c::Get() )
        engine->UnregisterSystem( this );
}

} // namespace kel
