#include "GraphicsDevice/Gl/GlDevice.h"

#include <GL/glew.h>

#include "GraphicsDevice/GfxContext.h"
#include "GraphicsDevice/GfxWindow.h"
#include "GraphicsDevice/Gl/GlCaps.h"
#include "GraphicsDevice/Gl/GlDriverChecks.h"
#include "GraphicsDevice/Gl/GlTypes.h"
#include "GraphicsDevice/NullBuffer.h"

#include <cstdio>
#include <vector>

namespace kel
{

namespace
{
// Drops the errors already raised, so that the next glGetError speaks of the next call. A lost
// context may keep reporting, hence the bound.
void ClearGlErrors()
{
    for ( int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i )
    {
    }
}

// What the driver says of uniform buffers; asked only when it has them.
UniformBufferLimits_s ReadUniformBufferLimits( bool extension )
{
    UniformBufferLimits_s limits = { extension, 0, false };
    if ( !extension )
        return limits;
    ClearGlErrors();
    GLint bindings = 0;
    glGetIntegerv( GL_MAX_UNIFORM_BUFFER_BINDINGS, &bindings );
    limits.maxBindings = glGetError() == GL_NO_ERROR ? bindings : 0;
    if ( limits.maxBindings >= kUniformBufferBindings )
    {
        glBindBufferBase( GL_UNIFORM_BUFFER, kUniformBufferBindings - 1, 0 );
        limits.bindsLastSlot = glGetError() == GL_NO_ERROR;
    }
    return limits;
}
} // namespace

GlDevice_c* GlDevice_c::Create()
{
    GlDevice_c* device = new GlDevice_c;
    if ( !device->Initialise() )
    {
        delete device;
        return nullptr;
    }
    device->RegisterSystem( false );
    return device;
}

GlDevice_c::~GlDevice_c()
{
    GfxContext_c::Get()->SetDeviceContext( nullptr );
    if ( m_display )
    {
        m_display->Shutdown();
        delete m_display;
    }
}

bool GlDevice_c::Initialise()
{
    if ( m_display )
        return false;
    m_shaderPlatformWord = "gl";
    m_shaderSourceExtension = ".glsl";
    GfxWindow_c* window = GfxWindow_c::Get();
    m_display = window ? window->AttachOpenGl() : nullptr;
    if ( !m_display || !m_display->Create( GfxDisplayDesc_c{ 18, 28, true, 2, 3 } ) )
        return false;
    if ( !StartGlew( *window ) )
        return false;

    const char* versionText = reinterpret_cast<const char*>( glGetString( GL_SHADING_LANGUAGE_VERSION ) );
    m_shadingLanguageVersion = ParseShadingLanguageVersion( versionText );
    if ( m_shadingLanguageVersion < kMinShadingLanguageVersion )
    {
        if ( versionText )
            std::printf( "OpenGL shading language %s is too old: 1.20 or later is needed\n", versionText );
        return false;
    }

    SetGlCaps( DecideFeatures() );
    m_hasBaseVertexDraws = GetGlCaps().baseVertex;
    m_hasPerTargetBlending = GetGlCaps().drawBuffersBlend;
    EnumerateTextureSupport();
    m_renderTargetFlip = -1.0f;
    m_display->SetSwapInterval( 1 );
    Colour_c::SetColourByteOrder( kColourAbgr );
    GfxContext_c::Get()->SetDeviceContext( CreateDeviceContext() );
    return true;
}

bool GlDevice_c::StartGlew( GfxWindow_c& window )
{
    if ( glewInit() == GLEW_OK && GLEW_VERSION_2_0 && GLEW_EXT_framebuffer_object )
        return true;
    window.ShowErrorBox(
        "Error starting OpenGL.  Minimum of OpenGL 2.0 and EXT_framebuffer_object required.  "
        "Try updating your graphics drivers.",
        nullptr );
    return false;
}

GlCaps_s GlDevice_c::DecideFeatures() const
{
    GlCaps_s caps = GlCaps_s::FromDriver();
    caps.shadingLanguageVersion = m_shadingLanguageVersion;
    caps.uniformBuffers =
        UseUniformBuffers( m_shadingLanguageVersion, ReadUniformBufferLimits( caps.uniformBuffers ) );
    caps.textureStorage = false;
    caps.ApplyFallbackSettings();
    return caps;
}

void GlDevice_c::EnumerateTextureSupport()
{
    GLint count = 0;
    glGetIntegerv( GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count );
    std::vector<GLint> listed( size_t( count > 0 ? count : 0 ) );
    if ( !listed.empty() )
        glGetIntegerv( GL_COMPRESSED_TEXTURE_FORMATS, listed.data() );
    const std::vector<GlSurfaceFormat_e> formats( listed.begin(), listed.end() );
    GlTypes_c::SetCompressedTextureSupport(
        GlTypes_c::MakeCompressedTextureSupport( formats.data(), int( formats.size() ) ) );
}

IntrusivePtr_c<GfxBuffer_c> GlDevice_c::CreateConstantBuffer( const GfxBufferDesc_c& desc )
{
    if ( !GetGlCaps().uniformBuffers )
        return IntrusivePtr_c<GfxBuffer_c>( new NullBuffer_c( desc ) );
    return GfxDevice_c::CreateConstantBuffer( desc );
}

} // namespace kel
