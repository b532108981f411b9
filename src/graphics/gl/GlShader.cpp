/*
 * Compiles GLSL stages and keeps the names found in their source. Compile stores the log of a
 * failure, and Load prints and clears it; after a success the names are parsed for FindNameInfo to
 * search. The shader object is made once, in the stage's constructor, so after ReleaseResources
 * Compile returns false.
 */
#include <GL/glew.h>

#include "graphics/gl/GlShader.h"

#include "core/common/PrintOnce.h"
#include "graphics/gl/GlCaps.h"

#include <string>

namespace kel
{

namespace
{
// Room for the compiler's log; a longer log is cut.
constexpr int kCompileLogSize = 2048;
} // namespace

// Calls OpenGL at once, so a context must be current and GLEW started before a stage is
// constructed.
GlVertexShader_c::GlVertexShader_c() : GlShaderClass_c( glCreateShader( GL_VERTEX_SHADER ) )
{
}

GlPixelShader_c::GlPixelShader_c() : GlShaderClass_c( glCreateShader( GL_FRAGMENT_SHADER ) )
{
}

GlShader_c::~GlShader_c()
{
    DeleteGlObject();
}

void GlShader_c::DeleteGlObject()
{
    if ( m_glObject != 0 )
        glDeleteShader( m_glObject );
    // Zero lets the destructor run after ReleaseResources without deleting twice.
    m_glObject = 0;
}

bool GlShader_c::Load( const char* name )
{
    const bool loaded = Shader_c::Load( name );
    // The log is tested, not loaded, so a load that fails without a stored log prints nothing
    // here.
    if ( !m_compileLog.empty() )
    {
        // Once: a program asked for every frame would repeat its log every frame.
        std::string message =
            std::string( "Shader " ) + name + " does not compile:\n" + m_compileLog.c_str() + "\n";
        // The log's first number is the source string: 0 the file, n its n-th include.
        for ( s32 i = 0; i < m_includedPaths.Size(); ++i )
        {
            // An empty path is skipped but keeps its number, so the later ones still match the
            // log.
            if ( !m_includedPaths[i].empty() )
                message += "source " + std::to_string( i + 1 ) + " is " + m_includedPaths[i].c_str() + "\n";
        }
        PrintOnce( message );
        m_compileLog.clear();
    }
    return loaded;
}

bool GlShader_c::Compile( const char* source, int length )
{
    if ( m_glObject == 0 || !source || length < 0 )
        return false;
    // Asking the object for its type lets one Compile serve both stages.
    GLint type = 0;
    glGetShaderiv( m_glObject, GL_SHADER_TYPE, &type );
    const GlCaps_s& caps = GetGlCaps();
    String_c text( source, length );
    const GlShaderPreamble_s preamble = PrepareGlShaderSource(
        text, type == GL_VERTEX_SHADER, caps.uniformBuffers, caps.shadingLanguageVersion );

    const GLchar* strings[] = { preamble.header, preamble.defines, preamble.numbering, text.c_str() };
    // Null lengths mean that each string is read up to its terminator.
    glShaderSource( m_glObject, 4, strings, nullptr );
    glCompileShader( m_glObject );
    GLint compiled = GL_FALSE;
    glGetShaderiv( m_glObject, GL_COMPILE_STATUS, &compiled );
    if ( compiled != GL_TRUE )
    {
        char log[kCompileLogSize] = {};
        glGetShaderInfoLog( m_glObject, kCompileLogSize, nullptr, log );
        m_compileLog = log[0] != 0 ? log : "(no log)";
        return false;
    }
    ParseGlShaderVars( text.c_str(), m_samplerNames, m_samplerUniformNames, m_nameInfos );
    return true;
}

void GlShader_c::ReleaseResources()
{
    DeleteGlObject();
    m_samplerUniformNames.Reset();
    m_nameInfos.Reset();
    Shader_c::ReleaseResources();
}

// The result points into m_nameInfos, so it must not be kept past ReleaseResources or another
// Compile.
const GlNameInfo_c* GlShader_c::FindNameInfo( const StrId_c& uniformName ) const
{
    for ( const GlNameInfo_c& info : m_nameInfos )
    {
        if ( info.uniformName == uniformName )
            return &info;
    }
    return nullptr;
}

} // namespace kel
