/*
 * Starts OpenGL on the window, works out what the driver can do, and then makes the graphics
 * objects the rest of the program asks for. Create runs Initialise, whose order matters: the
 * display brings the context, GLEW loads its functions, and only then can the capabilities be
 * decided and the device context made. Several factories read those capabilities to choose between
 * two implementations or to return null. Shaders and named textures come through the resource
 * system instead, under the class ids stored during Initialise.
 */
#include "graphics/gl/GlDevice.h"

#include <GL/glew.h>

#include "core/resource/ResourceSystem.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxWindow.h"
#include "graphics/NullBuffer.h"
#include "graphics/gl/GlBlendState.h"
#include "graphics/gl/GlBuffer.h"
#include "graphics/gl/GlCaps.h"
#include "graphics/gl/GlContext.h"
#include "graphics/gl/GlDepthStencilState.h"
#include "graphics/gl/GlDepthStencilSurface.h"
#include "graphics/gl/GlDriverChecks.h"
#include "graphics/gl/GlFrameBuffer.h"
#include "graphics/gl/GlRasterState.h"
#include "graphics/gl/GlSamplerState.h"
#include "graphics/gl/GlShader.h"
#include "graphics/gl/GlShaderProgram.h"
#include "graphics/gl/GlTexture.h"
#include "graphics/gl/GlTimeQuery.h"
#include "graphics/gl/GlTypes.h"
#include "graphics/gl/GlVertexArray.h"
#include "graphics/gl/GlVertexDeclaration.h"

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
    // An error left by earlier calls would otherwise be taken below for a failure of this query.
    ClearGlErrors();
    GLint bindings = 0;
    glGetIntegerv( GL_MAX_UNIFORM_BUFFER_BINDINGS, &bindings );
    limits.maxBindings = glGetError() == GL_NO_ERROR ? bindings : 0;
    if ( limits.maxBindings >= kUniformBufferBindings )
    {
        // The reported count alone is not relied on: the highest slot is tried by binding buffer
        // 0, which leaves it empty. The error flag is clear at this point, because a failed query
        // sets maxBindings to 0 and never gets here.
        glBindBufferBase( GL_UNIFORM_BUFFER, kUniformBufferBindings - 1, 0 );
        limits.bindsLastSlot = glGetError() == GL_NO_ERROR;
    }
    return limits;
}

// Stores the id the resource system gives the class name in Class_t; a name registered before
// leaves the id as it is.
template <typename Class_t> void RegisterResourceClass( ResourceSystem_c& resources, const char* name )
{
    const s32 id = resources.RegisterResourceClass( name );
    if ( id != -1 )
        Class_t::SetClassId( id );
}

// The resource of Class_t named name, loaded (not streamed) on first use; null without a
// resource system or when it does not load.
template <typename Base_t, typename Class_t> IntrusivePtr_c<Base_t> LoadResource( const char* name )
{
    ResourceSystem_c* resources = ResourceSystem_c::Get();
    return resources ? IntrusivePtr_c<Base_t>( resources->LoadPtr<Class_t>( name, false ) ) : nullptr;
}

// A buffer object of the description; null for a negative size.
IntrusivePtr_c<GfxBuffer_c> MakeGlBuffer( const GfxBufferDesc_c& desc )
{
    if ( desc.size < 0 )
        return nullptr;
    return IntrusivePtr_c<GfxBuffer_c>( new GlBuffer_c( desc ) );
}
} // namespace

// Registers the device only once Initialise has succeeded. A failed start goes through the
// destructor, which therefore has to cope with a device that stopped at any step, including one
// without a display.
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

// The display goes last because OpenGL objects can only be deleted while their context exists.
// Before that the device context is dropped and the resource classes of textures and shaders are
// released.
GlDevice_c::~GlDevice_c()
{
    GfxContext_c::Get()->SetDeviceContext( nullptr );
    if ( ResourceSystem_c* resources = ResourceSystem_c::Get() )
    {
        resources->ForceResourceClassRelease( GlTexture_c::GetClassId() );
        resources->ForceResourceClassRelease( GlPixelShader_c::GetClassId() );
        resources->ForceResourceClassRelease( GlVertexShader_c::GetClassId() );
    }
    if ( m_display )
    {
        m_display->Shutdown();
        delete m_display;
    }
}

// Stops at the first step that fails and undoes nothing itself; Create then deletes the device. A
// device that already has a display refuses a second start.
bool GlDevice_c::Initialise()
{
    if ( m_display )
        return false;
    if ( ResourceSystem_c* resources = ResourceSystem_c::Get() )
    {
        RegisterResourceClass<GlVertexShader_c>( *resources, "GlVertexShader_c" );
        RegisterResourceClass<GlPixelShader_c>( *resources, "GlPixelShader_c" );
        RegisterResourceClass<GlTexture_c>( *resources, "GlTexture_c" );
    }
    m_shaderPlatformWord = "gl";
    m_shaderSourceExtension = ".glsl";
    GfxWindow_c* window = GfxWindow_c::Get();
    m_display = window ? window->AttachOpenGl() : nullptr;
    if ( !m_display || !m_display->Create( GfxDisplayDesc_c{ 18, 28, true, 2, 3 } ) )
        return false;
    // The window cannot be null here: without one m_display stays null and the test above has
    // returned.
    if ( !StartGlew( *window ) )
        return false;

    const char* versionText = reinterpret_cast<const char*>( glGetString( GL_SHADING_LANGUAGE_VERSION ) );
    m_shadingLanguageVersion = ParseShadingLanguageVersion( versionText );
    // Checked before the capabilities and the device context are set up. The driver may give no
    // version text at all, so the message is printed only when there is one.
    if ( m_shadingLanguageVersion < kMinShadingLanguageVersion )
    {
        if ( versionText )
            std::printf( "OpenGL shading language %s is too old: 1.20 or later is needed\n", versionText );
        return false;
    }

    // Must come before the copies below and before any factory that asks GetGlCaps, since they all
    // read what is stored here.
    SetGlCaps( DecideFeatures() );
    m_hasBaseVertexDraws = GetGlCaps().baseVertex;
    m_hasPerTargetBlending = GetGlCaps().drawBuffersBlend;
    EnumerateTextureSupport();
    m_renderTargetFlip = -1.0f;
    m_display->SetSwapInterval( 1 );
    Colour_c::SetColourByteOrder( kColourAbgr );
    // Left to the end because the context's constructor sends its starting state to the driver,
    // which needs a current OpenGL context and the functions GLEW has loaded.
    GfxContext_c::Get()->SetDeviceContext( CreateDeviceContext() );
    return true;
}

bool GlDevice_c::StartGlew( GfxWindow_c& window )
{
    // glewInit loads the context's functions before it looks for a GLX display; a context made
    // through EGL (SDL's offscreen driver) has none, and needs none.
    const GLenum started = glewInit();
    const bool loaded = started == GLEW_OK || started == GLEW_ERROR_NO_GLX_DISPLAY;
    // The GLEW flags mean something only after the functions were loaded, so that is tested first.
    // Both conditions are required: version 2.0 without the extension still ends in the error box.
    if ( loaded && GLEW_VERSION_2_0 && GLEW_EXT_framebuffer_object )
        return true;
    window.ShowErrorBox(
        "Error starting OpenGL.  Minimum of OpenGL 2.0 and EXT_framebuffer_object required.  "
        "Try updating your graphics drivers.",
        nullptr );
    return false;
}

// Starts from what the driver reports and then adjusts it. The fallback settings are applied last,
// so they act on the decided values and nothing here overwrites them.
GlCaps_s GlDevice_c::DecideFeatures() const
{
    GlCaps_s caps = GlCaps_s::FromDriver();
    caps.shadingLanguageVersion = m_shadingLanguageVersion;
    // The reported flag is read as an argument before the decision replaces it. It ends up true
    // only if UseUniformBuffers accepts both the language version and the limits.
    caps.uniformBuffers =
        UseUniformBuffers( m_shadingLanguageVersion, ReadUniformBufferLimits( caps.uniformBuffers ) );
    caps.textureStorage = false;
    caps.ApplyFallbackSettings();
    return caps;
}

// Asks for the count first, because the second query writes that many integers and the list must
// have room for them: a count of 3 gives three entries. With a count of 0 the second query is
// skipped and the support is built from an empty list.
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

// [SECTION] Factories

IntrusivePtr_c<GfxDeviceContext_c> GlDevice_c::CreateDeviceContext()
{
    return IntrusivePtr_c<GfxDeviceContext_c>( new GlContext_c );
}

IntrusivePtr_c<BlendState_c> GlDevice_c::CreateBlendState( const BlendStateDesc_c* descs, int count )
{
    // The context keeps blend shadows for kMaxTargets targets, so a state may not describe more
    // than that.
    if ( !descs || count < 1 || count > GlBlendState_c::kMaxTargets )
        return nullptr;
    return IntrusivePtr_c<BlendState_c>( new GlBlendState_c( descs, count ) );
}

IntrusivePtr_c<DepthStencilState_c> GlDevice_c::CreateDepthStencilState( const DepthStencilStateDesc_c& desc )
{
    // The class's operator new is noexcept and yields null when its pool is full, in which case
    // C++ skips the constructor. With 256 states alive, the next call returns a null pointer,
    // which the context binds as the default depth state.
    return IntrusivePtr_c<DepthStencilState_c>( new GlDepthStencilState_c( desc ) );
}

IntrusivePtr_c<RasterState_c> GlDevice_c::CreateRasterState( const RasterStateDesc_c& desc )
{
    return IntrusivePtr_c<RasterState_c>( new GlRasterState_c( desc ) );
}

IntrusivePtr_c<SamplerState_c> GlDevice_c::CreateSamplerState( const SamplerStateDesc_c& desc )
{
    if ( GetGlCaps().samplerObjects )
        return IntrusivePtr_c<SamplerState_c>( new Gl3SamplerState_c( desc ) );
    return IntrusivePtr_c<SamplerState_c>( new Gl2SamplerState_c( desc ) );
}

IntrusivePtr_c<VertexArray_c> GlDevice_c::CreateVertexArray( const VertexArrayDesc_c& desc )
{
    // Without vertex array objects the context keeps track of the enabled attribute locations
    // itself.
    if ( GetGlCaps().vertexArrayObjects )
        return IntrusivePtr_c<VertexArray_c>( new GlVertexArray_c( desc ) );
    return IntrusivePtr_c<VertexArray_c>( new NullVertexArray_c( desc ) );
}

IntrusivePtr_c<VertexDeclaration_c> GlDevice_c::CreateVertexDeclaration()
{
    return IntrusivePtr_c<VertexDeclaration_c>( new GlVertexDeclaration_c() );
}

IntrusivePtr_c<GfxTimeQuery_c> GlDevice_c::CreateTimeQuery()
{
    // Callers must be ready for null, which here means that the driver has no timer queries.
    if ( !GetGlCaps().timerQuery )
        return nullptr;
    return IntrusivePtr_c<GfxTimeQuery_c>( new GlTimeQuery_c() );
}

// Vertex, index and pixel buffers share one helper that is not told which was asked for, so any
// difference between them has to come from the description.
IntrusivePtr_c<GfxBuffer_c> GlDevice_c::CreateVertexBuffer( const GfxBufferDesc_c& desc )
{
    return MakeGlBuffer( desc );
}

IntrusivePtr_c<GfxBuffer_c> GlDevice_c::CreateIndexBuffer( const GfxBufferDesc_c& desc )
{
    return MakeGlBuffer( desc );
}

IntrusivePtr_c<GfxBuffer_c> GlDevice_c::CreatePixelBuffer( const GfxBufferDesc_c& desc )
{
    return MakeGlBuffer( desc );
}

IntrusivePtr_c<GfxBuffer_c> GlDevice_c::CreateConstantBuffer( const GfxBufferDesc_c& desc )
{
    // Without uniform buffers the context holds the buffer in one of its places and uploads the
    // values as uniforms before a draw. Vertex block 2, for example, goes to place 3 in that case,
    // but to binding point 2 when uniform buffers are in use.
    if ( !GetGlCaps().uniformBuffers )
        return IntrusivePtr_c<GfxBuffer_c>( new NullBuffer_c( desc ) );
    return MakeGlBuffer( desc );
}

IntrusivePtr_c<Shader_c> GlDevice_c::GetVertexShader( const char* name )
{
    return LoadResource<Shader_c, GlVertexShader_c>( name );
}

IntrusivePtr_c<Shader_c> GlDevice_c::GetPixelShader( const char* name )
{
    return LoadResource<Shader_c, GlPixelShader_c>( name );
}

IntrusivePtr_c<ShaderProgram_c> GlDevice_c::CreateShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                                                                 const IntrusivePtr_c<Shader_c>& pixelShader )
{
    return IntrusivePtr_c<ShaderProgram_c>( new GlShaderProgram_c( vertexShader, pixelShader ) );
}

// Makes a new texture on each call, whereas GetTexture looks one up by name through the resource
// system.
IntrusivePtr_c<Texture_c> GlDevice_c::CreateTexture()
{
    return IntrusivePtr_c<Texture_c>( new GlTexture_c() );
}

IntrusivePtr_c<Texture_c> GlDevice_c::GetTexture( const char* name )
{
    return LoadResource<Texture_c, GlTexture_c>( name );
}

// The local pointer owns the surface, so one whose Create fails is released on return and the
// caller sees only null.
IntrusivePtr_c<ColourSurface_c> GlDevice_c::CreateColourSurface( const IntrusivePtr_c<Texture_c>& texture )
{
    IntrusivePtr_c<ColourSurface_c> surface( new ColourSurface_c() );
    return surface->Create( texture ) ? surface : nullptr;
}

IntrusivePtr_c<ColourSurface_c> GlDevice_c::CreateColourSurface( const ColourSurfaceDesc_c& desc )
{
    IntrusivePtr_c<ColourSurface_c> surface( new ColourSurface_c() );
    return surface->Create( desc ) ? surface : nullptr;
}

IntrusivePtr_c<DepthStencilSurface_c>
GlDevice_c::CreateDepthStencilSurface( const DepthStencilSurfaceDesc_c& desc )
{
    // The constructor has already generated a render buffer when Create judges the description.
    // For a width of 0 Create returns false, and releasing the surface deletes that render buffer
    // too.
    IntrusivePtr_c<DepthStencilSurface_c> surface( new GlDepthStencilSurface_c() );
    return surface->Create( desc ) ? surface : nullptr;
}

IntrusivePtr_c<FrameBuffer_c> GlDevice_c::CreateFrameBuffer( const FrameBufferDesc_c& desc )
{
    return IntrusivePtr_c<FrameBuffer_c>( new GlFrameBuffer_c( desc ) );
}

// The format is converted to its OpenGL counterpart before the check. The second argument has no
// effect, so a render target gets the same answer as a plain texture.
bool GlDevice_c::IsFormatAvailable( SurfaceFormat_e format, [[maybe_unused]] bool renderTarget ) const
{
    return GlTypes_c::CheckSupportedFormat( GlTypes_c::ConvertToGlFormat( format ) );
}

} // namespace kel
