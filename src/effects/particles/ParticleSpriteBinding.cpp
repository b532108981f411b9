/*
 * Exposes ParticleSprite to scripts: a constructor, two methods for its system, and drawable
 * methods instantiated from shared templates. The functions written out here check their object or
 * arguments first and return GM_EXCEPTION at the first failure, before touching a sprite. The
 * function table ties script names to functions, and RegisterParticleSprite hands the type to the
 * machine through StrongWrapper's Init.
 */
#include "effects/particles/ParticleSpriteBinding.h"

#include "display/DrawableBinding.h"
#include "display/SpriteMngBinding.h"
#include "effects/particles/ParticleSystemBinding.h"

#include <iterator>

using windmere::particles::ParticleSprite;
using windmere::particles::ParticleSystem;

template <>
inline constexpr const char* lumo2d::kScriptClassName<ParticleSprite> = "windmere::particles::ParticleSprite";

namespace
{

namespace dm = lumo2d::drawable_methods;

constexpr const char* kSystemClassName = "windmere::particles::ParticleSystem";

// sprite.SetParticleSystem( system )
int gmSetParticleSystem( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSprite* self = lumo2d::ScriptSelf<ParticleSprite>( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ParticleSystem* system = args.object<ParticleSystem>( 0, "ptr", kSystemClassName );
    if ( system == nullptr )
        return GM_EXCEPTION;
    // The new handle gives the sprite its own share in the system, which then lives on even if the
    // script drops its reference.
    self->setParticleSystem( common::StrongHandle<ParticleSystem>( system ) );
    return GM_OK;
}

// sprite.ParticleSystem(): the system, or nothing once released
int gmParticleSystem( gmThread* thread )
{
    SCRIPT_ARGS;
    const ParticleSprite* self = lumo2d::ScriptSelf<ParticleSprite>( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Nothing is pushed for an empty handle, so the script receives null.
    if ( self->getParticleSystem() )
        thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->getParticleSystem() ) );
    return GM_OK;
}

// The tags Priority and Visible pick the property, and a setter and its getter must name the same
// one.
BOUND_METHOD( gmSetManager, dm::SetManager<ParticleSprite>( thread, args ) )
BOUND_METHOD( gmSetPriority, dm::Set<ParticleSprite, dm::Priority>( thread, args, "priority", "pointer" ) )
BOUND_METHOD( gmPriority, dm::Get<ParticleSprite, dm::Priority>( thread, args, "pointer" ) )
BOUND_METHOD( gmSetVisible, dm::Set<ParticleSprite, dm::Visible>( thread, args, "visible", "pointer" ) )
BOUND_METHOD( gmVisible, dm::Get<ParticleSprite, dm::Visible>( thread, args, "pointer" ) )
BOUND_METHOD( gmRelease, dm::Release<ParticleSprite>( thread, args ) )

} // namespace

template <> const char* StrongWrapper<ParticleSprite>::s_name = "ParticleSprite";

// Z.NewParticleSprite( system, mng )
template <> int StrongWrapper<ParticleSprite>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    // Both arguments are checked before anything is created. The system comes first, so when both
    // are wrong only its error is logged.
    ParticleSystem* system = args.object<ParticleSystem>( 0, "particle_system", kSystemClassName );
    if ( system == nullptr )
        return GM_EXCEPTION;
    lumo2d::SpriteMng* manager = args.object<lumo2d::SpriteMng>( 1, "mng", "lumo2d::SpriteMng" );
    if ( manager == nullptr )
        return GM_EXCEPTION;
    // The handle owns the sprite as soon as it is built and keeps it alive while the wrapper for
    // the script is made.
    const common::StrongHandle<ParticleSprite> sprite(
        new ParticleSprite( common::StrongHandle<ParticleSystem>( system ),
                            common::StrongHandle<lumo2d::SpriteMng>( manager ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), sprite ) );
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<ParticleSprite>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( ParticleSprite ),
    { "SetParticleSystem", gmSetParticleSystem, nullptr },
    { "ParticleSystem", gmParticleSystem, nullptr },
    { "SetManager", gmSetManager, nullptr },
    { "SetPriority", gmSetPriority, nullptr },
    { "Priority", gmPriority, nullptr },
    { "SetVisible", gmSetVisible, nullptr },
    { "Visible", gmVisible, nullptr },
    { "Release", gmRelease, nullptr },
};
// The header declares the table without a size, so std::size works only below the definition. A
// method added to the table is counted without further change.
template <> int StrongWrapper<ParticleSprite>::s_num_functions = int( std::size( s_type_functions ) );

namespace windmere::particles
{
void RegisterParticleSprite( gmMachine& machine )
{
    StrongWrapper<ParticleSprite>::Init( &machine );
}
} // namespace windmere::particles
