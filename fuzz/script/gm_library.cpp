// "gml0" library images through the loader's checks: any bytes either load into sound
// functions or are refused, never read outside the stream or build an unchecked function.

#include <cstdint>

#include "script/gmLibHooks.h"
#include "script/gmMachine.h"
#include "script/gmStreamBuffer.h"

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 20 )
    {
        return 0;
    }
    gmMachine machine;
    machine.SetDebugMode( size > 0 && ( data[size - 1] & 1 ) != 0 );
    gmStreamBufferStatic stream( data, int( size ) );
    gmLibHooks::BindLib( machine, stream, "fuzz" );
    return 0;
}
