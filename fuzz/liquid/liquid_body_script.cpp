// Script calls on body groups and liquid bodies, chosen by outside bytes (the call encoding is in
// support/ScriptCallFuzz.h). The bodies are real bodies of a small stepping liquid, made by
// Z.FuzzBody( kind, x, y ) and stepped by Z.FuzzStep(); arguments include destroy callbacks that
// change their own group. No call may crash or touch memory it does not own, no group may hold a
// freed member, and every particle of the liquid stays at a finite position. The callbacks raise
// no script error: an error in a destroy callback stops the program by design.

#include "graphics/null/NullDevice.h"
#include "liquid/LiquidCollisionPool.h"
#include "liquid/LiquidGrid.h"
#include "liquid/TrivialBullet.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/TrivialObjectBinding.h"
#include "liquid/TrivialParticleAbsorber.h"
#include "liquid/TrivialParticleEmitter.h"
#include "liquid/TrivialRigidBody.h"
#include "liquid/TrivialSimpleBodyGroupBinding.h"
#include "support/ScriptCallFuzz.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using common::StrongHandle;
using fluidtest::TrivialFluidManager;
using fluidtest::TrivialObject;
using fluidtest::TrivialSimpleBodyGroup;
using script_call_fuzz::Global;

namespace
{

constexpr int kCapacity = 96;
constexpr int kCells = 4; // per side, from (0, 0)

TrivialFluidManager& Liquid()
{
    // The liquid's GPU side is built once, on the null device: its render targets cost more
    // than a run of calls, and nothing an input does reaches them.
    static kel::NullDevice_c* const device = kel::NullDevice_c::Create();
    (void)device;
    static const StrongHandle<TrivialFluidManager> manager = []
    {
        const StrongHandle<TrivialFluidManager> made( new TrivialFluidManager( kCapacity ) );
        made->initVramStuff( kCells, kCells, fluidtest::LiquidGrid::CELL_SIZE, { 0.0f, 0.0f },
                             zon::DefaultVramManager::Get() );
        return made;
    }();
    return *manager;
}

// The liquid emptied for each input, with every material of a radius and no material limits.
void ResetLiquid()
{
    for ( int t = 0; t < fluidtest::TFP_TYPE_COUNT; ++t )
    {
        fluidtest::g_tfp_database[t].word[fluidtest::MaterialRecord::RADIUS].f = 4.0f;
        fluidtest::g_tfp_database[t].word[fluidtest::MaterialRecord::TYPEWISE_LIMIT].i = -1;
        fluidtest::g_tfp_database[t].word[fluidtest::MaterialRecord::INITIAL_TEMPERATURE].f = 30.0f;
    }
    Liquid().clear( 0 );
    Liquid().seedRandom( 1u );
}

// Z.FuzzBody( kind, x, y ): a bullet, emitter, absorber, regulator or empty rigid body of the
// liquid at (x, y) (ints, else 0), or null when the liquid has no room.
int gmfFuzzBody( gmThread* thread )
{
    const int kind = thread->ParamType( 0 ) == GM_INT ? thread->Param( 0 ).GetInt() : 0;
    const auto coordinate = [thread]( int index )
    { return thread->ParamType( index ) == GM_INT ? float( thread->Param( index ).GetInt() % 256 ) : 0.0f; };
    const math::v2 position{ coordinate( 1 ), coordinate( 2 ) };
    TrivialFluidManager& liquid = Liquid();
    const auto material = fluidtest::TrivialFluidParticleType( 11 + unsigned( kind ) % 6 );
    StrongHandle<TrivialObject> body;
    switch ( unsigned( kind ) % 5 )
    {
    case 0:
        body = liquid.makeBullet( position, material, kind );
        break;
    case 1:
        body = liquid.makeParticleEmitter( position, { 1.0f, 0.0f }, fluidtest::TFP_WATER );
        break;
    case 2:
        body = liquid.makeParticleAbsorber( position, fluidtest::TFP_WATER );
        break;
    case 3:
        body = liquid.makeParticleRegulator( position );
        break;
    default:
        body = liquid.makeEmptyBody( material );
        break;
    }
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), body ) );
    return GM_OK;
}

// Z.FuzzStep(): one step of the liquid.
int gmfFuzzStep( gmThread* )
{
    Liquid().step( 1.0f / 120.0f );
    return GM_OK;
}

void RegisterBindings( gmMachine& machine )
{
    fluidtest::s_globals.init();
    StrongWrapper<TrivialSimpleBodyGroup>::Init( &machine, &fluidtest::gmTraceSimpleBodyGroup );
    StrongWrapper<TrivialObject>::Init( &machine );
    const gmFunctionEntry functions[] = { { "FuzzBody", gmfFuzzBody, nullptr },
                                          { "FuzzStep", gmfFuzzStep, nullptr } };
    machine.RegisterLibrary( functions, 2, "Z", false );
}

const char* const kFunctions[] = { "NewTrivialSimpleBodyGroup", "FuzzBody", "FuzzStep" };

// The own methods of a bound type, as its method table lists them after the common four.
template <class T> std::vector<const char*> OwnMethods()
{
    std::vector<const char*> names;
    for ( int i = 4; i < StrongWrapper<T>::s_num_functions; ++i )
        names.push_back( StrongWrapper<T>::s_type_functions[i].m_name );
    return names;
}

const script_call_fuzz::ScriptType kTypes[] = {
    { "TrivialSimpleBodyGroup", "Z.NewTrivialSimpleBodyGroup()", OwnMethods<TrivialSimpleBodyGroup>() },
    { "TrivialObject", "Z.FuzzBody( 0, 10, 10 )", OwnMethods<TrivialObject>() },
};

// A destroy callback that acts on its receiver only when that is a live group.
std::string OnLiveGroup( const char* body )
{
    return std::string( "function( i ) { if ( typeName( this ) == \"TrivialSimpleBodyGroup\" ) {"
                        " if ( this.GetRefCount() > 0 ) { " ) +
           body + " } } }";
}

const char* const kCallbackBodies[] = {
    "this.Destroy();",
    "if ( this.CountBodies() > 0 ) { this.PopBody(); }",
    "if ( i < this.CountBodies() ) { this.DestroyBody( i ); }",
    "this.Update();",
    "this.Zero(); sysCollectGarbage( true );",
    "this.SetGmFuncDestroy( this, isNull ); this.Destroy();",
    "if ( i < this.CountBodies() ) { global v7 = this.GetBody( i ); }",
    "if ( i < this.CountBodies() ) { local b = this.GetBody( i ); if ( b ) { b.Destroy(); } }",
    "if ( i < this.CountBodies() ) { local b = this.GetBody( i ); if ( b ) { this.PushBody( b ); } }",
};

std::string Callback( int value )
{
    const int count = int( std::size( kCallbackBodies ) );
    if ( value < count )
        return OnLiveGroup( kCallbackBodies[value] );
    return value % 2 ? "isNull" : "function( i ) { global v6 = i; }";
}

// Numbers past the small ones: edges of the int range, huge, tiny and not-a-number floats.
const char* const kLargeNumbers[] = { "2147483647", "-2147483648", "1499",        "1500",       "1.0e38",
                                      "-1.0e38",    "1.0e-30",     "(1.0 / 0.0)", "(0.0 / 0.0)" };

// One argument: the byte's top three bits pick its type, the low five its value.
std::string Argument( uint8_t byte )
{
    const int value = byte & 31;
    switch ( byte >> 5 )
    {
    case 0:
        return value < 23 ? std::to_string( value - 4 ) : kLargeNumbers[value - 23];
    case 1:
        return std::to_string( value - 8 ) + ".5";
    case 2:
        return value & 1 ? "vector4( " + std::to_string( value * 8 ) + ", 0.5, 1, 0.5 )"
                         : "vector3( " + std::to_string( value - 16 ) + ", " + std::to_string( value % 5 ) +
                               ", 2 )";
    case 3:
        return Callback( value % 12 );
    case 4:
        return "Z.FuzzBody( " + std::to_string( value ) + ", " + std::to_string( value * 9 ) + ", " +
               std::to_string( value * 5 ) + " )";
    case 5:
        return value & 1 ? "\"text\"" : "table( a = 1 )";
    case 6:
        return Global( value );
    default:
        return "null";
    }
}

// Traps on a group holding a freed member (ASan sees the read) or a member of no liquid step.
void CheckGroup( const gmVariable& value )
{
    const auto* group = static_cast<const TrivialSimpleBodyGroup*>(
        value.GetUserSafe( StrongWrapper<TrivialSimpleBodyGroup>::s_type_id ) );
    if ( group == nullptr )
        return;
    for ( int i = 0; i < group->countBodies(); ++i )
    {
        const TrivialObject* body = group->record( i ).body.get();
        if ( body != nullptr && body->strong_count() < 1 )
            __builtin_trap();
    }
}

// Traps on a particle of the liquid at a position that is not finite.
void CheckLiquid()
{
    TrivialFluidManager& liquid = Liquid();
    for ( int i = 0; i < liquid.count(); ++i )
        if ( !std::isfinite( liquid.particle( i ).pos.x ) || !std::isfinite( liquid.particle( i ).pos.y ) )
            __builtin_trap();
}

void Check( const gmVariable& value )
{
    CheckGroup( value );
    CheckLiquid();
}

const script_call_fuzz::Target kTarget = { RegisterBindings, kFunctions, kTypes, 4, Argument, Check };

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    ResetLiquid();
    return script_call_fuzz::TestOneInput( kTarget, data, size );
}
