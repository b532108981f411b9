#pragma once
// The text side of compiling a GLSL shader: the preamble put in front of a source, and the
// "//var" comment lines that map the source's parameter names to GLSL uniform names and
// samplers to texture units. Pure functions, no driver needed.

#include "core/common/StrId.h"
#include "core/common/String.h"
#include "core/container/Vector.h"

namespace kel
{

// A uniform the comments name: its GLSL name, the source parameter it stands for and how many
// elements the parameter has.
struct GlNameInfo_c
{
    StrId_c uniformName;
    StrId_c parameterName;
    int elementCount = 0;
};

// Three texts that go, in order, in front of a shader source.
struct GlShaderPreamble_s
{
    const char* header;    // version and extensions
    const char* defines;   // macros
    const char* numbering; // "#line" numbering the source's first line 1, after a header
};

// Texture units a "//var" line may name; lines with others are refused.
constexpr int kGlMaxSamplerUnits = 16;
// The most elements a "//var" line may give a parameter; lines with more are refused.
constexpr int kGlMaxVarElements = 4096;

// The preamble for source, which this comments out a "#version 120" line of. uniformBuffers
// and shadingLanguageVersion (major x 100 + minor x 10) are the driver's.
GlShaderPreamble_s PrepareGlShaderSource( String_c& source, bool vertex, bool uniformBuffers,
                                          int shadingLanguageVersion );

// Reads the "//var" lines of source: samplerNames and samplerUniformNames (index = texture
// unit) get the parameter and uniform names of samplers, nameInfos one entry per other
// parameter. Malformed lines are skipped.
void ParseGlShaderVars( const char* source, Vector_c<StrId_c>& samplerNames,
                        Vector_c<StrId_c>& samplerUniformNames, Vector_c<GlNameInfo_c>& nameInfos );

} // namespace kel
