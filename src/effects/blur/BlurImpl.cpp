/*
 * Keeps one off-screen set-up per size and runs a blur cycle over it. Begin rebuilds the set-up
 * when the size changes, binds the frame buffer and opens a scene. End closes that scene and
 * either composites the full-size picture or goes through region 0, the Gaussian passes and region
 * 2 first. The vertex array doubles as the set-up flag: Init makes it last and Release drops it,
 * so a failure part way leaves nothing half built. A separate open flag pairs each End with a
 * Begin that really redirected drawing.
 */
#include "effects/blur/BlurImpl.h"

#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "graphics/util/ResourceInterface.h"
#include "render/glutils/DebugMarker.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"

#include <algorithm>

namespace lumo2d
{

namespace
{

constexpr int kQuadVertices = kel::ResourceInterface_c::kQuadVertexCount;
// The quads in the vertex array.
enum Quad_e
{
    // The values index the vertex array: a quad's first vertex is its value times kQuadVertices,
    // so the order here must match where Init writes each quad.
    kDownsampleQuad = 0,
    kBlurredQuad,
    kPictureQuad,
    kQuadCount,
};
// The composite leaves this many of every 1080 rows at the bottom of the back buffer.
constexpr float kKeptRows = 64.0f;
constexpr float kReferenceRows = 1080.0f;
constexpr float kReferenceWidth = 1920.0f;

// The scene flag goes up before BeginScene and comes down after EndScene, so it covers the whole
// scene. Each target switch in this class happens between CloseScene and the next OpenScene.
void OpenScene( kel::GfxContext_c& context )
{
    context.SetSceneOpen( true );
    context.GetDeviceContext().BeginScene( nullptr );
}

void CloseScene( kel::GfxContext_c& context )
{
    context.GetDeviceContext().EndScene( false );
    context.SetSceneOpen( false );
}

} // namespace

BlurImpl::BlurImpl()
{
    m_blur.InitShader( framework::cgbase::loadProgramPair( "GaussianBlur.vpo", "GaussianBlur.fpo" ) );
    m_blitProgram = framework::cgbase::loadProgramPair( "blit.vpo", "blit.fpo" );
    // Without a device m_noDepth stays null; Init likewise sets nothing up in that case.
    if ( kel::GfxDevice_c* device = kel::GfxDevice_c::Get() )
    {
        kel::DepthStencilStateDesc_c noDepth;
        noDepth.depthTestEnabled = false;
        noDepth.depthWriteEnabled = false;
        m_noDepth = device->CreateDepthStencilState( noDepth );
    }
}

// Clearing m_quads is what makes IsSetUp false. Width and height stay, and so do the programs and
// the no-depth state, which do not depend on the size.
void BlurImpl::Release()
{
    m_frameBuffer = nullptr;
    m_frameSampler = nullptr;
    m_quads = nullptr;
    m_resultSampler = nullptr;
    m_target = kel::MultiPassRenderTarget_c();
}

void BlurImpl::Init( int width, int height )
{
    // Recorded before anything can fail, so Begin does not retry a size that could not be set up
    // on every call; only a different size leads back here.
    m_width = width;
    m_height = height;
    Release();
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    const kel::ResourceInterface_c* resources = kel::ResourceInterface_c::Get();
    // Half a side of 1 is no target.
    if ( !device || !resources || width < 2 || height < 2 )
        return;

    const kel::IntrusivePtr_c<kel::ColourSurface_c> colour =
        device->CreateColourSurface( kel::ColourSurfaceDesc_c{ width, height, kel::kFormatA8R8G8B8, 0 } );
    const kel::IntrusivePtr_c<kel::DepthStencilSurface_c> depth = device->CreateDepthStencilSurface(
        kel::DepthStencilSurfaceDesc_c{ kel::kFormatD24S8, width, height } );
    if ( !colour || !depth )
        return;
    // Clamping keeps the linear filter from mixing in the opposite edge at the picture's border.
    m_frameSampler = device->CreateSamplerState(
        kel::SamplerStateDesc_c( colour->GetTexture(), kel::kAddressClamp, kel::kFilterLinear ) );
    m_frameBuffer = device->CreateFrameBuffer( kel::FrameBufferDesc_c( depth, colour ) );

    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    if ( !m_frameBuffer ||
         !m_target.Create( "Blur", halfWidth, halfHeight, kRegionCount, kel::kFormatA8R8G8B8, 0 ) )
    {
        Release();
        return;
    }
    // Region 0 takes the downsampled picture, region 1 the result between the two passes, and
    // region 2 the finished blur that the composite samples.
    const kel::RenderTargetRegion_c& result = m_target.GetRegion( 2 );
    m_blur.InitPasses( m_target.GetRegion( 0 ), m_target.GetRegion( 1 ), result );
    m_resultSampler = device->CreateSamplerState(
        kel::SamplerStateDesc_c( result.GetTexture(), kel::kAddressClamp, kel::kFilterLinear ) );

    // The region gives its own texture coordinates, so the blurred quad does not assume that the
    // region fills its texture.
    float u0, v0, u1, v1;
    result.GetTexture( u0, v0, u1, v1 );
    kel::VertexPos2Tex_s vertices[kQuadCount * kQuadVertices];
    kel::ResourceInterface_c::CreateQuad( vertices + kDownsampleQuad * kQuadVertices, halfWidth, halfHeight,
                                          -1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f );
    // Clip space is 2 high, so 64 of 1080 rows give -1 + 128 / 1080, about -0.881. Both composite
    // quads start there, which leaves the strip below untouched at every back buffer height.
    const float bottom = -1.0f + 2.0f * kKeptRows / kReferenceRows;
    kel::ResourceInterface_c::CreateQuad( vertices + kBlurredQuad * kQuadVertices, width, height, -1.0f,
                                          bottom, 1.0f, 1.0f, u0, v0, u1, v1 );
    // The blurred picture comes through four quads that each turn it over on a device whose
    // targets are upside down; the full-size one comes through this quad alone, which on such a
    // device gives the top v 1.
    const bool flipped = device->GetRenderTargetFlip() < 0.0f;
    kel::ResourceInterface_c::CreateQuad( vertices + kPictureQuad * kQuadVertices, width, height, -1.0f,
                                          bottom, 1.0f, 1.0f, 0.0f, flipped ? 1.0f : 0.0f, 1.0f,
                                          flipped ? 0.0f : 1.0f );
    const kel::IntrusivePtr_c<kel::GfxBuffer_c> buffer = device->CreateBuffer(
        kel::GfxBufferDesc_c( kel::kBufferVertex, kel::kUsageStatic, int( sizeof( vertices ) ), vertices ) );
    if ( buffer )
        m_quads = device->CreateVertexArray( resources->GetDeclaration( kel::ResourceInterface_c::kPos2Tex ),
                                             &buffer, 1 );
    // A missing buffer also ends here, as Release at the top has already cleared m_quads. Dropping
    // the rest keeps the rule that IsSetUp means a frame buffer and a target exist.
    if ( !m_quads )
        Release();
}

void BlurImpl::Begin( int width, int height )
{
    const zon::Window& window = zon::Window::_instance;
    // Held before the comparison, so asking for 2560 x 1440 on a 1920 x 1080 back buffer each
    // frame compares 1920 x 1080 with itself and rebuilds nothing.
    width = std::min( width, window.getBackBufferWidth() );
    height = std::min( height, window.getBackBufferHeight() );
    if ( width != m_width || height != m_height )
        Init( width, height );
    // Without a set-up no target is bound and no scene is opened, so drawing carries on into
    // whatever is bound.
    if ( !IsSetUp() )
        return;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindFrameBuffer( m_frameBuffer );
    OpenScene( *context );
    m_open = true;
}

void BlurImpl::End( float amount )
{
    // Keeps an End without a redirecting Begin, or a second End, from closing a scene that is not
    // open.
    if ( !m_open )
        return;
    m_open = false;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    // The frame buffer's scene must end before its picture is sampled and before another target is
    // bound.
    CloseScene( *context );
    // A Begin since the opening one may have dropped the set-up: then only the back buffer.
    if ( !( amount > 0.0f ) || !IsSetUp() )
    {
        Composite( m_frameSampler, kPictureQuad );
        return;
    }

    // One scene covers the downsample and the blur passes. It is closed again before Composite
    // binds the back buffer.
    m_target.GetRegion( 0 ).Bind();
    OpenScene( *context );
    Downsample();
    // The width scales the deviation twice: at amount 1 a width of 1920 gives 8 and a width of 960
    // gives 0.25 x 8 = 2. At 1920 the cap of 1000 is reached at amount 125.
    const float scale = float( m_width ) / kReferenceWidth;
    m_blur.SetRadius( std::min( scale * scale * 8.0f * amount, kMaxRadius ), false );
    m_blur.Render();
    CloseScene( *context );
    Composite( m_resultSampler, kBlurredQuad );
}

// Binds no target itself: End must have bound region 0 and opened the scene.
void BlurImpl::Downsample()
{
    const glutils::DebugMarker marker( *zon::GlWrap::_context, "Downsample" );
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindBlendState( nullptr );
    context->BindDepthStencilState( m_noDepth );
    context->BindShaderProgram( m_blitProgram );
    context->ReserveVertexConstants( -1, -1 );
    context->BindPixelSampler( 0, m_frameSampler );
    context->BindVertexArray( m_quads );
    context->PrepareDraw();
    context->GetDeviceContext().Draw( kel::kTriangleStrip, kDownsampleQuad * kQuadVertices, kQuadVertices );
    // Leaves the frame buffer's texture unbound, since the next Begin renders into it.
    context->BindPixelSampler( 0, nullptr );
}

void BlurImpl::Composite( const kel::IntrusivePtr_c<kel::SamplerState_c>& sampler, int quad )
{
    zon::Window& window = zon::Window::_instance;
    // Done before the set-up test, so later drawing reaches the window even when there is no quad
    // to draw.
    window.bindBackBuffer();
    window.setScreenViewport();
    if ( !IsSetUp() )
        return;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindBlendState( nullptr );
    context->BindShaderProgram( m_blitProgram );
    // With depth test and write off, the quad is neither rejected by the depth already there nor
    // changes it.
    context->BindDepthStencilState( m_noDepth );
    context->BindVertexArray( m_quads );
    context->BindPixelSampler( 0, sampler );
    context->PrepareDraw();
    context->GetDeviceContext().Draw( kel::kTriangleStrip, quad * kQuadVertices, kQuadVertices );
}

} // namespace lumo2d
