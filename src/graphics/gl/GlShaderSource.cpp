/*
 * Chooses the text that goes ahead of a GLSL source and reads the parameter mapping from the
 * source's comment lines. The two entry points do not depend on each other. PrepareGlShaderSource
 * decides first by the source's own version directive and then by what the driver offers.
 * ParseGlShaderVars takes one line at a time, splits it at the colons and hands it to the sampler
 * or the constant parser, which add to the caller's arrays. A refused line leaves those arrays as
 * they were.
 */
#include "graphics/gl/GlShaderSource.h"

#include "core/file/LineReader.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace kel
{

namespace
{
const char kVersionDirective[] = "#version";

// The macros come before the declarations on purpose: "attribute vec4 gl_Vertex" then declares
// POSITION, and each gl_Vertex in the source reads that same generic attribute, at the location
// GlShaderProgram_c binds by name.
const char kAttributePreamble[] = "#version 120\n"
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
const char kUniformBufferHeader[] = "#version 130\n#extension GL_ARB_uniform_buffer_object : enable\n";
// BEGIN_BUFFER(2) opens the block VertexBuffer2, a name GlShaderProgram_c::BindUniformBlocks looks
// up, so the two must change together.
const char kVertexBufferMacros[] = "#define BEGIN_BUFFER(x) layout(std140) uniform VertexBuffer##x {\n"
                                   "#define END_BUFFER() };\n";
const char kPixelBufferMacros[] = "#define BEGIN_BUFFER(x) layout(std140) uniform PixelBuffer##x {\n"
                                  "#define END_BUFFER() };\n";
// Here the buffer macros expand to nothing, which leaves a block's members as plain uniforms of
// the default block.
const char kFallbackHeader[] = "#version 120\n#define BEGIN_BUFFER(x)\n#define END_BUFFER()\n";
const char kFallbackVertexDefines[] = "#define in attribute\n#define out varying\n";
const char kFallbackPixelDefines[] = "#define in varying\n";

// GLSL 1.20 and 1.30 number the line after "#line n" n + 1.
const char kFirstLine[] = "#line 0 0\n";

const char kVarMarker[] = "//var ";
const char kTexUnitMarker[] = " TEXUNIT";
const char kNoResource[] = "  ";

// The integer at the start of text after any blanks; false when there is none or it does not
// fit an int.
bool ReadInt( std::string_view text, int& value )
{
    const size_t start = text.find_first_not_of( " \t" );
    if ( start == std::string_view::npos )
        return false;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // from_chars stops at the first character that is not part of the number, so "4], 2" reads as
    // 4. It does not skip blanks itself, hence the search above.
    const std::from_chars_result result = std::from_chars( first, last, value );
    return result.ec == std::errc() && result.ptr != first;
}

// With keepEmpty, pieces keep their position even when a field is blank; without it, a run of
// separators counts as one. The pieces are views into text and must not outlive it.
std::vector<std::string_view> Split( std::string_view text, char separator, bool keepEmpty )
{
    std::vector<std::string_view> pieces;
    for ( size_t start = 0;; )
    {
        const size_t end = text.find( separator, start );
        const std::string_view piece =
            text.substr( start, end == std::string_view::npos ? end : end - start );
        if ( keepEmpty || !piece.empty() )
            pieces.push_back( piece );
        if ( end == std::string_view::npos )
            return pieces;
        start = end + 1;
    }
}

// text up to its first space at or after position 1.
std::string_view CutAtSpace( std::string_view text )
{
    // The search starts at 1 because a field after a colon begins with a blank: " tex0 " gives "
    // tex0".
    const size_t space = text.size() > 1 ? text.find( ' ', 1 ) : std::string_view::npos;
    return text.substr( 0, space );
}

// The id of a field without its leading character; the empty id when nothing follows it.
bool MakeFieldId( std::string_view field, StrId_c& id )
{
    if ( field.size() < 2 )
        return false;
    id = MakeStrId( std::string( field.substr( 1 ) ).c_str() );
    return true;
}

void ParseSampler( std::string_view parameter, std::string_view unitText, std::string_view uniform,
                   Vector_c<StrId_c>& samplerNames, Vector_c<StrId_c>& samplerUniformNames )
{
    int unit = 0;
    StrId_c uniformName;
    // Everything is checked before either array grows. For " TEXUNIT2 " the unit text is "2 ", so
    // the unit is 2 and both arrays get at least 3 entries.
    if ( !ReadInt( unitText, unit ) || unit < 0 || unit >= kGlMaxSamplerUnits ||
         !MakeFieldId( CutAtSpace( uniform ), uniformName ) )
        return;
    if ( samplerNames.Size() < unit + 1 )
        samplerNames.Resize( unit + 1 );
    if ( samplerUniformNames.Size() < unit + 1 )
        samplerUniformNames.Resize( unit + 1 );
    samplerNames[unit] = MakeStrId( std::string( parameter ).c_str() );
    samplerUniformNames[unit] = uniformName;
}

// Reads " name", " name[start]" or " name[start], count". For " bones[8], 4" start is 8 and count
// 4, so the parameter has at least 12 elements; without a bracket it has at least 1.
void ParseConstant( std::string_view parameter, std::string_view uniform, Vector_c<GlNameInfo_c>& nameInfos )
{
    int start = 0;
    int count = 1;
    const size_t bracket = uniform.find( '[' );
    if ( bracket != std::string_view::npos )
    {
        if ( !ReadInt( uniform.substr( bracket + 1 ), start ) )
            return;
        const size_t comma = uniform.find( ',', bracket );
        if ( comma != std::string_view::npos && !ReadInt( uniform.substr( comma + 1 ), count ) )
            return;
        uniform = uniform.substr( 0, bracket );
    }
    else
    {
        uniform = CutAtSpace( uniform );
    }
    // Comparing with the maximum less count avoids the sum overflowing. Start 4000 with count 96
    // just fits 4096; with count 97 the limit is 3999 and the line is refused.
    if ( start < 0 || count < 0 || start > kGlMaxVarElements - count )
        return;
    StrId_c uniformName;
    if ( !MakeFieldId( uniform, uniformName ) )
        return;
    // Lines for "lights[0]" and "lights[3]" both become "lights" and so share one entry.
    const size_t parameterBracket = parameter.find( '[', 1 );
    const StrId_c parameterName = MakeStrId( std::string( parameter.substr( 0, parameterBracket ) ).c_str() );

    GlNameInfo_c* info = nullptr;
    for ( GlNameInfo_c& existing : nameInfos )
    {
        if ( existing.parameterName == parameterName )
            info = &existing;
    }
    if ( !info )
        info = &nameInfos.PushBack();
    info->uniformName = uniformName;
    info->parameterName = parameterName;
    // The entry keeps the highest end seen, whatever the order of the lines: starts 0 and 3 with
    // count 1 each give 4 elements. The uniform name is that of the last line read.
    if ( start + count > info->elementCount )
        info->elementCount = start + count;
}

void ParseVarLine( std::string_view line, Vector_c<StrId_c>& samplerNames,
                   Vector_c<StrId_c>& samplerUniformNames, Vector_c<GlNameInfo_c>& nameInfos )
{
    const std::vector<std::string_view> fields = Split( line, ':', true );
    if ( fields.size() < 3 )
        return;
    // The words are the marker, the type and the parameter name; the type is not looked at. Empty
    // pieces are dropped here so that extra blanks do not shift the name.
    const std::vector<std::string_view> words = Split( fields[0], ' ', false );
    if ( words.size() < 3 )
        return;
    const std::string_view parameter = words[2];
    const std::string_view resource = fields[1];
    const size_t markerLength = sizeof( kTexUnitMarker ) - 1;
    // Field 1 decides the kind of line: a texture unit means a sampler, exactly two blanks mean a
    // constant, and anything else is ignored.
    if ( resource.substr( 0, markerLength ) == kTexUnitMarker )
        ParseSampler( parameter, resource.substr( markerLength ), fields[2], samplerNames,
                      samplerUniformNames );
    else if ( resource == kNoResource )
        ParseConstant( parameter, fields[2], nameInfos );
}
} // namespace

GlShaderPreamble_s PrepareGlShaderSource( String_c& source, bool vertex, bool uniformBuffers,
                                          int shadingLanguageVersion )
{
    const s32 version = source.find( kVersionDirective );
    if ( version != String_c::kNotFound )
    {
        // sizeof counts the terminating null, so this skips the directive's 8 characters and the
        // separator after it. In a source that ends right after "#version" the position is past
        // the end, which the length test catches before the view is made.
        const s32 number = version + s32( sizeof( kVersionDirective ) );
        int value = 0;
        if ( number <= source.length() &&
             ReadInt( std::string_view( source.c_str() + number, size_t( source.length() - number ) ),
                      value ) &&
             value == 120 )
        {
            // Overwriting two characters turns the line into a comment without moving any text, so
            // line numbers hold. A vertex source gets its version back from the preamble, since
            // the directive has to come before the declarations placed there; a pixel source gets
            // three empty texts.
            source[version] = '/';
            source[version + 1] = '/';
            return { vertex ? kAttributePreamble : "", "", vertex ? kFirstLine : "" };
        }
        // Any other version stays in the source, and nothing is put in front of it, so the
        // directive stays first.
        return { "", "", "" };
    }
    if ( uniformBuffers && shadingLanguageVersion >= 130 )
        return { kUniformBufferHeader, vertex ? kVertexBufferMacros : kPixelBufferMacros, kFirstLine };
    return { kFallbackHeader, vertex ? kFallbackVertexDefines : kFallbackPixelDefines, kFirstLine };
}

// The arrays are added to, not cleared, so pass empty ones for a fresh result. Only lines with the
// marker in their very first column count.
void ParseGlShaderVars( const char* source, Vector_c<StrId_c>& samplerNames,
                        Vector_c<StrId_c>& samplerUniformNames, Vector_c<GlNameInfo_c>& nameInfos )
{
    LineReader_c reader( source );
    String_c line;
    while ( reader.ReadLine( line ) )
    {
        const std::string_view text( line.c_str(), size_t( line.length() ) );
        if ( text.starts_with( kVarMarker ) )
            ParseVarLine( text, samplerNames, samplerUniformNames, nameInfos );
    }
}

} // namespace kel
