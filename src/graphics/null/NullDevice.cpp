/*
 * Answers graphics device requests without calling a graphics API here: each request is passed to
 * Record, then met with a plain or null-backend object or handed on to GfxDevice_c. Create is the
 * way in: it builds the device, gives it a display, registers it and installs a device context in
 * the shared GfxContext_c; the destructor takes the display and the context down again. RecordLine
 * formats a line into the log. Recording comes before the argument checks, so refused requests are
 * recorded too.
 */
#include "graphics/null/NullDevice.h"

#include "core/common/StringUtil.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxUtils.h"
#include "graphics/null/NullDeviceContext.h"
#include "graphics/null/NullDisplay.h"
#include "graphics/null/NullObjects.h"
#include "graphics/null/NullShader.h"
#include "graphics/null/NullTexture.h"
#include "graphics/null/NullVertexDeclaration.h"

#include <cstdarg>

namespace kel
{

// The device constructed last, or null once that one is destroyed.
NullDevice_c* NullDevice_c::ms_live = nullptr;

namespace
{
// A new object of T made by its Create from source, or null when that fails.
template <typename T, typename Source> IntrusivePtr_c<T> MakeSurface( const Source& source )
{
    // The pointer owns the object at once, so a failed Create frees it on return.
    IntrusivePtr_c<T> surface( new T );
    return surface->Create( source ) ? surface : nullptr;
}

// A shader of the source file name, null when it does not load.
IntrusivePtr_c<Shader_c> LoadShader( const char* name )
{
    if ( !name )
        return nullptr;
    IntrusivePtr_c<Shader_c> shader( new NullShader_c );
    return shader->Load( name ) ? shader : nullptr;
}

// A CPU buffer of the description; null for a negative size.
IntrusivePtr_c<GfxBuffer_c> MakeBuffer( const GfxBufferDesc_c& desc )
{
    // Only negative sizes are refused; 0 still gives a buffer object.
    if ( desc.size < 0 )
        return nullptr;
    return IntrusivePtr_c<GfxBuffer_c>( new NullDeviceBuffer_c( desc ) );
}
} // namespace

NullDevice_c::NullDevice_c()
{
    ms_live = this;
}

// Uses the display without a null check, so a device has to come from Create, which sets it. The
// display is shut down before it is deleted.
NullDevice_c::~NullDevice_c()
{
    m_display->Shutdown();
    delete m_display;
    // An older device destroyed after a newer one was made must not clear the newer one's entry.
    if ( ms_live == this )
        ms_live = nullptr;
    GfxContext_c::Get()->SetDeviceContext( nullptr );
}

// The caller gets a raw pointer. The display is set before the system is registered and the
// context installed, so both steps work on a device that already has one.
NullDevice_c* NullDevice_c::Create()
{
    NullDevice_c* device = new NullDevice_c;
    device->m_display = new NullDisplay_c;
    device->m_display->Create( GfxDisplayDesc_c{ 18, 28, true, 2, 3 } );
    device->RegisterSystem( false );
    GfxContext_c::Get()->SetDeviceContext( device->CreateDeviceContext() );
    return device;
}

IntrusivePtr_c<GfxDeviceContext_c> NullDevice_c::CreateDeviceContext()
{
    Record( "CreateDeviceContext" );
    return IntrusivePtr_c<GfxDeviceContext_c>( new NullDeviceContext_c );
}

// The format follows printf rules, and the arguments must match it. A line has room for 255
// characters and the terminator, and Vsprintf gets that size as its limit.
void NullDevice_c::RecordLine( const char* format, ... )
{
    char line[256];
    va_list arguments;
    va_start( arguments, format );
    Vsprintf( line, sizeof( line ), format, arguments );
    va_end( arguments );
    // The log entry is a String_c because the local array ends with this call.
    m_log.PushBack( String_c( line ) );
}

IntrusivePtr_c<FrameBuffer_c> NullDevice_c::CreateFrameBuffer( const FrameBufferDesc_c& desc )
{
    Record( "CreateFrameBuffer" );
    return IntrusivePtr_c<FrameBuffer_c>( new FrameBuffer_c( desc ) );
}

IntrusivePtr_c<ColourSurface_c> NullDevice_c::CreateColourSurface( const IntrusivePtr_c<Texture_c>& texture )
{
    Record( "CreateColourSurface texture" );
    return MakeSurface<ColourSurface_c>( texture );
}

IntrusivePtr_c<ColourSurface_c> NullDevice_c::CreateColourSurface( const ColourSurfaceDesc_c& desc )
{
    Record( "CreateColourSurface %d %d %d %d", desc.width, desc.height, desc.format, desc.multisample );
    return MakeSurface<ColourSurface_c>( desc );
}

IntrusivePtr_c<DepthStencilSurface_c>
NullDevice_c::CreateDepthStencilSurface( const IntrusivePtr_c<Texture_c>& texture )
{
    Record( "CreateDepthStencilSurface texture" );
    return MakeSurface<DepthStencilSurface_c>( texture );
}

IntrusivePtr_c<DepthStencilSurface_c>
NullDevice_c::CreateDepthStencilSurface( const DepthStencilSurfaceDesc_c& desc )
{
    Record( "CreateDepthStencilSurface %d %d %d", desc.format, desc.width, desc.height );
    return MakeSurface<DepthStencilSurface_c>( desc );
}

IntrusivePtr_c<BlendState_c> NullDevice_c::CreateBlendState( const BlendStateDesc_c& desc )
{
    Record( "CreateBlendState" );
    return GfxDevice_c::CreateBlendState( desc );
}

// Checks only that descs is set and count lies in 1 to kMaxColourTargets; the descriptions
// themselves are not read, so different ones give equivalent objects.
IntrusivePtr_c<BlendState_c> NullDevice_c::CreateBlendState( [[maybe_unused]] const BlendStateDesc_c* descs,
                                                             int count )
{
    Record( "CreateBlendState %d", count );
    if ( !descs || count < 1 || count > kMaxColourTargets )
        return nullptr;
    return IntrusivePtr_c<BlendState_c>( new BlendState_c );
}

// The description is dropped: the result is the bare base class and is handed none of the buffers.
IntrusivePtr_c<VertexArray_c>
NullDevice_c::CreateVertexArray( [[maybe_unused]] const VertexArrayDesc_c& desc )
{
    Record( "CreateVertexArray" );
    return IntrusivePtr_c<VertexArray_c>( new VertexArray_c );
}

IntrusivePtr_c<DepthStencilState_c>
NullDevice_c::CreateDepthStencilState( [[maybe_unused]] const DepthStencilStateDesc_c& desc )
{
    Record( "CreateDepthStencilState" );
    return IntrusivePtr_c<DepthStencilState_c>( new DepthStencilState_c );
}

IntrusivePtr_c<RasterState_c>
NullDevice_c::CreateRasterState( [[maybe_unused]] const RasterStateDesc_c& desc )
{
    Record( "CreateRasterState" );
    return IntrusivePtr_c<RasterState_c>( new RasterState_c );
}

// Unlike the depth-stencil and raster states above, the sampler object is given its description.
IntrusivePtr_c<SamplerState_c> NullDevice_c::CreateSamplerState( const SamplerStateDesc_c& desc )
{
    Record( "CreateSamplerState" );
    return IntrusivePtr_c<SamplerState_c>( new NullSamplerState_c( desc ) );
}

IntrusivePtr_c<GfxBuffer_c> NullDevice_c::CreateBuffer( const GfxBufferDesc_c& desc )
{
    Record( "CreateBuffer %d %d %d", desc.type, desc.usage, desc.size );
    // The base class decides how the buffer is made; this override only adds the record.
    return GfxDevice_c::CreateBuffer( desc );
}

IntrusivePtr_c<Texture_c> NullDevice_c::CreateTexture()
{
    Record( "CreateTexture" );
    return IntrusivePtr_c<Texture_c>( new NullTexture_c );
}

bool NullDevice_c::IsFormatAvailable( SurfaceFormat_e format, bool renderTarget ) const
{
    Record( "IsFormatAvailable %d %d", format, int( renderTarget ) );
    // The renderTarget flag is recorded but does not affect the answer: a format with a bit count
    // above 0 is available for both uses.
    return GfxUtils_c::GetBitsPerPixel( format ) > 0;
}

IntrusivePtr_c<ShaderProgram_c> NullDevice_c::GetShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                                                                const IntrusivePtr_c<Shader_c>& pixelShader )
{
    Record( "GetShaderProgram" );
    return GfxDevice_c::GetShaderProgram( vertexShader, pixelShader );
}

// The stage shows only in the recorded line; vertex and pixel shaders load the same way. Each call
// with a name makes a new shader object, and a null name is recorded as an empty string since %s
// needs a valid pointer.
IntrusivePtr_c<Shader_c> NullDevice_c::GetVertexShader( const char* name )
{
    Record( "GetVertexShader %s", name ? name : "" );
    return LoadShader( name );
}

IntrusivePtr_c<Shader_c> NullDevice_c::GetPixelShader( const char* name )
{
    Record( "GetPixelShader %s", name ? name : "" );
    return LoadShader( name );
}

IntrusivePtr_c<ShaderProgram_c>
NullDevice_c::CreateShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                                   const IntrusivePtr_c<Shader_c>& pixelShader )
{
    Record( "CreateShaderProgram" );
    return GfxDevice_c::CreateShaderProgram( vertexShader, pixelShader );
}

IntrusivePtr_c<VertexDeclaration_c> NullDevice_c::CreateVertexDeclaration()
{
    Record( "CreateVertexDeclaration" );
    return IntrusivePtr_c<VertexDeclaration_c>( new NullVertexDeclaration_c );
}

IntrusivePtr_c<VertexState_c> NullDevice_c::CreateVertexState( const VertexStateDesc_c& desc )
{
    Record( "CreateVertexState" );
    return GfxDevice_c::CreateVertexState( desc );
}

IntrusivePtr_c<PixelState_c> NullDevice_c::CreatePixelState( const PixelStateDesc_c& desc )
{
    Record( "CreatePixelState" );
    return GfxDevice_c::CreatePixelState( desc );
}

IntrusivePtr_c<DrawCall_c> NullDevice_c::CreateDrawCall( const DrawCallDesc_c& desc )
{
    Record( "CreateDrawCall" );
    return GfxDevice_c::CreateDrawCall( desc );
}

IntrusivePtr_c<GfxTimeQuery_c> NullDevice_c::CreateTimeQuery()
{
    Record( "CreateTimeQuery" );
    return IntrusivePtr_c<GfxTimeQuery_c>( new NullTimeQuery_c );
}

IntrusivePtr_c<GfxBuffer_c> NullDevice_c::CreateVertexBuffer( const GfxBufferDesc_c& desc )
{
    Record( "CreateVertexBuffer %d", desc.size );
    return MakeBuffer( desc );
}

IntrusivePtr_c<GfxBuffer_c> NullDevice_c::CreateIndexBuffer( const GfxBufferDesc_c& desc )
{
    Record( "CreateIndexBuffer %d", desc.size );
    return MakeBuffer( desc );
}

IntrusivePtr_c<GfxBuffer_c> NullDevice_c::CreateConstantBuffer( const GfxBufferDesc_c& desc )
{
    Record( "CreateConstantBuffer %d", desc.size );
    return MakeBuffer( desc );
}

// Goes to the base class, unlike vertex, index and constant buffers, so this method does not apply
// MakeBuffer's size check itself.
IntrusivePtr_c<GfxBuffer_c> NullDevice_c::CreatePixelBuffer( const GfxBufferDesc_c& desc )
{
    Record( "CreatePixelBuffer %d", desc.size );
    return GfxDevice_c::CreatePixelBuffer( desc );
}

} // namespace kel
