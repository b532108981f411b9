/*
 * Runs the window's frame: it picks the render target, puts the finished picture on the window and
 * rebuilds size-dependent objects. initViewport derives the picture area, the bars, the mouse
 * mapping and, when the layout asks for one, an offscreen back buffer. bindBackBuffer opens the
 * scene on that target, and swap_internal closes it, blits and draws the bars as needed, then
 * presents. Resizes during an open frame only set m_resizePending, which swap_internal acts on
 * once drawing is over. setup must run first, as it loads the programs both final draws use.
 */
#include "render/zon/Window.h"

#include "core/common/StrId.h"
#include "core/framework/DataPath.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "graphics/util/ResourceInterface.h"
#include "input/state/Mouse.h"
#include "render/kel_cgbase.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"

namespace zon
{

Window Window::_instance;

namespace
{
// A static vertex array of one stream of 2D positions.
kel::IntrusivePtr_c<kel::VertexArray_c> makeBarStrip( kel::GfxDevice_c& device, const float* positions,
                                                      int count )
{
    const kel::ResourceInterface_c* resources = kel::ResourceInterface_c::Get();
    if ( !resources )
        return nullptr;
    // count is in vertices, not floats: 10 vertices take 10 * 2 * 4 = 80 bytes.
    const kel::IntrusivePtr_c<kel::GfxBuffer_c> buffer = device.CreateBuffer( kel::GfxBufferDesc_c(
        kel::kBufferVertex, kel::kUsageStatic, int( count * 2 * sizeof( float ) ), positions ) );
    if ( !buffer )
        return nullptr;
    return device.CreateVertexArray( resources->GetDeclaration( kel::ResourceInterface_c::kPos2 ), &buffer,
                                     1 );
}

// Draws from now on cover the whole window with the depth state given, no blending and the
// default raster state (no culling, no scissor).
void startWindowDraw( kel::GfxContext_c& context, int width, int height,
                      const kel::IntrusivePtr_c<kel::DepthStencilState_c>& depthState )
{
    context.SetViewport( { 0, width, 0, height, 0.0f, 1.0f } );
    context.BindDepthStencilState( depthState );
    context.BindBlendState( nullptr );
    context.BindRasterState( nullptr );
}
} // namespace

Window::~Window()
{
    // Unregisters only if this object is still the handler, so a handler set later by someone else
    // stays in place.
    kel::GfxWindow_c* window = kel::GfxWindow_c::Get();
    if ( window && window->GetChangeHandler() == this )
        window->SetChangeHandler( nullptr );
}

int Window::setup()
{
    // A starting value only; resetContext below replaces it through initViewport. The limits must
    // be set before that call, because it reads them.
    m_area = { 0, 0, 1920, 1080, kAreaAspect };
    m_maxWidth = kNoLimit;
    m_maxHeight = kNoLimit;
    m_resizePending = false;
    m_needsClear = true;
    m_skipPresent = false;
    framework::EnableDataPathPush( true );
    m_blitProgram = framework::cgbase::loadProgramPair( "blit.vpo", "blit.fpo" );
    m_plainProgram = framework::cgbase::loadProgramPair( "lib/zon/defaultPC.vpo", "lib/zon/defaultPC.fpo" );
    framework::EnableDataPathPop();
    if ( kel::GfxDevice_c* device = kel::GfxDevice_c::Get() )
    {
        // For the blit and the bars, which must cover their pixels whatever depth values the
        // target holds.
        kel::DepthStencilStateDesc_c noDepth;
        noDepth.depthWriteEnabled = false;
        noDepth.depthTestEnabled = false;
        m_noDepthState = device->CreateDepthStencilState( noDepth );
    }
    resetContext();
    if ( kel::GfxWindow_c* window = kel::GfxWindow_c::Get() )
        window->SetChangeHandler( this );
    return 0;
}

void Window::resetContext()
{
    // Comes first because setScreenViewport applies the m_area computed here.
    initViewport();
    setScreenViewport();
    GlWrap::_context->clearColor( 0.5f, 0.5f, 0.5f, 1.0f );
}

void Window::makeNewContext()
{
    resetContext();
    if ( kel::GfxWindow_c* window = kel::GfxWindow_c::Get() )
        window->SetChangeHandler( this );
}

void Window::setScreenViewport()
{
    GlWrap& wrap = *GlWrap::_context;
    wrap.viewport( m_area.x, m_area.y, m_area.width, m_area.height );
    wrap.scissor( m_area.x, m_area.y, m_area.width, m_area.height );
    wrap.enable( SCISSOR_TEST );
}

void Window::bindBackBuffer()
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    // An open scene already has its target, so repeated calls within a frame change nothing.
    if ( context->IsSceneOpen() )
        return;
    // Null when there is no offscreen buffer; drawing then goes straight to the window.
    context->BindFrameBuffer( m_backBuffer );
    context->SetSceneOpen( true );
    context->GetDeviceContext().BeginScene( "BackBuffer" );
    // Set by initViewport, so this clear runs once after each rebuild and not every frame. Colour
    // is not among the flags and keeps its contents.
    if ( m_needsClear )
    {
        setScreenViewport();
        // Depth 1, the far plane, so that later depth-tested draws pass.
        context->GetDeviceContext().Clear( kel::Colour_c( 0.0f, 0.0f, 0.0f, 0.0f ), 1.0f, 0,
                                           kel::kClearDepth | kel::kClearStencil );
        m_needsClear = false;
    }
}

void Window::bindBackBufferNoScene()
{
    kel::GfxContext_c::Get()->BindFrameBuffer( m_backBuffer );
}

void Window::unbindBackBufferNoScene()
{
    kel::GfxContext_c::Get()->BindFrameBuffer( nullptr );
}

int Window::swapBuffers()
{
    swap_internal();
    return 0;
}

void Window::swap_internal()
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    kel::GfxDeviceContext_c& device = context->GetDeviceContext();
    if ( !context->IsSceneOpen() )
    {
        // Nothing selected a target this frame.
        bindBackBuffer();
        GlWrap& wrap = *GlWrap::_context;
        wrap.clearColor( 0.0f, 0.0f, 0.0f, 0.0f );
        wrap.clearDepthStencil( 1.0f, 0 );
        wrap.clear( COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT );
    }

    if ( m_backBuffer )
    {
        // The scene on the back buffer has to end before the target changes; a second one then
        // begins on the window for the blit and the bars.
        device.EndScene( false );
        context->SetSceneOpen( false );
        context->BindFrameBuffer( nullptr );
        context->SetSceneOpen( true );
        device.BeginScene( nullptr );
        startWindowDraw( *context, m_windowWidth, m_windowHeight, m_noDepthState );
        context->BindShaderProgram( m_blitProgram );
        context->BindPixelSampler( 0, m_blitSampler );
        context->BindVertexArray( m_blitQuad );
        context->PrepareDraw();
        device.Draw( kel::kTriangleStrip, 0, kel::ResourceInterface_c::kQuadVertexCount );
        // Leaves slot 0 empty, so the back buffer's texture is not still bound for reading when it
        // becomes the target again.
        context->BindPixelSampler( 0, nullptr );
    }

    if ( m_barStrip )
    {
        // The bar vertices are already in clip space, so the program's matrix must leave them
        // unchanged.
        static const float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
        // Set again here because without a back buffer the blit block above did not run.
        startWindowDraw( *context, m_windowWidth, m_windowHeight, m_noDepthState );
        context->BindShaderProgram( m_plainProgram );
        kel::ConstantBuffer_c& constants = context->ReserveVertexConstants( -1, -1 );
        constants.Set( constants.GetIndex( kel::MakeStrId( "_ModelviewProjection" ) ), kIdentity,
                       int( sizeof( kIdentity ) ) );
        context->BindVertexArray( m_barStrip );
        context->PrepareDraw();
        device.Draw( kel::kTriangleStrip, 0, WindowLayout::kBarVertexCount );
    }

    device.EndScene( true );
    context->SetSceneOpen( false );

    // A resize seen here drops two frames: this one, then the next, which finds m_skipPresent set
    // and only clears it. The third frame is presented.
    if ( m_resizePending )
    {
        // Drawn for the old size: not presented.
        initViewport();
        m_skipPresent = true;
    }
    else if ( m_skipPresent )
    {
        m_skipPresent = false;
    }
    else
    {
        context->EndFrame();
        m_skipPresent = false;
        // The flag was false on entering this branch, so the resize arrived during EndFrame. This
        // frame is already out, and only the next one is dropped.
        if ( m_resizePending )
        {
            initViewport();
            m_skipPresent = true;
        }
    }
}

void Window::OnResize( [[maybe_unused]] int width, [[maybe_unused]] int height )
{
    // Rebuilding releases the back buffer, which an open frame may be drawing to, so it waits for
    // swap_internal. The arguments are not needed, as initViewport asks the window for its size.
    if ( kel::GfxContext_c::Get()->IsFrameOpen() )
        m_resizePending = true;
    else
        initViewport();
}

bool Window::OnResetDevice()
{
    initViewport();
    return true;
}

void Window::shutdown_internal()
{
    // initViewport can remake the back buffer, sampler, quad and bars, but the programs and the
    // depth state come only from setup.
    m_blitProgram = nullptr;
    m_plainProgram = nullptr;
    m_blitSampler = nullptr;
    m_backBuffer = nullptr;
    m_blitQuad = nullptr;
    m_barStrip = nullptr;
    m_noDepthState = nullptr;
}

void Window::setBackBufferSizeLimit( int width, int height )
{
    m_maxWidth = width;
    m_maxHeight = height;
    // The limits take effect at the next initViewport, normally at the end of the current frame's
    // swap_internal.
    m_resizePending = true;
}

void Window::initViewport()
{
    const kel::GfxWindow_c* window = kel::GfxWindow_c::Get();
    // Without a window both sizes are 0, and the layout is computed from that.
    m_windowWidth = window ? window->GetWidth() : 0;
    m_windowHeight = window ? window->GetHeight() : 0;
    const WindowLayout layout = computeWindowLayout( m_windowWidth, m_windowHeight, m_maxWidth, m_maxHeight );
    framework::Mouse& mouse = framework::GetMouse();
    // The mouse mapping changes together with the picture area, so that pointer positions keep
    // matching what is drawn.
    mouse.setReferenceSize( layout.mouseReferenceWidth, layout.mouseReferenceHeight );
    mouse.setReferenceOffset( layout.mouseOffsetX, layout.mouseOffsetY );

    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // Dropped first, so a layout without bars leaves none from the previous size.
    m_barStrip = nullptr;
    if ( device && layout.bars != WindowLayout::BARS_NONE )
        m_barStrip = makeBarStrip( *device, layout.barVertices, WindowLayout::kBarVertexCount );
    if ( kel::GfxDisplay_c* display = device ? device->GetDisplay() : nullptr )
        display->SetSize( m_windowWidth, m_windowHeight );

    // Stays null when the layout needs no offscreen buffer, which is how swap_internal knows to
    // skip the blit.
    m_backBuffer = nullptr;
    m_blitSampler = nullptr;
    m_blitQuad = nullptr;
    if ( device && layout.offscreen )
    {
        const int width = layout.backBufferWidth;
        const int height = layout.backBufferHeight;
        const kel::IntrusivePtr_c<kel::ColourSurface_c> colour =
            device->CreateColourSurface( kel::ColourSurfaceDesc_c{ width, height, kel::kFormatA8R8G8B8, 0 } );
        const kel::IntrusivePtr_c<kel::DepthStencilSurface_c> depth = device->CreateDepthStencilSurface(
            kel::DepthStencilSurfaceDesc_c{ kel::kFormatD24S8, width, height } );
        // Both surfaces are needed; if either fails, m_backBuffer stays null and no blit is made.
        if ( colour && depth )
        {
            m_backBuffer = device->CreateFrameBuffer( kel::FrameBufferDesc_c( depth, colour ) );
            m_blitSampler = device->CreateSamplerState(
                kel::SamplerStateDesc_c( colour->GetTexture(), kel::kAddressClamp, kel::kFilterLinear ) );
        }
        // A negative flip value swaps the quad's vertical texture coordinates, running them from 1
        // to 0 instead of 0 to 1, so the picture lands upright.
        const bool flipped = device->GetRenderTargetFlip() < 0.0f;
        if ( const kel::ResourceInterface_c* resources = kel::ResourceInterface_c::Get() )
            m_blitQuad =
                resources->CreateQuad( m_windowWidth, m_windowHeight, -layout.blitHalfWidth,
                                       -layout.blitHalfHeight, layout.blitHalfWidth, layout.blitHalfHeight,
                                       0.0f, flipped ? 1.0f : 0.0f, 1.0f, flipped ? 0.0f : 1.0f );
    }
    m_backBufferWidth = layout.backBufferWidth;
    m_backBufferHeight = layout.backBufferHeight;
    m_area = { layout.x, layout.y, layout.width, layout.height, kAreaAspect };
    // Any rebuild satisfies a waiting resize, whichever caller started it. The new depth surface
    // has no defined contents yet, hence the clear request.
    m_resizePending = false;
    m_needsClear = true;
}

} // namespace zon
