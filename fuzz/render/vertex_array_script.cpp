// Script calls on one vertex array, chosen by outside bytes, on the null device. The first two
// bytes pick the format and a capacity of 1 to 16; then every three bytes make one call (an
// operation and two argument bytes) with arguments of right and wrong types, run as a script
// of its own so that a refused call does not end the sequence. No call may write or read
// outside the store, and the count stays within the capacity.

#include "graphics/null/NullDevice.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/VramManagerBinding.h"
#include "script/gmMachine.h"
#include "script/libs/gmStandardLibraries.h"
#include "support/ScriptCallFuzz.h"

#include <cstdint>
#include <string>

using lumo2d::NBufferedVertexArray;

namespace
{

const char* const kFormats[] = {
    "POSITION_4F",
    "POSITION_4F_COLOR_4F",
    "POSITION_4F_COLOR_4H",
    "POSITION_4F_COLOR_4F_TEXCOORD0_4F",
    "POSITION_4F_COLOR_4H_TEXCOORD0_4F",
};
const char* const kRenders[] = {
    "RenderPoints",        "RenderLines",       "RenderLineLoop", "RenderLineStrip", "RenderTriangles",
    "RenderTriangleStrip", "RenderTriangleFan", "RenderQuads",    "RenderQuadStrip", "RenderPolygon",
};

gmMachine* MakeMachine()
{
    gmMachine* machine = new gmMachine();
    gmBindStandardLibraries( machine );
    gm_vram_manager_init( *machine );
    lumo2d::RegisterNBufferedVertexArray( *machine );
    return machine;
}

// An argument: an int from -20 to 43 or, by the byte's top bits, a float, a vector3, a vector4
// or null.
std::string Argument( uint8_t byte )
{
    const std::string number = std::to_string( int( byte & 63 ) - 20 );
    switch ( byte >> 6 )
    {
    case 0:
        return number;
    case 1:
        return number + ".5";
    case 2:
        return "vector3( " + number + ", 1, 2 )";
    default:
        return byte & 1 ? "vector4( " + number + ", 0.5, 1, 2 )" : "null";
    }
}

std::string Call( uint8_t operation, uint8_t a, uint8_t b )
{
    switch ( operation % 8 )
    {
    case 0:
        return "a.Begin();";
    case 1:
        return "a.End();";
    case 2:
        return "a.Clear();";
    case 3:
    case 4:
        return "a.PushBack( " + Argument( a ) + ", " + Argument( b ) + ", " + Argument( uint8_t( a ^ b ) ) +
               " );";
    case 5:
        return "a.At( " + Argument( a ) + " );";
    case 6:
        return std::string( "a." ) + kRenders[b % 10] + "( " + Argument( a ) + ", " + Argument( b ) + " );";
    default:
        return "a.Size(); a.GetBoundingBox();";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size < 2 || size > 3 * 512 + 2 )
        return 0;
    static kel::NullDevice_c* device = kel::NullDevice_c::Create();
    static gmMachine* machine = MakeMachine();
    (void)device;
    const std::string create = std::string( "global a = Z.NewNBufferedVertexArray( 0, \"" ) +
                               kFormats[data[0] % 5] + "\", " + std::to_string( 1 + data[1] % 16 ) +
                               ", Z.NewVramManager() );";
    machine->ExecuteString( create.c_str(), nullptr, true );
    const NBufferedVertexArray* array = static_cast<const NBufferedVertexArray*>(
        machine->GetGlobals()
            ->Get( machine, "a" )
            .GetUserSafe( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
    if ( array == nullptr )
        __builtin_trap();
    for ( size_t i = 2; i + 2 < size; i += 3 )
    {
        script_call_fuzz::Run( *machine, Call( data[i], data[i + 1], data[i + 2] ) );
        if ( array->size() < 0 || array->size() > array->getCapacity() )
            __builtin_trap();
    }
    machine->ExecuteString( "global a = null;", nullptr, true );
    machine->CollectGarbage( true );
    return 0;
}
