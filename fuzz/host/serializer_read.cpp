// Script-value streams read from outside bytes in memory. Up to eight values are read in turn
// by one serializer (later streams may name objects of earlier ones), each a value or null with
// or without an error, never a crash. The first value read is written again by a new
// serializer; those bytes must read back, and write again to as many bytes.

#include "host/ScriptValueSerializerBinding.h"
#include "script/gmMachine.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/support/BinaryStreamerBinding.h"

#include <cstdint>

using nimbus_misc::BinaryStreamerMemory;
using nimbus_misc::ScriptValueSerializer;

namespace
{

// The machine of the game's registrations, in the same order as the seed corpus assumes:
// vector4 is type 11 and array type 12.
gmMachine* MakeMachine()
{
    gmMachine* machine = new gmMachine();
    gmBindStandardLibraries( machine );
    gm_binary_stream_init( *machine );
    gm_serializer_init( *machine );
    return machine;
}

// The bytes a new serializer writes for value; traps when it cannot.
int WrittenSize( gmMachine& machine, const gmVariable& value, BinaryStreamerMemory& bytes )
{
    ScriptValueSerializer writer;
    if ( !writer.write( machine, value, bytes ) )
        __builtin_trap();
    return bytes.byteSize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 18 )
        return 0;
    static gmMachine* machine = MakeMachine();
    {
        BinaryStreamerMemory stream;
        stream.pushData( data, int( size ) );
        stream.seek( 0 );
        ScriptValueSerializer serializer;
        for ( int index = 0; index < 8 && stream.bytesLeft() > 4; ++index )
        {
            const gmVariable value = serializer.read( *machine, stream );
            if ( serializer.error() != nullptr )
                break;
            if ( index > 0 || value.IsNull() )
                continue;
            BinaryStreamerMemory first;
            const int firstSize = WrittenSize( *machine, value, first );
            first.seek( 0 );
            ScriptValueSerializer reader;
            const gmVariable again = reader.read( *machine, first );
            BinaryStreamerMemory second;
            if ( reader.error() != nullptr || again.m_type != value.m_type ||
                 WrittenSize( *machine, again, second ) != firstSize )
                __builtin_trap();
        }
    }
    machine->CollectGarbage( true );
    return 0;
}
