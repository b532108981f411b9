#pragma once
// The GL device's text side of compiling a shader stage, without the driver: the preamble and
// the "//var" lines. Traps when the preamble is missing or changes the source's length, when the
// sampler tables leave the texture units or are not parallel, or when a parameter gets more
// elements than a line may give.

#include "graphics/gl/GlShaderSource.h"

inline void CheckGlShaderText( kel::String_c source, bool vertex, bool uniformBuffers, int version )
{
    using namespace kel;
    const s32 length = source.length();
    const GlShaderPreamble_s preamble = PrepareGlShaderSource( source, vertex, uniformBuffers, version );
    if ( !preamble.header || !preamble.defines || source.length() != length )
        __builtin_trap();
    Vector_c<StrId_c> samplerNames;
    Vector_c<StrId_c> samplerUniformNames;
    Vector_c<GlNameInfo_c> nameInfos;
    ParseGlShaderVars( source.c_str(), samplerNames, samplerUniformNames, nameInfos );
    if ( samplerNames.Size() > kGlMaxSamplerUnits || samplerNames.Size() != samplerUniformNames.Size() )
        __builtin_trap();
    for ( const GlNameInfo_c& info : nameInfos )
    {
        if ( info.elementCount < 0 || info.elementCount > kGlMaxVarElements )
            __builtin_trap();
    }
}
