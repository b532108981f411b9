/*
 * Checks how shader text is made ready for the driver and how its "//var" comment lines are turned
 * into names the engine can look up. Preparation edits the source in place and returns the text to
 * put before it, in three pieces: header, defines and line numbering. Parsing fills two sampler
 * lists indexed by texture unit and one list of constants, and leaves out lines it cannot read
 * completely. The last test covers the texture index taken from a sampler's own name. Each case
 * starts from a fresh source or fresh lists, so the cases do not depend on one another.
 */
#include "graphics/gl/GlShaderSource.h"

#include "graphics/gl/GlShaderProgram.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace kel;

namespace
{
// Expected before a vertex shader that asks for version 120 itself. The defines must precede the
// declarations: the preprocessor then turns "attribute vec4 gl_Vertex;" into a declaration of
// POSITION, and uses of gl_Vertex in the source follow it.
const std::string kAttributePreamble = "#version 120\n"
                                       "#define gl_MultiTexCoord0 TEXCOORD0\n"
                                       "#define gl_MultiTexCoord1 TEXCOORD1\n"
                                       "#define gl_MultiTexCoord2 TEXCOORD2\n"
                                       "#define gl_Color COLOR\n"
                                       "#define gl_Vertex POSITION\n"
                                       "#define gl_SecondaryColor COLOR1\n"
                                       "attribute vec4 gl_MultiTexCoord0;\n"
                                       "attribute vec4 gl_MultiTexCoord1;\n"
                                       "attribute vec4 gl_MultiTexCoord2;\n"
                                       "attribute vec4 gl_Color;\n"
                                       "attribute vec4 gl_Vertex;\n"
                                       "attribute vec4 gl_SecondaryColor;\n";
const std::string k130Header = "#version 130\n#extension GL_ARB_uniform_buffer_object : enable\n";
// Without uniform blocks the two buffer macros expand to nothing, so the constants between them
// stay plain uniforms.
const std::string k120Header = "#version 120\n#define BEGIN_BUFFER(x)\n#define END_BUFFER()\n";

// The two sampler lists run in parallel: entry n of each belongs to texture unit n, and a unit
// without a sampler holds an empty name.
struct Vars_s
{
    Vector_c<StrId_c> samplerNames;
    Vector_c<StrId_c> samplerUniformNames;
    Vector_c<GlNameInfo_c> nameInfos;
};

// Starts with empty lists on each call, so the sizes checked by the tests come from this source
// alone.
Vars_s Parse( const char* source )
{
    Vars_s vars;
    ParseGlShaderVars( source, vars.samplerNames, vars.samplerUniformNames, vars.nameInfos );
    return vars;
}
} // namespace

TEST( GlShaderSource, PreambleFollowsTheVersionLineAndTheDriver )
{
    // One source with the stage and driver it is prepared for, then the three pieces expected back
    // and the source as it must read afterwards.
    struct Case_s
    {
        const char* source;
        bool vertex;
        bool uniformBuffers;
        int version;
        std::string header;
        std::string defines;
        std::string numbering;
        std::string patched;
    };
    // After a header, the source's first line is numbered 1 (GLSL 1.20 and 1.30 number the
    // line after "#line n" n + 1).
    const std::string first = "#line 0 0\n";
    // A "#version 120" is disabled by writing "//" over "#v", which keeps the length and the line
    // count. Other versions stay as they are, and the whole number counts: 1200 is not 120. Any
    // "#version" in the text, even without a number, keeps the general header away. A source
    // without one gets the 130 header only if uniform buffers are wanted and the driver reaches
    // 130; version 450 without uniform buffers still gets the 120 header. The numbering is empty
    // wherever the header is.
    const Case_s cases[] = {
        { "#version 120\nmain", true, true, 450, kAttributePreamble, "", first, "//ersion 120\nmain" },
        { "#version 120\nmain", false, true, 450, "", "", "", "//ersion 120\nmain" },
        { "x\n#version  120\r\n", false, false, 120, "", "", "", "x\n//ersion  120\r\n" },
        { "#version 330\nmain", true, true, 450, "", "", "", "#version 330\nmain" },
        { "#version 1200\nmain", true, false, 120, "", "", "", "#version 1200\nmain" },
        { "main #version", true, false, 120, "", "", "", "main #version" }, // no number
        { "main", true, true, 130, k130Header,
          "#define BEGIN_BUFFER(x) layout(std140) uniform VertexBuffer##x {\n#define END_BUFFER() };\n",
          first, "main" },
        { "main", false, true, 450, k130Header,
          "#define BEGIN_BUFFER(x) layout(std140) uniform PixelBuffer##x {\n#define END_BUFFER() };\n", first,
          "main" },
        { "main", true, true, 120, k120Header, "#define in attribute\n#define out varying\n", first, "main" },
        { "main", true, false, 450, k120Header, "#define in attribute\n#define out varying\n", first,
          "main" },
        { "main", false, false, 450, k120Header, "#define in varying\n", first, "main" },
    };
    for ( const Case_s& c : cases )
    {
        // A copy that can be changed, because preparation writes into the source it is given.
        String_c source( c.source );
        const GlShaderPreamble_s preamble =
            PrepareGlShaderSource( source, c.vertex, c.uniformBuffers, c.version );
        EXPECT_EQ( preamble.header, c.header ) << c.source << " vertex " << c.vertex << " " << c.version;
        EXPECT_EQ( preamble.defines, c.defines ) << c.source << " vertex " << c.vertex << " " << c.version;
        EXPECT_EQ( preamble.numbering, c.numbering )
            << c.source << " vertex " << c.vertex << " " << c.version;
        // Compares the edited text itself; the header and the other pieces are returned apart from
        // it and must not show up here.
        EXPECT_STREQ( source.c_str(), c.patched.c_str() );
    }
}

TEST( GlShaderSource, VarLinesNameSamplersAndConstants )
{
    // The lines end in "\r\n", "\n" and a lone "\r" to show that each ends a line. "_World[0], 4"
    // covers elements 0 to 3, so the count is 4. Weights appears twice, ending at 2 + 3 = 5 and 0
    // + 2 = 2, and becomes one entry with the larger end, whichever line comes first. The semantic
    // line adds nothing.
    const Vars_s vars = Parse( "//semantic World : WORLD\r\n"
                               "//var float4x4 World :  : _World[0], 4 : 1 : 1\r\n"
                               "//var sampler2D tex : TEXUNIT2 : _tex 2 : 2 : 1\n"
                               "//var float4 colour :  : _colour : 3 : 1\r"
                               "//var float4 Weights[2] :  : _Weights[2], 3 : 4 : 1\n"
                               "//var float4 Weights[0] :  : _Weights[0], 2 : 4 : 1\n"
                               "void main() {}" );
    // The only sampler is on unit 2, so the lists grow to three entries and units 0 and 1 are
    // filled with empty names.
    ASSERT_EQ( vars.samplerNames.Size(), 3 );
    ASSERT_EQ( vars.samplerUniformNames.Size(), 3 );
    EXPECT_STREQ( vars.samplerNames[2].GetName(), "tex" );
    EXPECT_STREQ( vars.samplerUniformNames[2].GetName(), "_tex" );
    EXPECT_STREQ( vars.samplerNames[0].GetName(), "" );

    struct Expected_s
    {
        const char* uniform;
        const char* parameter;
        int count;
    };
    // Constants keep the order in which they first appear, and their names lose the index in
    // brackets. A constant without an index, such as _colour, counts as one element.
    const Expected_s expected[] = {
        { "_World", "World", 4 }, { "_colour", "colour", 1 }, { "_Weights", "Weights", 5 } };
    ASSERT_EQ( vars.nameInfos.Size(), 3 );
    for ( int i = 0; i < 3; ++i )
    {
        EXPECT_STREQ( vars.nameInfos[i].uniformName.GetName(), expected[i].uniform );
        EXPECT_STREQ( vars.nameInfos[i].parameterName.GetName(), expected[i].parameter );
        EXPECT_EQ( vars.nameInfos[i].elementCount, expected[i].count ) << expected[i].parameter;
    }
}

TEST( GlShaderSource, MalformedVarLinesAreSkipped )
{
    // A start and a count can each fit an int while their sum does not: 2147483647 + 1 is one past
    // INT_MAX. For samplers the unit must follow TEXUNIT directly; the number after the uniform
    // name does not replace it.
    const char* lines[] = {
        "//var float4 a",                                 // one field
        "//var float4 a : ",                              // two fields
        "//var float4 :  : _a : 1",                       // no parameter word
        "//var float4 a :   : _a : 1",                    // three spaces: not a constant
        "//var float4 a :  :  : 1",                       // empty uniform name
        "//var float4 a :  : : 1",                        // empty field
        "//var float4 a :  : _a[ : 1",                    // no start index
        "//var float4 a :  : _a[0], : 1",                 // no count
        "//var float4 a :  : _a[-1], 4 : 1",              // negative start
        "//var float4 a :  : _a[0], -4 : 1",              // negative count
        "//var float4 a :  : _a[0], 99999999999 : 1",     // count does not fit
        "//var float4 a :  : _a[2147483647], 1 : 1",      // end does not fit
        "//var float4 a :  : _a[0], 5000 : 1",            // more elements than allowed
        "//var sampler2D t : TEXUNIT : _t 0 : 1",         // no unit
        "//var sampler2D t : TEXUNIT-1 : _t 0 : 1",       // negative unit
        "//var sampler2D t : TEXUNIT16 : _t 0 : 1",       // beyond the units
        "//var sampler2D t : TEXUNIT4000000000 : _t : 1", // unit does not fit
        "//var sampler2D t : TEXUNIT1 :",                 // empty uniform field
        "//var sampler2D t : TEXUNIT1 : ",                // only the leading space
        "//var :::::",                                    // only separators
        "//var",                                          // marker without its space
        "//var ",                                         // marker alone
    };
    for ( const char* line : lines )
    {
        const Vars_s vars = Parse( line );
        // The sampler lists must not even grow for a refused line, or their size would suggest
        // units that have no sampler.
        EXPECT_EQ( vars.samplerNames.Size(), 0 ) << line;
        EXPECT_EQ( vars.samplerUniformNames.Size(), 0 ) << line;
        EXPECT_EQ( vars.nameInfos.Size(), 0 ) << line;
    }
}

TEST( GlShaderSource, TextureIndexIsTheFirstRunOfDigits )
{
    struct Case_s
    {
        const char* name;
        int index;
    };
    // Reading stops at the first character after the digits, so "a12b7" gives 12 and not 127. A
    // name without digits gives 0, the same as one ending in 0, and a number too large for an int
    // stays at INT_MAX.
    const Case_s cases[] = { { "tex", 0 },  { "_Tex3", 3 }, { "a12b7", 12 },
                             { "s[5]", 5 }, { "", 0 },      { "x99999999999999", INT_MAX } };
    for ( const Case_s& c : cases )
        EXPECT_EQ( GlShaderProgram_c::ExtractTextureIndexFromSamplerName( c.name ), c.index ) << c.name;
}
