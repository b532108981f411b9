#include "graphics/ShaderIncludes.h"

#include "core/common/StringUtil.h"
#include "core/container/Vector.h"
#include "core/file/FileSystem.h"
#include "core/file/WholeFileLimit.h"
#include "core/framework/LoadFailure.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace kel
{

namespace
{
const char kIncludeDirective[] = "#include";

// One directive of a source and the file it names.
struct Include_s
{
    String_c name;  // as written between the quotes
    String_c path;  // the shader's folder followed by the name
    s32 position;   // of the directive's '#'
    s32 length;     // through the closing quote
    s64 fileLength; // 0 when the file is missing
};

// The position of c in source from from, on the same line; -1 when it is not there.
s32 FindOnLine( const String_c& source, char c, s32 from )
{
    for ( s32 i = from; i < source.length(); ++i )
    {
        if ( source[i] == c )
            return i;
        if ( source[i] == '\n' || source[i] == '\r' )
            break;
    }
    return -1;
}

// The position of the next directive in text from from; -1 when there is none.
s32 Find( std::string_view text, s32 from )
{
    const size_t position = text.find( kIncludeDirective, size_t( from ) );
    return position == std::string_view::npos ? -1 : s32( position );
}

// Appends the whole file at path when it has at most length bytes; returns the bytes appended,
// 0 when it has more or does not load. text must have room for length more bytes.
s64 AppendFile( String_c& text, const char* path, s64 length )
{
    FileSystem_c* files = FileSystem_c::Get();
    const s32 start = text.length();
    text.resize( start + s32( length ) );
    unsigned char* bytes = reinterpret_cast<unsigned char*>( text.Begin() + start );
    const s64 read = files ? files->Load( path, bytes, false, length ) : 0;
    text.resize( start + s32( read ) );
    return read;
}

// The line that goes in front of a source with includes.
String_c PlatformDefine()
{
    String_c platform( GetPlatformCharString() );
    platform.ToUpper();
    String_c define( "#define KEL_" );
    define += platform;
    define += " 1\r\n";
    return define;
}

// The directives of source, the text of the shader file at path, each with its file's length.
Vector_c<Include_s> FindIncludes( const String_c& source, const char* path )
{
    FileSystem_c* files = FileSystem_c::Get();
    String_c folder( path );
    folder.RemoveFilename();
    Vector_c<Include_s> includes;
    // A view, so each search starts where the last ended (a C string search measures the rest).
    const std::string_view text( source.c_str(), size_t( source.length() ) );
    const s32 directiveLength = s32( sizeof( kIncludeDirective ) - 1 );
    for ( s32 position = Find( text, 0 ); position >= 0; position = Find( text, position ) )
    {
        const s32 open = FindOnLine( source, '"', position + directiveLength );
        const s32 close = open >= 0 ? FindOnLine( source, '"', open + 1 ) : -1;
        if ( close < 0 )
        {
            position += directiveLength;
            continue;
        }
        Include_s& include = includes.PushBack();
        if ( close > open + 1 ) // substr reads a count of 0 as "to the end"
            include.name = source.substr( open + 1, close - open - 1 );
        include.path = folder + include.name;
        include.position = position;
        include.length = close - position + 1;
        include.fileLength = files ? std::max<s64>( files->GetFileLength( include.path.c_str() ), 0 ) : 0;
        position = close + 1;
    }
    return includes;
}

// Adds to length, the text's before any splice, what each include changes in turn, and returns
// why the text is refused when one takes it past the limit (length then stops there); else empty.
String_c SpliceFault( s64& length, const Vector_c<Include_s>& includes, const char* path )
{
    for ( const Include_s& include : includes )
    {
        length += include.fileLength - include.length;
        if ( !common::FitsWholeFileLimit( include.fileLength ) )
            return include.path + " " + common::kLargerThanWholeFileLimit;
        if ( !common::FitsWholeFileLimit( length ) )
            return String_c( path ) + " " + common::kLargerThanWholeFileLimit + " with " + include.path +
                   " included";
    }
    return String_c();
}
} // namespace

String_c LoadShaderText( const char* path )
{
    FileSystem_c* files = FileSystem_c::Get();
    const s64 length = files ? files->GetFileLength( path ) : 0;
    String_c text;
    if ( length > 0 && common::FitsWholeFileLimit( length ) )
        AppendFile( text, path, length );
    return text;
}

String_c ExpandShaderIncludes( String_c& source, const char* path )
{
    const Vector_c<Include_s> includes = FindIncludes( source, path );
    if ( includes.IsEmpty() )
        return String_c();
    String_c text = PlatformDefine();
    s64 length = s64( text.length() ) + source.length();
    String_c fault = SpliceFault( length, includes, path );
    if ( !fault.empty() )
        return fault;

    FileSystem_c* files = FileSystem_c::Get();
    text.reserve( s32( length ) );
    s32 from = 0;
    for ( const Include_s& include : includes )
    {
        text.append( source, from, include.position - from );
        from = include.position + include.length;
        const bool empty = include.fileLength == 0 && files && files->DoesFileExist( include.path.c_str() );
        if ( AppendFile( text, include.path.c_str(), include.fileLength ) == 0 && !empty )
            framework::ReportLoadFailure(
                "shader include", include.name.c_str(),
                framework::NotLoadedReason( include.path.c_str(), "does not load" ) + "; " + path +
                    " is compiled without it" );
    }
    text.append( source, from, source.length() - from );
    source.swap( text );
    return String_c();
}

String_c ShaderIncludeFault( const char* path )
{
    const String_c source = LoadShaderText( path );
    s64 length = s64( PlatformDefine().length() ) + source.length();
    return SpliceFault( length, FindIncludes( source, path ), path );
}

} // namespace kel
