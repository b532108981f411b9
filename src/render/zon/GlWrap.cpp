/*
 * Turns GL-style calls into device state objects. Setters edit a description and null the object
 * made from it; flushState refills the null ones from the caches and binds all three, and clear
 * calls it first. Viewport and scissor rectangles skip this path and reach the graphics context at
 * once. The wrapper is constructed during static initialisation, so work that needs the device
 * waits for init.
 */
#include "render/zon/GlWrap.h"
#include "core/framework/DataPath.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/zon/Window.h"

namespace zon
{

// detach leaves the wrapper's reference with the raw pointer; releaseContext takes it back with
// adopt.
GlWrap* GlWrap::_context = common::StrongHandle<GlWrap>( new GlWrap ).detach();

void GlWrap::releaseContext()
{
    // _context is already null while the destructor runs, so nothing called from there can reach
    // the wrapper through it.
    common::StrongHandle<GlWrap>::adopt( std::exchange( _context, nullptr ) );
}

GlWrap::GlWrap() = default;

GlWrap::~GlWrap()
{
    m_quad.release();
    m_defaultShader.reset();
    // The vertex layouts and the window are not members, so destroying the wrapper would not
    // release them by itself.
    VertexArraySpec::Shutdown();
    Window::_instance.shutdown_internal();
}

void GlWrap::init()
{
    framework::EnableDataPathPush( true );
    m_defaultShader = std::make_unique<DefaultShader>( *this );
    m_defaultShader->init();
    framework::EnableDataPathPop();
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    m_quad.build( device && device->GetRenderTargetFlip() >= 0.0f );
    // Changes the description alone; the enable word starts at 0, so its depth test bit already
    // agrees.
    enable_from_enum( DEPTH_TEST, false );
    m_rasterDesc.cullMode = kel::kCullNone;
    m_rasterDesc.lineAntialiasing = 1;
    // The raster fields were written directly, so the drop has to be made by hand.
    dropRasterState();
}

void GlWrap::beginFrame()
{
    color( { 1, 1, 1, 1 } );
}

void GlWrap::depthMask( bool on )
{
    if ( m_depthStencilDesc.depthWriteEnabled == on )
        return;
    m_depthStencilDesc.depthWriteEnabled = on;
    dropDepthStencilState();
}

void GlWrap::depthFunc( int compare )
{
    if ( m_depthStencilDesc.depthCompare == compare )
        return;
    m_depthStencilDesc.depthCompare = compare;
    dropDepthStencilState();
}

void GlWrap::blendFunc( int src, int dst )
{
    m_blendDesc.SetBlendModes( src, dst, src, dst, kel::kBlendAdd, kel::kBlendAdd );
    dropBlendState();
}

void GlWrap::colorMask( bool r, bool g, bool b, bool a )
{
    // Red is bit 0, green 1, blue 2 and alpha 3: red and alpha alone give 1 + 8 = 9, all four give
    // 15.
    const uint32_t mask = uint32_t( r ) | uint32_t( g ) << 1 | uint32_t( b ) << 2 | uint32_t( a ) << 3;
    if ( m_blendDesc.writeMask == mask )
        return;
    m_blendDesc.writeMask = mask;
    dropBlendState();
}

void GlWrap::viewport( int x, int y, int w, int h )
{
    // The context takes edges, not sizes: x = 10 and w = 100 become 10 and 110.
    kel::GfxContext_c::Get()->SetViewport( { x, x + w, y, y + h, 0.0f, 1.0f } );
    m_viewport.x = x;
    m_viewport.y = y;
    m_viewport.width = w;
    m_viewport.height = h;
}

void GlWrap::scissor( int x, int y, int w, int h )
{
    // Sets the rectangle only; whether it clips depends on scissorEnabled in the raster
    // description.
    m_scissor = { x, y, w, h };
    kel::GfxContext_c::Get()->SetScissor( { x, x + w, y, y + h } );
}

void GlWrap::blendEquation( int eq )
{
    // Device functions are numbered one below the equations, so equation 3 selects function 2, for
    // colour and alpha alike.
    m_blendDesc.colourFunction = eq - 1;
    m_blendDesc.alphaFunction = eq - 1;
    dropBlendState();
}

void GlWrap::blendColor( float r, float g, float b, float a )
{
    m_blendDesc.constantColour = kel::Colour_c( r, g, b, a );
    dropBlendState();
}

void GlWrap::clearDepthStencil( float depth, int stencil )
{
    m_clearDepth = depth;
    m_clearStencil = stencil;
}

void GlWrap::flushState()
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // Null is the sole sign that a description changed. Code that writes one without dropping its
    // object would go on binding the old state.
    if ( device && !m_depthStencilState )
        m_depthStencilState = m_depthStencilCache.get(
            m_depthStencilDesc, [&] { return device->CreateDepthStencilState( m_depthStencilDesc ); } );
    if ( device && !m_rasterState )
        m_rasterState =
            m_rasterCache.get( m_rasterDesc, [&] { return device->CreateRasterState( m_rasterDesc ); } );
    if ( device && !m_blendState )
        m_blendState =
            m_blendCache.get( m_blendDesc, [&] { return device->CreateBlendState( m_blendDesc ); } );
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindBlendState( m_blendState );
    context->BindRasterState( m_rasterState );
    context->BindDepthStencilState( m_depthStencilState );
}

void GlWrap::clear( int flags )
{
    flushState();
    kel::GfxContext_c::Get()->GetDeviceContext().Clear(
        kel::Colour_c( m_clearColour.x, m_clearColour.y, m_clearColour.z, m_clearColour.w ), m_clearDepth,
        m_clearStencil, flags );
}

void GlWrap::clearNoScissor( int flags )
{
    // The raster state is dropped twice: first so that clear binds one without the scissor test,
    // then so that the next flush does not keep that one. The caches make the repeat cheap.
    const uint8_t scissorEnabled = m_rasterDesc.scissorEnabled;
    m_rasterDesc.scissorEnabled = 0;
    dropRasterState();
    clear( flags );
    m_rasterDesc.scissorEnabled = scissorEnabled;
    dropRasterState();
}

void GlWrap::color( const math::v4& colour )
{
    m_quad.setColour( colour );
    m_quad.upload();
}

void GlWrap::drawQuad()
{
    if ( const common::StrongHandle<VertexArray>& array = m_quad.getArray() )
        array->Draw( *this, kel::kTriangleStrip, 0, glwrap_internal::SharedQuad::kVertexCount );
}

void GlWrap::pushMarker( const char* name )
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    // The name goes on two stacks, the context's list and the device's markers, so closing a
    // marker must pop both, as readPixels does.
    context->GetMarkerNames().PushBack( kel::String_c( name ) );
    context->GetDeviceContext().PushMarker( name, 0xFFFFFFFFu );
}

void GlWrap::readPixels( int x, int y, int w, int h, [[maybe_unused]] int format, [[maybe_unused]] int type,
                         [[maybe_unused]] void* destination )
{
    pushMarker( "readPixels" );
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->GetDeviceContext().ReadColour( x, y, w, h, kel::kFormatA8R8G8B8, 0 );
    context->GetDeviceContext().PopMarker();
    context->GetMarkerNames().PopBack();
}

} // namespace zon
