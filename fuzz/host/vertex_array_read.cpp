// Vertex-array records read from outside bytes: the input follows the stream's version and the
// vertex-array type code. The reader maps a video-memory manager (code 1) and a string (code 2)
// first, so the record's manager code can name either or nothing. A read gives an array or null
// with an error, never a crash. An array that reads is written by a serializer with the same
// codes; those bytes read back to an array of the same layout, usage, capacity, count and
// manager, which writes again. Sizes are not compared: the writer merges positions within 1e-8
// of each other and stores w within 1e-6 of 0 or 1 as flags, so each position reads back that
// close (NaN as NaN). The fields after the position read back exactly, but for half colours,
// which may lose a step to the writer's truncation.

#include "host/ScriptValueSerializer.h"
#include "host/ScriptValueSerializerBinding.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/VramManagerBinding.h"
#include "script/gmMachine.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/support/BinaryStreamerBinding.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using lumo2d::NBufferedVertexArray;
using nimbus_misc::BinaryStreamerMemory;
using nimbus_misc::ScriptValueSerializer;

namespace
{

// The game's registrations, in its order; no graphics device exists, so arrays have no buffers.
gmMachine* MakeMachine()
{
    gmMachine* machine = new gmMachine();
    gmBindStandardLibraries( machine );
    gm_vram_manager_init( *machine );
    gm_binary_stream_init( *machine );
    lumo2d::RegisterNBufferedVertexArray( *machine );
    gm_serializer_init( *machine );
    gmTableObject* globals = machine->GetGlobals();
    globals->Set( machine, "vram", gmVar_strongwrapper( machine, zon::VramManager::Create( "fuzz" ) ) );
    globals->Set( machine, "text", gmVariable( machine->AllocStringObject( "s" ) ) );
    return machine;
}

void MapKnown( gmMachine& machine, ScriptValueSerializer& serializer )
{
    serializer.mapPtr( machine.GetGlobals()->Get( &machine, "vram" ) );
    serializer.mapPtr( machine.GetGlobals()->Get( &machine, "text" ) );
}

const NBufferedVertexArray* ArrayOf( const gmVariable& value )
{
    return static_cast<const NBufferedVertexArray*>(
        value.GetUserSafe( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
}

// The array's stream by a serializer with the known codes; traps when it cannot be written.
void Write( gmMachine& machine, const gmVariable& value, BinaryStreamerMemory& bytes )
{
    ScriptValueSerializer writer;
    MapKnown( machine, writer );
    if ( !writer.write( machine, value, bytes ) )
        __builtin_trap();
    bytes.seek( 0 );
}

gmVariable Read( gmMachine& machine, BinaryStreamerMemory& bytes, bool& failed )
{
    ScriptValueSerializer reader;
    MapKnown( machine, reader );
    const gmVariable value = reader.read( machine, bytes );
    failed = reader.error() != nullptr;
    return value;
}

// Both NaN, or numbers no further apart than tolerance.
bool Near( float a, float b, float tolerance )
{
    return std::isnan( a ) ? std::isnan( b ) : !std::isnan( b ) && !( std::fabs( a - b ) > tolerance );
}

// The fields that survive a write and read of a: positions within the merging distances.
bool SameVertices( const NBufferedVertexArray& a, const NBufferedVertexArray& b )
{
    if ( a.getPreset() != b.getPreset() || a.getUsage() != b.getUsage() ||
         a.getCapacity() != b.getCapacity() || a.size() != b.size() ||
         a.getVramManager() != b.getVramManager() )
        return false;
    const size_t stride = size_t( a.getStride() );
    const bool half = a.getPreset() == zon::VertexArraySpec::POSITION_4F_COLOR_4H ||
                      a.getPreset() == zon::VertexArraySpec::POSITION_4F_COLOR_4H_TEXCOORD0_4F;
    const size_t exactFrom = half ? 24 : 16;
    for ( size_t vertex = 0; vertex < size_t( a.size() ); ++vertex )
    {
        const uint8_t* mine = a.data() + vertex * stride;
        const uint8_t* theirs = b.data() + vertex * stride;
        float p[4];
        float q[4];
        std::memcpy( p, mine, sizeof( p ) );
        std::memcpy( q, theirs, sizeof( q ) );
        if ( !Near( p[0], q[0], 1e-8f ) || !Near( p[1], q[1], 1e-8f ) || !Near( p[2], q[2], 1e-8f ) ||
             !Near( p[3], q[3], 2e-6f ) ||
             std::memcmp( mine + exactFrom, theirs + exactFrom, stride - exactFrom ) != 0 )
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 18 )
        return 0;
    static gmMachine* machine = MakeMachine();
    {
        BinaryStreamerMemory stream;
        stream.pushInt( ScriptValueSerializer::s_version );
        stream.pushShort( kel::s16( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
        stream.pushData( data, int( size ) );
        stream.seek( 0 );
        bool failed = false;
        const gmVariable value = Read( *machine, stream, failed );
        const NBufferedVertexArray* array = ArrayOf( value );
        if ( failed != ( array == nullptr ) )
            __builtin_trap();
        if ( array != nullptr )
        {
            if ( array->size() < 0 || array->size() > array->getCapacity() )
                __builtin_trap();
            BinaryStreamerMemory first;
            Write( *machine, value, first );
            const gmVariable again = Read( *machine, first, failed );
            const NBufferedVertexArray* back = ArrayOf( again );
            if ( failed || back == nullptr || !SameVertices( *array, *back ) )
                __builtin_trap();
            BinaryStreamerMemory second;
            Write( *machine, again, second );
        }
    }
    machine->CollectGarbage( true );
    return 0;
}
