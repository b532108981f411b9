// Script calls on the render resource types (video-memory managers, vertex and fragment
// programs, vertex arrays, shaders and textures), chosen by outside bytes, on the null device.
// Eight globals v0 to v7 hold whatever the calls make. Every call is four bytes, an operation, a
// name, a global and an argument count, then one byte per argument:
//   operation 0: v<global> = Z.<function>( ... );
//   operation 1: v<global>:<type>_<method>( ... );  a method of any type, on a value of any type
//   operation 2: v<global> = null;
//   operation 3: the collector runs a full cycle.
// Each call runs as a script of its own, so a refused call does not end the sequence. No call may
// crash or touch memory it does not own, and every vertex array's count stays within its
// capacity.

#include "GraphicsDevice/Null/NullDevice.h"
#include "binds/gmStandardLibraries.h"
#include "gm/gmMachine.h"
#include "lib/misc/ScriptShaderBinding.h"
#include "lib/misc/TextureBinding.h"
#include "lib/misc/VramManagerBinding.h"
#include "lib/nimbus_display/NBufferedVertexArrayBinding.h"
#include "lib/nimbus_display/ShaderProgramBinding.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

using lumo2d::NBufferedVertexArray;

namespace
{

constexpr int kGlobals = 8;
constexpr size_t kMaxCalls = 64;
constexpr size_t kMaxArguments = 14;

const char* const kFunctions[] = {
    "NewVramManager",
    "GetDefaultVramManager",
    "NewVertexProgram",
    "NewFragmentProgram",
    "NewNBufferedVertexArray",
    "NewShader",
    "NewTexture",
    "DrawTexturedQuadTexture",
    "DrawTexturedQuadShader",
    "CopyScreenToTexture",
    "SetTextureParameters",
    "DefaultVramManagerTotalAvailable",
    "GLFinish",
    "DumpVramManager",
    "LockDefaultVramManager",
};

// A script type, an expression making one and its own methods. Each method, the common ones
// included, is kept in the global <type>_<method>, so that a call can hand it a `this` of any type.
struct ScriptType
{
    const char* name;
    const char* make;
    std::vector<const char*> methods;
};

// clang-format off
const ScriptType kTypes[] = {
    { "VramManager", "Z.NewVramManager()",
      { "Clear", "Dump", "Activate", "Lock", "GetTotalAvailableMemory" } },
    { "VertexProgram", "Z.NewVertexProgram( Z.NewVramManager(), 0, 0, 0 )",
      { "Load", "SetNameVector4", "SetNameMatrix", "SetNameTexture" } },
    { "FragmentProgram", "Z.NewFragmentProgram( Z.NewVramManager(), 0, 0, 0 )",
      { "Load", "SetNameVector4", "SetNameMatrix", "SetNameTexture" } },
    { "NBufferedVertexArray", "Z.NewNBufferedVertexArray( 0, \"POSITION_4F\", 0, Z.NewVramManager() )",
      { "Begin", "End", "BeginRead", "EndRead", "Clear", "Size", "At", "PushBack", "GetBoundingBox",
        "RenderPoints", "RenderLines", "RenderLineLoop", "RenderLineStrip", "RenderTriangles",
        "RenderTriangleStrip", "RenderTriangleFan", "RenderQuads", "RenderQuadStrip", "RenderPolygon" } },
    { "Shader", "Z.NewShader( Z.NewVramManager(), \"missing\" )",
      { "Bind", "Unbind", "LoadImage", "CreateTexture", "SetTexture", "GetTexture", "SetVertVec",
        "SetFragVec", "BlendColor", "BlendMode", "PolygonOffset", "DepthTest", "AlphaTest", "AlphaFunc" } },
    { "Texture", "Z.NewTexture( Z.NewVramManager(), \"missing\" )",
      { "Dummy", "GetSize", "BindAsFramebuffer", "UnbindAsFramebuffer", "Clear", "SetMask", "TexParameter" } },
};
// clang-format on

const char* const kCommonMethods[] = { "Zero", "Equal", "IsStrongWrapper", "GetRefCount" };

// The methods of a type, the common ones first.
std::vector<const char*> Methods( const ScriptType& type )
{
    std::vector<const char*> methods( std::begin( kCommonMethods ), std::end( kCommonMethods ) );
    methods.insert( methods.end(), type.methods.begin(), type.methods.end() );
    return methods;
}

// The globals holding every method, in the order of kTypes.
std::vector<std::string> MethodGlobals()
{
    std::vector<std::string> names;
    for ( const ScriptType& type : kTypes )
        for ( const char* method : Methods( type ) )
            names.push_back( std::string( type.name ) + "_" + method );
    return names;
}
const std::vector<std::string> kMethodGlobals = MethodGlobals();

// Vertex formats (one scripts cannot make), texture and program paths that name no file, and
// the names and words of texture parameters.
const char* const kStrings[] = {
    "POSITION_4F",
    "POSITION_4F_COLOR_4F",
    "POSITION_4F_COLOR_4H",
    "POSITION_4F_COLOR_4F_TEXCOORD0_4F",
    "POSITION_4F_COLOR_4H_TEXCOORD0_4F",
    "POSITION_4F_TEXCOORD0_4F",
    "Temp",
    "TempMain",
    "",
    "missing",
    "missing.tga",
    "missing.dds",
    "missing.vpo",
    "TEXTURE_MIN_FILTER",
    "TEXTURE_MAX_LOD",
    "TEXTURE_WRAP_T",
    "LINEAR_MIPMAP_LINEAR",
    "CLAMP",
    "Vec0",
};

// Ints past the small ones: edges of sizes, slots and the int range.
const char* const kLargeInts[] = { "255", "256", "257", "1024", "16385", "2147483647", "-2147483648", "-1" };

std::string Global( int index )
{
    return "v" + std::to_string( index % kGlobals );
}

// A table for Z.NewTexture( table ): the low bits pick which keys it has and their values.
std::string Table( int bits )
{
    std::string table = "{ vram = " + std::string( bits & 1 ? "Z.NewVramManager()" : Global( bits ) );
    if ( bits & 2 )
        table += std::string( ", path = \"" ) + kStrings[( bits >> 2 ) % std::size( kStrings )] + "\"";
    if ( bits & 4 )
        table += ", mipmap = 1, tiled = 1.5, bias = 2";
    if ( bits & 8 )
        table += bits & 16 ? ", mask = vector4( 1, 0, 1, 0 )" : ", mask = 3";
    return table + " }";
}

// One argument: the byte's top three bits pick its type, the low five its value.
std::string Argument( uint8_t byte )
{
    const int value = byte & 31;
    switch ( byte >> 5 )
    {
    case 0:
        return value < 24 ? std::to_string( value - 4 ) : kLargeInts[value - 24];
    case 1:
        return std::to_string( value - 8 ) + ".75";
    case 2:
        return std::string( "\"" ) + kStrings[value % std::size( kStrings )] + "\"";
    case 3:
        return value & 1 ? "vector4( " + std::to_string( value ) + ", 0.5, 1, -2 )"
                         : "vector3( " + std::to_string( value ) + ", 1, 2 )";
    case 4:
        return Table( value );
    case 5:
        return value & 1 ? "Z.NewVramManager()" : "Z.GetDefaultVramManager()";
    case 6:
        return Global( value );
    default:
        return "null";
    }
}

std::string Arguments( const uint8_t* bytes, size_t count )
{
    std::string list = "(";
    for ( size_t i = 0; i < count; ++i )
        list += ( i == 0 ? " " : ", " ) + Argument( bytes[i] );
    return list + ( count > 0 ? " )" : ")" );
}

gmMachine* MakeMachine()
{
    gmMachine* machine = new gmMachine();
    gmBindStandardLibraries( machine );
    gm_vram_manager_init( *machine );
    lumo2d::gm_shader_init( *machine );
    lumo2d::gm_texture_init( *machine );
    cg_internal::RegisterShaderPrograms( *machine );
    lumo2d::RegisterNBufferedVertexArray( *machine );
    std::string script;
    for ( const ScriptType& type : kTypes )
    {
        script += std::string( "global o = " ) + type.make + ";\n";
        for ( const char* method : Methods( type ) )
            script += std::string( "global " ) + type.name + "_" + method + " = o." + method + ";\n";
    }
    machine->ExecuteString( ( script + "global o = null;" ).c_str(), nullptr, true );
    return machine;
}

void Run( gmMachine& machine, const std::string& script )
{
    machine.ExecuteString( script.c_str(), nullptr, true );
    machine.GetLog().Reset();
    machine.KillExceptionThreads();
}

// Traps when a global holds a vertex array whose count has left 0 to its capacity.
void CheckArrays( gmMachine& machine )
{
    for ( int i = 0; i < kGlobals; ++i )
    {
        const auto* array = static_cast<const NBufferedVertexArray*>(
            machine.GetGlobals()
                ->Get( &machine, Global( i ).c_str() )
                .GetUserSafe( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
        if ( array != nullptr && ( array->size() < 0 || array->size() > array->getCapacity() ) )
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    static kel::NullDevice_c* device = kel::NullDevice_c::Create();
    static gmMachine* machine = MakeMachine();
    (void)device;
    size_t at = 0;
    for ( size_t calls = 0; calls < kMaxCalls && at + 4 <= size; ++calls )
    {
        const uint8_t operation = data[at];
        const uint8_t name = data[at + 1];
        const std::string global = Global( data[at + 2] );
        const size_t count = std::min<size_t>( data[at + 3] % ( kMaxArguments + 1 ), size - at - 4 );
        const std::string arguments = Arguments( data + at + 4, count );
        at += 4 + count;
        switch ( operation % 4 )
        {
        case 0:
            Run( *machine, "global " + global + " = Z." + kFunctions[name % std::size( kFunctions )] +
                               arguments + ";" );
            break;
        case 1:
            Run( *machine, global + ":" + kMethodGlobals[name % kMethodGlobals.size()] + arguments + ";" );
            break;
        case 2:
            Run( *machine, "global " + global + " = null;" );
            break;
        default:
            machine->CollectGarbage( true );
            break;
        }
        CheckArrays( *machine );
    }
    for ( int i = 0; i < kGlobals; ++i )
        Run( *machine, "global " + Global( i ) + " = null;" );
    machine->CollectGarbage( true );
    return 0;
}
