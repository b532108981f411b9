#include "graphics/Shader.h"

#include "core/common/StringUtil.h"
#include "core/file/FileSystem.h"
#include "core/file/WholeFileLimit.h"
#include "graphics/GfxDevice.h"

namespace kel
{

namespace
{
const char kIncludeDirective[] = "#include";

// The whole file at path, read straight into the text; empty when it does not load.
String_c LoadText( const char* path )
{
    FileSystem_c* files = FileSystem_c::Get();
    const s64 length = files ? files->GetFileLength( path ) : 0;
    String_c text;
    if ( length <= 0 || !common::FitsWholeFileLimit( length ) )
        return text;
    text.resize( s32( length ) );
    unsigned char* bytes = reinterpret_cast<unsigned char*>( text.Begin() );
    text.resize( s32( files->Load( path, bytes, false, length ) ) );
    return text;
}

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
} // namespace

bool Shader_c::Load( const char* name )
{
    String_c source = LoadText( name );
    if ( !source.empty() )
    {
        ApplyIncludes( source, name );
        return Compile( source.c_str(), source.length() );
    }
    const GfxDevice_c* device = GfxDevice_c::Get();
    if ( !device || !String_c::ExtractFileExtension( String_c( name ) ).empty() )
        return false;
    String_c withExtension( name );
    withExtension += device->GetShaderSourceExtension();
    return Load( withExtension.c_str() );
}

bool Shader_c::Compile( [[maybe_unused]] const char* source, [[maybe_unused]] int length )
{
    return false;
}

void Shader_c::ApplyIncludes( String_c& source, const char* name )
{
    String_c folder( name );
    folder.RemoveFilename();

    Vector_c<ShaderInclude_s> includes;
    const s32 directiveLength = s32( sizeof( kIncludeDirective ) - 1 );
    for ( s32 position = source.find( kIncludeDirective ); position >= 0;
          position = source.find( kIncludeDirective, position ) )
    {
        const s32 open = FindOnLine( source, '"', position + directiveLength );
        const s32 close = open >= 0 ? FindOnLine( source, '"', open + 1 ) : -1;
        if ( close < 0 )
        {
            position += directiveLength;
            continue;
        }
        String_c path( folder );
        if ( close > open + 1 ) // substr reads a count of 0 as "to the end"
            path += source.substr( open + 1, close - open - 1 );
        includes.PushBack( ShaderInclude_s{ path, String_c(), position, close - position + 1 } );
        position = close + 1;
    }
    if ( includes.IsEmpty() )
        return;

    for ( ShaderInclude_s& include : includes )
        include.contents = LoadText( include.path.c_str() );
    // Last first, so the earlier positions stay valid.
    for ( s32 i = includes.Size() - 1; i >= 0; --i )
        source.replace( includes[i].position, includes[i].length, includes[i].contents );

    String_c platform( GetPlatformCharString() );
    platform.ToUpper();
    String_c define( "#define KEL_" );
    define += platform;
    define += " 1\r\n";
    define += source;
    source = define;
}

const Vector_c<ConstantLayout_c>* Shader_c::GetConstants() const
{
    return nullptr;
}

void Shader_c::ReleaseResources()
{
    m_programs.Reset();
    m_samplerNames.Reset();
}

int Shader_c::GetTextureUnit( const StrId_c& id ) const
{
    for ( s32 i = 0; i < m_samplerNames.Size(); ++i )
    {
        if ( m_samplerNames[i] == id )
            return i;
    }
    return -1;
}

} // namespace kel
