// Script calls on the render resource types (video-memory managers, vertex and fragment
// programs, vertex arrays, shaders and textures), chosen by outside bytes, on the null device
// (the call encoding is in support/ScriptCallFuzz.h). No call may crash or touch memory it does
// not own, and every vertex array's count stays within its capacity.

#include "display/ShaderProgramBinding.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/ScriptShaderBinding.h"
#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "support/ScriptCallFuzz.h"

#include <cstdint>
#include <iterator>
#include <string>

using lumo2d::NBufferedVertexArray;
using script_call_fuzz::Global;

namespace
{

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

// clang-format off
const script_call_fuzz::ScriptType kTypes[] = {
    { "VramManager", "Z.NewVramManager()",
      { "Clear", "Dump", "Activate", "Lock", "GetTotalAvailableMemory" } },
    { "VertexProgram", "Z.NewVertexProgram( Z.NewVramManager(), 0, 0, 0 )",
      { "Load", "SetNameVector4", "SetNameMatrix", "SetNameTexture" } },
    { "FragmentProgram", "Z.NewFragmentProgram( Z.NewVramManager(), 0, 0, 0 )",
      { "Load", "SetNameVector4", "SetNameMatrix", "SetNameTexture" } },
    { "NBufferedVertexArray", "Z.NewNBufferedVertexArray( 0, \"POSITION_4F\", 16, Z.NewVramManager() )",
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

void RegisterBindings( gmMachine& machine )
{
    gm_vram_manager_init( machine );
    lumo2d::gm_shader_init( machine );
    lumo2d::gm_texture_init( machine );
    cg_internal::RegisterShaderPrograms( machine );
    lumo2d::RegisterNBufferedVertexArray( machine );
}

// Traps when a global holds a vertex array whose count has left 0 to its capacity.
void CheckArray( const gmVariable& value )
{
    const auto* array = static_cast<const NBufferedVertexArray*>(
        value.GetUserSafe( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
    if ( array != nullptr && ( array->size() < 0 || array->size() > array->getCapacity() ) )
        __builtin_trap();
}

const script_call_fuzz::Target kTarget = { RegisterBindings, kFunctions, kTypes, 14, Argument, CheckArray };

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    return script_call_fuzz::TestOneInput( kTarget, data, size );
}
