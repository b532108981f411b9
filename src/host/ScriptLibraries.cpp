/*
 * Extends one script machine with the engine's own functions, types and constants by calling each
 * subsystem's registration function in a fixed order. The machine is the only thing passed along,
 * and each step adds its bindings to it.
 */
#include "host/ScriptLibraries.h"

#include "audio/SimpleAudioBinding.h"
#include "devtools/GM_Profiler.h"
#include "devtools/gmConsole.h"
#include "host/HostUtilityFunctions.h"
#include "host/PendingSubsystems.h"
#include "host/ScriptGlobals.h"
#include "render/ScriptShaderBinding.h"
#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "script/gmMachine.h"
#include "script/support/BinaryStreamerBinding.h"
#include "script/support/ScriptHost.h"
#include "terrain/PolygonBinding.h"
#include "terrain/PolygonTriangulatorBinding.h"
#include "terrain/PolygonWalkerBinding.h"

void gmInitLibsCustom( gmMachine* machine )
{
    static const gmFunctionEntry s_system[] = {
        { "Compile", gmfCompile, nullptr },
        { "CompileAsFunction", gmfCompileAsFunction, nullptr },
    };
    // The count must match the rows of s_system: a row added without raising it would not be
    // registered.
    machine->RegisterLibrary( s_system, 2, "system", false );
    GM_Profiler::gm_init( *machine );
    gm_vram_manager_init( *machine );
    lumo2d::gm_shader_init( *machine );
    lumo2d::gm_texture_init( *machine );
    gm_simpleaudio_init( *machine );
    // GameMonkey numbers user types in the order they are created, and ScriptValueSerializer
    // writes those numbers into its streams. Moving a call that creates types can therefore change
    // what the type codes in stored streams mean.
    pending::RegisterScriptTypesBeforeStreams( machine );
    gm_binary_stream_init( *machine );
    pending::RegisterScriptTypesAfterStreams( machine );
    gm_polygon_init( *machine );
    gm_polygon_triangulator_init( *machine );
    gm_polygon_walker_init( *machine );
    RegisterHostUtilityFunctions( machine );
    SetConstantGlobals( machine );
    static const gmFunctionEntry s_console = { "ConsoleSetVariable", gmfSetConsoleStack, nullptr };
    machine->RegisterLibrary( &s_console, 1, "Z", false );
}
