#include "graphics/ShaderIncludes.h"

#include "core/common/StringUtil.h"
#include "core/container/Vector.h"
#include "core/file/FileSystem.h"
#include "core/file/WholeFileLimit.h"
#include "core/framework/LoadFailure.h"

#include <algorithm>
#include <memory>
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
    s32 line;       // the directive's line in the source, from 1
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

// Appends the whole file at path, sized by its open stream (a packed entry's inflated bytes,
// not its index's word), with room for more bytes after it. Returns why it was not appended:
// null, "does not load" (it does not open or read whole), "is empty" or the whole-file limit's
// words.
const char* AppendFile( String_c& text, const char* path, s64 more = 0 )
{
    FileSystem_c* files = FileSystem_c::Get();
    const std::unique_ptr<Stream_c> stream( files ? files->OpenForRead( path, kShareRead ) : nullptr );
    if ( !stream || !stream->IsReadable() )
        return kShaderFileNotRead;
    const s64 length = stream->GetLength();
    if ( length == 0 )
        return kShaderFileEmpty;
    const s32 start = text.length();
    if ( !common::FitsWholeFileLimit( start + length ) )
        return common::kLargerThanWholeFileLimit;
    text.reserve( s32( std::min<s64>( start + length + more, common::kMaxWholeFileBytes ) ) );
    text.resize( s32( start + length ) );
    if ( stream->ReadExactly( text.Begin() + start, length ) )
        return nullptr;
    text.resize( start );
    return kShaderFileNotRead;
}

// Why the include's file did not append (AppendFile), after its path; a name no file system
// here holds (longer than a folder entry's) is said to be too long rather than missing.
std::string IncludeFault( const Include_s& include, const char* why )
{
    std::string_view name( include.name.c_str(), size_t( include.name.length() ) );
    bool tooLong = false;
    for ( size_t start = 0; start <= name.size() && !tooLong; )
    {
        const size_t end = std::min( name.find_first_of( "/\\", start ), name.size() );
        tooLong = end - start > size_t( DirectoryEntry_c::kMaxNameLength );
        start = end + 1;
    }
    if ( tooLong && !framework::IsAnythingAt( include.path.c_str() ) )
        return std::string( include.path.c_str() ) + " has a file or folder name longer than " +
               std::to_string( DirectoryEntry_c::kMaxNameLength ) + " bytes";
    return framework::NotLoadedReason( include.path.c_str(), why );
}

// The line that makes the next line of the text line number line of source string number
// source. The device compiles GLSL 1.20 or 1.30, where "#line n" numbers the line after it n + 1.
String_c LineDirective( s32 line, s32 source )
{
    String_c directive;
    directive.format( "#line %d %d\n", line - 1, source );
    return directive;
}

// What goes before and after the text of include number, spliced for the directive on line:
// the lines of the include count from 1 as source string number, then the rest of the
// directive's line and the lines after it are the source's own again.
String_c IncludeFront( s32 number )
{
    return "\n" + LineDirective( 1, number );
}

String_c IncludeBack( s32 line )
{
    return "\n" + LineDirective( line, 0 );
}

// The lines that go in front of a source with includes: the platform's define, then the
// number of the source's first line.
String_c Front()
{
    String_c platform( GetPlatformCharString() );
    platform.ToUpper();
    String_c front( "#define KEL_" );
    front += platform;
    front += " 1\r\n";
    front += LineDirective( 1, 0 );
    return front;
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
    s32 line = 1;
    s32 counted = 0; // the newlines before counted are in line
    for ( s32 position = Find( text, 0 ); position >= 0; position = Find( text, position ) )
    {
        line += s32( std::count( text.begin() + counted, text.begin() + position, '\n' ) );
        counted = position;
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
        include.line = line;
        include.fileLength = files ? std::max<s64>( files->GetFileLength( include.path.c_str() ), 0 ) : 0;
        position = close + 1;
    }
    return includes;
}

// Adds to length, the text's before any splice, what each include changes in turn, and returns
// why the text is refused when one takes it past the limit (length then stops there); else empty.
String_c SpliceFault( s64& length, const Vector_c<Include_s>& includes, const char* path )
{
    for ( s32 i = 0; i < includes.Size(); ++i )
    {
        const Include_s& include = includes[i];
        length += include.fileLength - include.length;
        if ( include.fileLength > 0 )
            length += IncludeFront( i + 1 ).length() + IncludeBack( include.line ).length();
        if ( !common::FitsWholeFileLimit( include.fileLength ) )
            return include.path + " " + common::kLargerThanWholeFileLimit;
        if ( !common::FitsWholeFileLimit( length ) )
            return String_c( path ) + " " + common::kLargerThanWholeFileLimit + " with " + include.path +
                   " included";
    }
    return String_c();
}
} // namespace

String_c LoadShaderText( const char* path, const char** fault )
{
    String_c text;
    const char* why = AppendFile( text, path );
    if ( fault )
        *fault = why;
    return text;
}

String_c ExpandShaderIncludes( String_c& source, const char* path, Vector_c<String_c>* includedPaths )
{
    const Vector_c<Include_s> includes = FindIncludes( source, path );
    if ( includes.IsEmpty() )
        return String_c();
    String_c text = Front();
    s64 length = s64( text.length() ) + source.length();
    String_c fault = SpliceFault( length, includes, path );
    if ( !fault.empty() )
        return fault;

    if ( includedPaths )
        includedPaths->Resize( includes.Size() );
    // The text grows by what each include holds when it is read, not by what its length says.
    s32 from = 0;
    for ( s32 i = 0; i < includes.Size(); ++i )
    {
        const Include_s& include = includes[i];
        text.append( source, from, include.position - from );
        from = include.position + include.length;
        const s32 before = text.length();
        const String_c back = IncludeBack( include.line );
        text += IncludeFront( i + 1 );
        const char* why = AppendFile( text, include.path.c_str(), back.length() + source.length() - from );
        if ( !why )
        {
            text += back;
            if ( includedPaths )
                ( *includedPaths )[i] = include.path;
            continue;
        }
        text.resize( before );
        if ( why != kShaderFileEmpty )
            framework::ReportLoadFailure( "shader include", include.name.c_str(),
                                          IncludeFault( include, why ) + "; " + path +
                                              " is compiled without it" );
    }
    text.append( source, from, source.length() - from );
    source.swap( text );
    return String_c();
}

String_c ShaderIncludeFault( const char* path )
{
    const String_c source = LoadShaderText( path );
    s64 length = s64( Front().length() ) + source.length();
    return SpliceFault( length, FindIncludes( source, path ), path );
}

} // namespace kel
