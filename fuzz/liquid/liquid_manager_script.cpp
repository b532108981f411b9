// Script calls on the liquid manager's type, chosen by outside bytes (the call encoding is in
// support/ScriptCallFuzz.h): every method with arguments of any type, on a manager with or
// without its grid, on zeroed managers and on values of other types, with real steps in between.
// Managers are small, and an input makes at most one.
// No call may crash or touch memory it does not own, and a manager's particle counts stay within
// its capacity.

#include "graphics/null/NullDevice.h"
#include "liquid/FluidTest.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManagerBinding.h"
#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "script/support/BinaryStreamerBinding.h"
#include "support/ScriptCallFuzz.h"
#include "terrain/PolygonBinding.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

using fluidtest::TrivialFluidManager;
using script_call_fuzz::Global;

namespace
{

const char* const kFunctions[] = {
    "NewTrivialFluidManager", "NewVramManager",       "NewBinaryStreamerMemory", "NewPolygon2dDummy",
    "SetTFPDatabaseParam",    "SetTFPDatabaseMatrix", "SetTFPMiscParam",         "Keep",
};

// clang-format off
const script_call_fuzz::ScriptType kTypes[] = {
    { "TrivialFluidManager", "Z.NewTrivialFluidManager()",
      { "InitVramStuff", "ReleaseVramStuff", "GetCombinedDistanceField", "GetDistanceTexture",
        "SetStaticWallTexture", "SetDynamicWallTexture", "PickUserData", "KillParticlesQuad",
        "KillParticlesCircle", "KillParticlesReset", "AddMagnet", "GetOffset", "GetSize", "SetPaused",
        "GetTypewiseParticleCount", "PickRock", "GetPickedRock", "MakeRock", "MakeEmptyBody", "MakeBullet",
        "EnableBullet", "MakeParticleEmitter", "EnableParticleEmitter", "MakeParticleAbsorber",
        "EnableParticleAbsorber", "MakeParticleRegulator", "EnableParticleRegulator", "PutParticle", "InitDistanceField",
        "UpdateStaticWallTex", "CountParticles", "Capacity", "FinishJob", "Update", "Render", "RenderGlow",
        "RenderBack", "RenderRocks", "RenderVapor", "RenderHaze", "RenderDebug", "Clear", "Save", "Load",
        "KillGroupedParticles", "MoveGroupedParticles", "RotateGroupedParticles", "ChangeParticlesGroup",
        "GetFluidDrawer", "GetRockDrawer", "GetRockDecoDrawer", "GetVaporDrawer", "ParticleEventCapacity",
        "ParticleEventCount", "ParticleEventGet", "SetGlobalEffect", "RegisterRB", "UnregisterRB",
        "GetWaitingDistanceFieldUpdate", "Update", "Update", "PutParticle", "PutParticle" } },
    { "BinaryStreamer", "Z.NewBinaryStreamerMemory()",
      { "OpenMemory", "PushInt", "PushFloat", "PushChar", "PushString" } },
};
// clang-format on

// Material-table keys and stream texts.
const char* const kStrings[] = {
    "_radius",
    "_gravity",
    "_max_velocity",
    "_typewise_limit",
    "_mass_factor",
    "_heat_factor",
    "_report_flags",
    "_life_decr",
    "_water_vaporize_temp",
    "TrivialFluidManager",
    "ParticleList",
    "RigidBodyList",
    "",
    "x",
};

// Ints past the small ones: materials and indices at their edges and the int range.
const char* const kLargeInts[] = { "22", "23", "31", "32", "1023", "32767", "2147483647", "-2147483648" };

// Points and sizes: a few grids of 1 to 10 cells a side and points in and around them.
const char* const kVectors[] = {
    "vector3( 0, 0, 0 )",    "vector3( 100, 100, 0 )",  "vector3( 224, 224, 0 )", "vector3( 560, 300, 0 )",
    "vector3( 20, 20, 0 )",  "vector3( -30, 500, 0 )",  "vector3( 3, -2, 0 )",    "vector4( 50, 60, 10, 80 )",
    "vector4( 1, 1, 1, 1 )", "vector3( 1e30, 5, 0 )",   "vector3( 7169, 10, 0 )", "vector4( -1, -1, 0, 0 )",
    "vector3( 112, 40, 0 )", "vector3( 0.5, 0.25, 0 )", "vector3( 8, 0, 0 )",     "vector3( 0, -8, 0 )",
};

// A table, or a body made by the manager in global v<value / 8>: the way bodies reach the
// globals (through Z.Keep) and the arguments of the Enable methods and RegisterRB.
std::string Body( int value )
{
    const std::string manager = Global( value >> 3 );
    switch ( value % 8 )
    {
    case 0:
        return "table()";
    case 1:
        return "table( 1, 2 )";
    case 2:
        return manager + ".MakeBullet( vector3( 20, 20, 0 ), 1 )";
    case 3:
        return manager + ".MakeParticleEmitter( vector3( 30, 30, 0 ), vector3( 1, 0, 0 ), 1 )";
    case 4:
        return manager + ".MakeParticleAbsorber( vector3( 40, 20, 0 ), 1 )";
    case 5:
        return manager + ".MakeParticleRegulator( vector3( 20, 40, 0 ) )";
    case 6:
        return manager + ".MakeRock( vector3( 50, 50, 0 ), Z.NewPolygon2dDummy( vector3( 0, 0, 0 ), "
                         "30, 1 ), 17, 4.0, 4.0 )";
    default:
        return manager + ".MakeEmptyBody( 17 )";
    }
}

// Managers an input may make, each with room for kCapacity particles: making one costs the
// memory of its capacity and of its body pairs, so that managers of the full capacity, made
// freely, would leave the fuzzer a few inputs a second.
constexpr int kCapacity = 512;
constexpr int kManagersPerInput = 1;
int g_managersMade = 0; // by this input

// Z.NewTrivialFluidManager(): a manager of kCapacity, or null once the input has made its share.
int NewSmallManager( gmThread* thread )
{
    if ( g_managersMade >= kManagersPerInput )
    {
        thread->PushNull();
        return GM_OK;
    }
    ++g_managersMade;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), common::StrongHandle<TrivialFluidManager>(
                                                                 new TrivialFluidManager( kCapacity ) ) ) );
    return GM_OK;
}

// Z.Keep( value ): value, so that a call can put what an expression made into a global.
int Keep( gmThread* thread )
{
    thread->Push( thread->Param( 0 ) );
    return GM_OK;
}

// One argument: the byte's top three bits pick its type, the low five its value. Managers come
// from the globals only.
std::string Argument( uint8_t byte )
{
    const int value = byte & 31;
    switch ( byte >> 5 )
    {
    case 0:
        return value < 24 ? std::to_string( value - 4 ) : kLargeInts[value - 24];
    case 1:
        return value < 28 ? std::to_string( value - 8 ) + ".5" : value & 1 ? "1e30" : "-1e30";
    case 2:
        return std::string( "\"" ) + kStrings[value % std::size( kStrings )] + "\"";
    case 3:
        return kVectors[value % std::size( kVectors )];
    case 4:
        return Body( value );
    case 5:
        switch ( value % 4 )
        {
        case 0:
            return "Z.NewVramManager()";
        case 1:
            return "Z.NewBinaryStreamerMemory()";
        case 2:
            return "Z.NewTexture( Z.NewVramManager(), \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 )";
        default:
            return "Z.NewPolygon2dDummy( vector3( 20, 20, 0 ), 30, 1 )";
        }
    case 6:
        return Global( value );
    default:
        return "null";
    }
}

void RegisterBindings( gmMachine& machine )
{
    gm_vram_manager_init( machine );
    lumo2d::gm_texture_init( machine );
    gm_binary_stream_init( machine );
    gm_polygon_init( machine );
    fluidtest::InitFluidTest( machine );
    static const gmFunctionEntry functions[] = { { "Keep", Keep, nullptr },
                                                 { "NewTrivialFluidManager", NewSmallManager, nullptr } };
    machine.RegisterLibrary( functions, 2, "Z", false );
}

// Traps when a global holds a manager whose counts have left their bounds.
void CheckManager( const gmVariable& value )
{
    const auto* manager = static_cast<const TrivialFluidManager*>(
        value.GetUserSafe( StrongWrapper<TrivialFluidManager>::s_type_id ) );
    if ( manager != nullptr &&
         ( manager->count() < 0 || manager->count() > manager->capacity() ||
           manager->liveCount() > manager->count() ||
           manager->publishedEvents().count() > manager->publishedEvents().capacity() ) )
        __builtin_trap();
}

const script_call_fuzz::Target kTarget = { RegisterBindings, kFunctions, kTypes, 7, Argument, CheckManager };

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    // The liquid's GPU side is built on the null device.
    static kel::NullDevice_c* const device = kel::NullDevice_c::Create();
    (void)device;
    // Every input starts from the same material table and stream version.
    std::memset( fluidtest::g_tfp_database, 0, sizeof( fluidtest::g_tfp_database ) );
    std::memset( fluidtest::g_tfp_misc_param, 0, sizeof( fluidtest::g_tfp_misc_param ) );
    fluidtest::g_FluidFileVersion = 0;
    g_managersMade = 0;
    return script_call_fuzz::TestOneInput( kTarget, data, size );
}
