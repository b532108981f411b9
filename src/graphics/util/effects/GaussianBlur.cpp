/*
 * Blurs in two draws, turning one set of Gaussian weights into bilinear fetch offsets that are
 * first applied along x, then along y. SetRadius computes the kernel in texels, InitPasses
 * supplies the textures, and both end in UpdateOffsets, which combines the two into texture
 * coordinates, so they may be called in either order. Render needs InitShader and InitPasses to
 * have succeeded, and draws the horizontal pass first because the vertical one samples its result.
 */
#include "graphics/util/effects/GaussianBlur.h"

#include "core/common/StrId.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "graphics/util/ResourceInterface.h"

#include <cmath>

namespace kel
{

namespace
{

constexpr int kMaxTaps = 5;
constexpr float kTwoPi = 6.283184f;

// Writes the named constant of the block when its layout has it.
void SetConstant( ConstantBuffer_c& block, const char* name, const float ( &value )[4] )
{
    block.Set( block.GetIndex( MakeStrId( name ) ), value, int( sizeof( value ) ) );
}

// Where one bilinear fetch between taps i and i + 1 weighs them as a and b: i + b / (a + b);
// i when both are 0.
float PairOffset( float i, float a, float b )
{
    // The weights can both be 0, as for taps left out or when the exponential underflows at a tiny
    // radius; the test then avoids 0 / 0.
    return a + b > 0.0f ? i + b / ( a + b ) : i;
}

} // namespace

GaussianBlur_c::GaussianBlur_c()
{
    // There is no source texture yet, so this sets the weights and texel offsets only; InitPasses
    // fills in m_offsets later.
    SetRadius( 2.0f, false );
}

void GaussianBlur_c::InitShader( const IntrusivePtr_c<ShaderProgram_c>& program )
{
    m_program = program;
    GfxDevice_c* device = GfxDevice_c::Get();
    if ( !m_program && device )
        m_program =
            device->GetShaderProgram( "Shaders/vs_GaussianBlur.hlsl", "Shaders/ps_GaussianBlur.hlsl" );
}

void GaussianBlur_c::InitPasses( const RenderTargetRegion_c& source, const RenderTargetRegion_c& intermediate,
                                 const RenderTargetRegion_c& destination )
{
    m_source = source;
    m_intermediate = intermediate;
    m_destination = destination;

    // Each quad is sized by the region it draws into but takes its texture coordinates from the
    // region it reads, so the two may differ in size.
    const RenderTargetRegion_c* targets[kPassCount] = { &m_intermediate, &m_destination };
    const RenderTargetRegion_c* inputs[kPassCount] = { &m_source, &m_intermediate };
    VertexPos2Tex_s vertices[kPassCount * ResourceInterface_c::kQuadVertexCount];
    for ( int pass = 0; pass < kPassCount; ++pass )
    {
        float u0, v0, u1, v1;
        inputs[pass]->GetTexture( u0, v0, u1, v1 );
        ResourceInterface_c::CreateQuad( vertices + pass * ResourceInterface_c::kQuadVertexCount,
                                         targets[pass]->GetWidth(), targets[pass]->GetHeight(), -1.0f, -1.0f,
                                         1.0f, 1.0f, u0, v0, u1, v1 );
    }

    // Dropping the old quads first means that a failure below leaves Render with nothing to draw,
    // not with quads for the previous regions.
    m_quads = nullptr;
    GfxDevice_c* device = GfxDevice_c::Get();
    const ResourceInterface_c* resources = ResourceInterface_c::Get();
    if ( device && resources )
    {
        const IntrusivePtr_c<GfxBuffer_c> buffer = device->CreateBuffer(
            GfxBufferDesc_c( kBufferVertex, kUsageStatic, int( sizeof( vertices ) ), vertices ) );
        if ( buffer )
            m_quads = device->CreateVertexArray( resources->GetDeclaration( ResourceInterface_c::kPos2Tex ),
                                                 &buffer, 1 );
    }
    for ( int pass = 0; pass < kPassCount; ++pass )
        m_samplers[pass] = device ? device->CreateSamplerState( SamplerStateDesc_c(
                                        inputs[pass]->GetTexture(), kAddressClamp, kFilterLinear ) )
                                  : nullptr;
    UpdateOffsets();
}

void GaussianBlur_c::SetRadius( float sigma, bool threeTaps )
{
    // Written as a negated comparison so that NaN also falls back to the minimum. A negative sigma
    // of sufficient size passes, as only its square is used.
    if ( !( std::fabs( sigma ) >= kMinimumRadius ) )
        sigma = kMinimumRadius;
    const int taps = threeTaps ? 3 : kMaxTaps;
    const float variance = sigma * sigma;
    // With three taps w[3] and w[4] stay 0, so the outer pair gets weight 0 and offset 3.
    float w[kMaxTaps] = {};
    for ( int i = 0; i < taps; ++i )
        w[i] = ( 1.0f / std::sqrt( kTwoPi * variance ) ) * std::exp( -0.5f * float( i * i ) / variance );
    // Taps 1 to 4 count twice, once for each side. Dividing by this sum makes up for the cut-off
    // tail of the curve, so the blur keeps overall brightness.
    const float sum = w[0] + 2.0f * ( w[1] + w[2] + w[3] + w[4] );

    // For sigma 2 with five taps the offsets come to about 1.407 and 3.294, and the weights to
    // 0.094 outer, 0.304 inner and 0.204 centre; 0.204 + 2 * (0.094 + 0.304) is 1.
    m_innerOffset = PairOffset( 1.0f, w[1], w[2] );
    m_outerOffset = PairOffset( 3.0f, w[3], w[4] );
    m_weights[0] = ( w[3] + w[4] ) / sum;
    m_weights[1] = ( w[1] + w[2] ) / sum;
    m_weights[2] = w[0] / sum;
    m_weights[3] = 0.0f;
    UpdateOffsets();
}

void GaussianBlur_c::UpdateOffsets()
{
    if ( !m_source.GetTexture() )
        return;
    // Each pass steps in texels of the texture it reads: the source's width, then the
    // intermediate's height. These are whole texture sizes, not region sizes, because texture
    // coordinates span the whole texture.
    const int width = m_source.GetTexture()->GetWidth();
    const IntrusivePtr_c<Texture_c>& vertical = m_intermediate.GetTexture();
    const int height = vertical ? vertical->GetHeight() : 0;
    // A texture without a side has nothing to step over.
    const float texelX = width > 0 ? 1.0f / float( width ) : 0.0f;
    const float texelY = height > 0 ? 1.0f / float( height ) : 0.0f;
    const float horizontal[4] = { m_outerOffset * texelX, 0.0f, m_innerOffset * texelX, 0.0f };
    const float upward[4] = { 0.0f, m_outerOffset * texelY, 0.0f, m_innerOffset * texelY };
    for ( int i = 0; i < 4; ++i )
    {
        m_offsets[kHorizontal][i] = horizontal[i];
        m_offsets[kVertical][i] = upward[i];
    }
}

void GaussianBlur_c::Render()
{
    if ( !m_program || !m_quads )
        return; // nothing to draw with before InitShader and InitPasses
    RenderPass( kHorizontal );
    RenderPass( kVertical );
}

// The calling thread must have a graphics context. The marker name and the device marker are
// pushed together and must both be popped before returning.
void GaussianBlur_c::RenderPass( Pass_e pass )
{
    GfxContext_c* context = GfxContext_c::Get();
    GfxDeviceContext_c& device = context->GetDeviceContext();
    const char* marker = pass == kHorizontal ? "Horizontal blur" : "Vertical blur";
    context->GetMarkerNames().PushBack( String_c( marker ) );
    device.PushMarker( marker, 0xFFFFFFFFu );

    ( pass == kHorizontal ? m_intermediate : m_destination ).Bind();
    context->BindBlendState( nullptr );
    context->BindDepthStencilState( nullptr );
    context->BindShaderProgram( m_program );
    context->BindPixelSampler( 0, m_samplers[pass] );
    context->BindVertexArray( m_quads );

    ConstantBuffer_c& vertexConstants = context->ReserveVertexConstants( -1, -1 );
    SetConstant( vertexConstants, "blurOffsets", m_offsets[pass] );
    vertexConstants.Commit();
    ConstantBuffer_c& pixelConstants = context->ReservePixelConstants( -1, -1 );
    SetConstant( pixelConstants, "blurWeights", m_weights );
    pixelConstants.Commit();

    context->PrepareDraw();
    // Both quads share one buffer, so the vertical pass starts at vertex 4.
    device.Draw( kTriangleStrip, pass * ResourceInterface_c::kQuadVertexCount,
                 ResourceInterface_c::kQuadVertexCount );

    // The sampler refers to the pass's input texture. Clearing the slot keeps the intermediate
    // from still being bound as input when the next Render draws into it.
    context->BindPixelSampler( 0, nullptr );
    device.PopMarker();
    context->GetMarkerNames().PopBack();
}

} // namespace kel
