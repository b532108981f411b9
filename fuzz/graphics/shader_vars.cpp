// Shader source text as a data file gives it: the preamble choice and the "//var" comment
// lines. The first input byte picks the stage and the driver's features. The sampler tables
// must stay within the texture units and parallel, and no parameter may get more elements
// than a line may give.

#include "support/GlShaderTextCheck.h"

#include <cstdint>
#include <string>

using namespace kel;

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 )
        return 0;
    const bool vertex = ( data[0] & 1 ) != 0;
    const bool uniformBuffers = ( data[0] & 2 ) != 0;
    const int version = ( data[0] >> 2 ) * 10;
    const std::string text( reinterpret_cast<const char*>( data + 1 ), size - 1 );

    CheckGlShaderText( String_c( text.c_str() ), vertex, uniformBuffers, version );
    return 0;
}
