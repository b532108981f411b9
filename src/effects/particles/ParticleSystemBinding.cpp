/*
 * Puts particle systems within reach of scripts: it builds them, looks them up from script values
 * and ties method names to native functions. At start-up gm_init registers the type with its
 * method table; a script then calls gmfNew, which checks its arguments, builds a system and pushes
 * it in a strong wrapper. Later calls go through the table to functions in system_script, which
 * begin by turning `this` into a system with Self. Those that take a particle index pass it
 * through SetterParticle or GetterParticle, so that an index is checked before it reaches the
 * pool.
 */
#include "effects/particles/ParticleSystemBinding.h"

#include "effects/particles/ParticleSpriteBinding.h"
#include "effects/particles/ParticleSystemBindingMethods.h"
#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"

#include <iterator>

using windmere::particles::ParticleSystem;
namespace methods = windmere::particles::system_script;

namespace windmere::particles::system_script
{

// Callers test the result for null and return GM_EXCEPTION before they touch any argument or
// state.
ParticleSystem* Self( const ScriptArgs& args )
{
    return args.self<ParticleSystem>( kClassName );
}

// Setters accept a negative index so a script can create a particle and then adjust it without
// keeping its index. False means the argument was refused; true with a null record means there is
// nothing to set. SetParticle still reads the value in that second case, so a wrong value raises
// the exception even when no particle is changed.
bool SetterParticle( gmThread* thread, int index, ParticleSystem& system, Particle*& record )
{
    const gmVariable& argument = thread->Param( index );
    // Ints count as negative below 0, floats only from -1.0 down. A float such as -0.5 therefore
    // goes on to the range check instead of picking the last created particle.
    const bool negative = ( argument.IsInt() && argument.GetInt() < 0 ) ||
                          ( argument.IsFloat() && argument.GetFloat() <= -1.0f );
    if ( negative )
    {
        // The size of the negative number does not matter: with 12 as the last created index, both
        // -1 and -5 give particle 12. A negative last index means there is none, and it must not
        // be used to index the pool.
        const int last = system.lastCreatedIndex();
        record = last >= 0 ? &system.particle( last ) : nullptr;
        return true;
    }
    int slot = 0;
    // The upper bound follows this system's own capacity: with 64 particles the highest index
    // accepted is 63.
    if ( !script_args::Ranged( thread, index, "index", -1, system.capacity() - 1, slot ) )
        return false;
    record = &system.particle( slot );
    return true;
}

// Getters have no shorthand for the last created particle, since a negative index falls outside
// the range. When this returns true, record is set, which is why GetParticle uses it without a
// null test.
bool GetterParticle( gmThread* thread, int index, ParticleSystem& system, Particle*& record )
{
    int slot = 0;
    if ( !script_args::Ranged( thread, index, "index", 0, system.capacity() - 1, slot ) )
        return false;
    record = &system.particle( slot );
    return true;
}

} // namespace windmere::particles::system_script

namespace
{

// The manager argument 0 holds; the default manager for a zeroed one.
bool VramArg( const ScriptArgs& args, gmThread* thread, common::StrongHandle<zon::VramManager>& vram )
{
    // The user object itself is fetched, not just its pointer, because two cases must be told
    // apart: an argument of another type, and a wrapper of the right type whose pointer is null.
    const gmUserObject* object =
        thread->Param( 0 ).GetUserObjectSafe( StrongWrapper<zon::VramManager>::s_type_id );
    // With no user object of this type, args.object decides the result and vram stays as the
    // caller passed it.
    if ( object == nullptr )
        return args.object<zon::VramManager>( 0, "vram", "zon::VramManager" ) != nullptr;
    auto* held = static_cast<zon::VramManager*>( object->m_user );
    // A null pointer in a wrapper of the right type is accepted and stands for the default
    // manager, so the call goes on.
    vram = held != nullptr ? common::StrongHandle<zon::VramManager>( held ) : zon::DefaultVramManager::Get();
    return true;
}

// A texture argument that may be null.
bool OptionalTexture( const ScriptArgs& args, gmThread* thread, int index, const char* name,
                      common::StrongHandle<zon::Texture2DObject>& texture )
{
    // Null is a valid choice here: texture keeps the empty handle the caller passed in, and the
    // call succeeds.
    if ( thread->ParamType( index ) == GM_NULL )
        return true;
    zon::Texture2DObject* given = args.object<zon::Texture2DObject>( index, name, "zon::Texture2DObject" );
    texture = common::StrongHandle<zon::Texture2DObject>( given );
    // A non-null argument that did not yield a texture fails the call, so a wrong type is not
    // mistaken for "no texture".
    return given != nullptr;
}

// Z.StartParticleSystemSpu() and Z.WaitParticleSystemSpu(): nothing.
int gmfParticleSystemUpdate( gmThread* )
{
    return GM_OK;
}
int gmfParticleSystemFinished( gmThread* )
{
    return GM_OK;
}

// Both functions return GM_OK without pushing a value, so scripts can call these names and get
// null back.
const gmFunctionEntry kSpuFunctions[] = {
    { "StartParticleSystemSpu", gmfParticleSystemUpdate, nullptr },
    { "WaitParticleSystemSpu", gmfParticleSystemFinished, nullptr },
};

} // namespace

template <> const char* StrongWrapper<ParticleSystem>::s_name = "ParticleSystem";

// Z.NewParticleSystem( vram, name, capacity, unused, useTrees, texture, columns, rows )
template <> int StrongWrapper<ParticleSystem>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    namespace sa = windmere::particles::script_args;
    common::StrongHandle<zon::VramManager> vram;
    const char* name = nullptr;
    int capacity = 0;
    common::StrongHandle<zon::Texture2DObject> texture;
    int columns = 1;
    int rows = 1;
    // The checks run from left to right and stop at the first failure, before anything is built or
    // pushed. Capacity, columns and rows go through sa::Integer, which refuses null, so a script
    // must give columns and rows even when the texture is null; the initial 1s do not stand in for
    // them.
    if ( !VramArg( args, thread, vram ) || !args.string( 1, "name", name ) ||
         !sa::Integer( thread, 2, "capacity", capacity ) ||
         !OptionalTexture( args, thread, 5, "tex", texture ) ||
         !sa::Integer( thread, 6, "columns", columns ) || !sa::Integer( thread, 7, "rows", rows ) )
        return GM_EXCEPTION;
    // The new system goes straight into a strong handle, which holds it while the wrapper is made
    // and the remaining set-up runs. Argument 3 falls back to 0 when it is not given, and argument
    // 4 is read as a flag.
    const common::StrongHandle<ParticleSystem> system(
        new ParticleSystem( name, capacity, sa::OptNumber( thread, 3, 0.0f ), args.flag( 4 ), vram ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), system ) );
    system->init();
    // Slot 0 is set after init, and also when no texture was given; the handle is then empty.
    system->setTexture( 0, texture, columns, rows );
    return GM_OK;
}

// Scripts find methods by the strings in this table, so changing a string breaks the scripts that
// use it. A new method needs a declaration in the methods header and an entry here; the count
// below follows by itself.
template <>
gmFunctionEntry StrongWrapper<ParticleSystem>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( ParticleSystem ),
    { "Update", methods::Update, nullptr },
    { "UpdateWorstCase", methods::UpdateWorstCase, nullptr },
    { "Clear", methods::Clear, nullptr },
    { "Draw", methods::Draw, nullptr },
    { "DrawGlow", methods::DrawGlow, nullptr },
    { "DrawNotifyDone", methods::DrawNotifyDone, nullptr },
    { "GetNumParticles", methods::GetNumParticles, nullptr },
    { "GetLastCreatedIndex", methods::GetLastCreatedIndex, nullptr },
    { "HasParticleDiedFromAge", methods::HasParticleDiedFromAge, nullptr },
    { "GetUsedParticleIndices", methods::GetUsedParticleIndices, nullptr },
    { "SetGlobalColor", methods::SetGlobalColor, nullptr },
    { "GetParticleSize", methods::GetParticleSize, nullptr },
    { "SetParticleSize", methods::SetParticleSize, nullptr },
    { "SetEdgeAAScale", methods::SetEdgeAAScale, nullptr },
    { "SetGroupAcc", methods::SetGroupAcc, nullptr },
    { "SetGroupFriction", methods::SetGroupFriction, nullptr },
    { "SetGroupScale", methods::SetGroupScale, nullptr },
    { "SetupTransform", methods::SetupTransform, nullptr },
    { "SetTexture", methods::SetTexture, nullptr },
    { "SetTexturesFromSpriteInfo", methods::SetTexturesFromSpriteInfo, nullptr },
    { "SetVertProgram", methods::SetVertProgram, nullptr },
    { "SetFragProgram", methods::SetFragProgram, nullptr },
    { "GetVertProgram", methods::GetVertProgram, nullptr },
    { "GetFragProgram", methods::GetFragProgram, nullptr },
    { "SetQueryPrefetchMode", methods::SetQueryPrefetchMode, nullptr },
    { "TestQueryPrefetch", methods::TestQueryPrefetch, nullptr },
    { "PrintStats", methods::PrintStats, nullptr },
    { "RegisterSpu", methods::RegisterSpu, nullptr },
    { "DumpAll", methods::DumpAll, nullptr },
    { "DumpClosests", methods::DumpClosests, nullptr },
    { "CreateParticle", methods::CreateParticle, nullptr },
    { "SetParticlePosition", methods::SetParticlePosition, nullptr },
    { "SetParticleVelocity", methods::SetParticleVelocity, nullptr },
    { "SetParticleScale", methods::SetParticleScale, nullptr },
    { "SetParticleAngularVelocity", methods::SetParticleAngularVelocity, nullptr },
    { "SetParticleAgingSpeed", methods::SetParticleAgingSpeed, nullptr },
    { "SetParticleMagnet", methods::SetParticleMagnet, nullptr },
    { "SetParticleTransform", methods::SetParticleTransform, nullptr },
    { "SetParticleGroup", methods::SetParticleGroup, nullptr },
    { "SetParticleUnmovable", methods::SetParticleUnmovable, nullptr },
    { "SetParticleCollision", methods::SetParticleCollision, nullptr },
    { "SetParticleAnimFrame", methods::SetParticleAnimFrame, nullptr },
    { "GetParticlePosition", methods::GetParticlePosition, nullptr },
    { "GetParticleVelocity", methods::GetParticleVelocity, nullptr },
    { "GetParticleAngularVelocity", methods::GetParticleAngularVelocity, nullptr },
    { "GetParticleAge", methods::GetParticleAge, nullptr },
    { "GetParticleGroup", methods::GetParticleGroup, nullptr },
    { "IsParticleAlive", methods::IsParticleAlive, nullptr },
    { "CollisionCheckBox", methods::CollisionCheckBox, nullptr },
    { "CollisionCheck", methods::CollisionCheck, nullptr },
    { "CollisionCheckScaled", methods::CollisionCheckScaled, nullptr },
    { "CollisionCheckSeg", methods::CollisionCheckSeg, nullptr },
    { "CollisionCheckSegScaled", methods::CollisionCheckSegScaled, nullptr },
    { "GetNumCollidedParticles", methods::GetNumCollidedParticles, nullptr },
    { "GetCollidedParticle", methods::GetCollidedParticle, nullptr },
    { "SetupCollidedParticle", methods::SetupCollidedParticle, nullptr },
    { "SetupInMagneteParticle", methods::SetupInMagneteParticle, nullptr },
    { "SetupMagnet", methods::SetupMagnet, nullptr },
    { "SetMagnetForce", methods::SetMagnetForce, nullptr },
    { "AddAnimation", methods::AddAnimation, nullptr },
    { "UpdateAnimation", methods::UpdateAnimation, nullptr },
    { "ClearAnimations", methods::ClearAnimations, nullptr },
    { "SetAnimColorAll", methods::SetAnimColorAll, nullptr },
    { "SetAnimColor", methods::SetAnimColor, nullptr },
};
// This has to stay below the table: the header declares the array without a size, and std::size
// needs the complete type that the definition gives it.
template <> int StrongWrapper<ParticleSystem>::s_num_functions = int( std::size( s_type_functions ) );

namespace windmere::particles
{

void gm_init( gmMachine* machine )
{
    StrongWrapper<ParticleSystem>::Init( machine );
    // Passing false adds the functions to an existing Z table instead of replacing it, which keeps
    // what is already registered there.
    machine->RegisterLibrary( kSpuFunctions, int( std::size( kSpuFunctions ) ), "Z", false );
    RegisterParticleSprite( *machine );
}

// The result is a raw pointer that takes no strong handle, so a caller that keeps it beyond the
// script value's life must hold its own. Callers also have to test it for null.
ParticleSystem* ScriptParticleSystem( const gmVariable& value )
{
    return static_cast<ParticleSystem*>( value.GetUserSafe( StrongWrapper<ParticleSystem>::s_type_id ) );
}

} // namespace windmere::particles
