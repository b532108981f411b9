/*
 * Registers the script type TrivialFluidManager: its name, the function that creates a manager,
 * and the table that maps script method names to native functions. A script call is looked up by
 * name in the table and lands in a function of the manager_script namespace, which checks its
 * arguments and calls the manager. HasVram is the check shared by the methods that need GPU data.
 * A new manager comes without that data, so a script calls InitVramStuff before it updates or
 * renders.
 */
#include "liquid/TrivialFluidManagerBinding.h"

#include "liquid/TrivialFluidManagerBindingMethods.h"
#include "script/support/ScriptCallError.h"

#include <iterator>

using fluidtest::TrivialFluidManager;
namespace methods = fluidtest::manager_script;

namespace fluidtest::manager_script
{

// Tells whether the manager has its GPU data and logs the reason when it has not. It raises
// nothing itself: on false the calling method still has to return GM_EXCEPTION, or the script
// would run on as if the call had worked.
bool HasVram( gmThread* thread, const TrivialFluidManager& manager )
{
    if ( manager.vram() != nullptr )
        return true;
    LogCallError( thread, "no GPU data: call InitVramStuff first" );
    return false;
}

} // namespace fluidtest::manager_script

template <> const char* StrongWrapper<TrivialFluidManager>::s_name = "TrivialFluidManager";

// Z.NewTrivialFluidManager()
template <> int StrongWrapper<TrivialFluidManager>::gmfNew( gmThread* thread )
{
    // The handle takes the new manager at once, so an owner exists before anything is pushed. When
    // this local handle goes out of scope, the wrapper pushed below is what keeps the manager
    // alive for the script.
    const common::StrongHandle<TrivialFluidManager> manager(
        new TrivialFluidManager( TrivialFluidManager::MAX_CAPACITY ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), manager ) );
    return GM_OK;
}

// Each row holds the name scripts use, the native function and a null third field. The names are
// the script interface, so renaming one breaks the scripts that call it, while a native function
// can be renamed freely. A new method needs its declaration in the methods header and a row here.
template <>
gmFunctionEntry StrongWrapper<TrivialFluidManager>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( TrivialFluidManager ),
    { "InitVramStuff", methods::InitVramStuff, nullptr },
    { "ReleaseVramStuff", methods::ReleaseVramStuff, nullptr },
    { "GetCombinedDistanceField", methods::GetCombinedDistanceField, nullptr },
    { "GetDistanceTexture", methods::GetDistanceTexture, nullptr },
    { "SetStaticWallTexture", methods::SetStaticWallTexture, nullptr },
    { "SetDynamicWallTexture", methods::SetDynamicWallTexture, nullptr },
    { "PickUserData", methods::PickUserData, nullptr },
    { "KillParticlesQuad", methods::KillParticlesQuad, nullptr },
    { "KillParticlesCircle", methods::KillParticlesCircle, nullptr },
    { "KillParticlesReset", methods::KillParticlesReset, nullptr },
    { "AddMagnet", methods::AddMagnet, nullptr },
    { "GetOffset", methods::GetOffset, nullptr },
    { "GetSize", methods::GetSize, nullptr },
    { "SetPaused", methods::SetPaused, nullptr },
    { "GetTypewiseParticleCount", methods::GetTypewiseParticleCount, nullptr },
    { "PickRock", methods::PickRock, nullptr },
    { "GetPickedRock", methods::GetPickedRock, nullptr },
    { "MakeRock", methods::MakeRock, nullptr },
    { "MakeEmptyBody", methods::MakeEmptyBody, nullptr },
    { "MakeBullet", methods::MakeBullet, nullptr },
    { "EnableBullet", methods::EnableBullet, nullptr },
    { "MakeParticleEmitter", methods::MakeParticleEmitter, nullptr },
    { "EnableParticleEmitter", methods::EnableParticleEmitter, nullptr },
    { "MakeParticleAbsorber", methods::MakeParticleAbsorber, nullptr },
    { "EnableParticleAbsorber", methods::EnableParticleAbsorber, nullptr },
    { "MakeParticleRegulator", methods::MakeParticleRegulator, nullptr },
    { "EnableParticleRegulator", methods::EnableParticleRegulator, nullptr },
    { "PutParticle", methods::PutParticle, nullptr },
    { "InitDistanceField", methods::InitDistanceField, nullptr },
    { "UpdateStaticWallTex", methods::UpdateStaticWallTex, nullptr },
    { "CountParticles", methods::CountParticles, nullptr },
    { "Capacity", methods::Capacity, nullptr },
    { "FinishJob", methods::FinishJob, nullptr },
    { "Update", methods::Update, nullptr },
    { "Render", methods::Render, nullptr },
    { "RenderGlow", methods::RenderGlow, nullptr },
    { "RenderBack", methods::RenderBack, nullptr },
    { "RenderRocks", methods::RenderRocks, nullptr },
    { "RenderVapor", methods::RenderVapor, nullptr },
    { "RenderHaze", methods::RenderHaze, nullptr },
    { "RenderDebug", methods::RenderDebug, nullptr },
    { "Clear", methods::Clear, nullptr },
    { "Save", methods::Save, nullptr },
    { "Load", methods::Load, nullptr },
    { "KillGroupedParticles", methods::KillGroupedParticles, nullptr },
    { "MoveGroupedParticles", methods::MoveGroupedParticles, nullptr },
    { "RotateGroupedParticles", methods::RotateGroupedParticles, nullptr },
    { "ChangeParticlesGroup", methods::ChangeParticlesGroup, nullptr },
    { "GetFluidDrawer", methods::GetFluidDrawer, nullptr },
    { "GetRockDrawer", methods::GetRockDrawer, nullptr },
    { "GetRockDecoDrawer", methods::GetRockDecoDrawer, nullptr },
    { "GetVaporDrawer", methods::GetVaporDrawer, nullptr },
    { "ParticleEventCapacity", methods::ParticleEventCapacity, nullptr },
    { "ParticleEventCount", methods::ParticleEventCount, nullptr },
    { "ParticleEventGet", methods::ParticleEventGet, nullptr },
    { "SetGlobalEffect", methods::SetGlobalEffect, nullptr },
    { "RotateGroupedParticles", methods::RotateGroupedParticles, nullptr },
    { "RegisterRB", methods::RegisterRB, nullptr },
    { "UnregisterRB", methods::UnregisterRB, nullptr },
    { "GetWaitingDistanceFieldUpdate", methods::GetWaitingDistanceFieldUpdate, nullptr },
};
// Counted from the table, so adding or removing a row needs no edit here. It has to stay below the
// table: the header declares the array without a size, and std::size needs the complete
// definition.
template <> int StrongWrapper<TrivialFluidManager>::s_num_functions = int( std::size( s_type_functions ) );
