#pragma once
// A separable Gaussian blur between regions of render targets: a horizontal pass from the
// source region into the intermediate one, then a vertical pass into the destination. Each
// pass samples the centre once and, on each side, the inner pair of taps (1 and 2) and the
// outer pair (3 and 4) with one bilinear fetch each, at the offset that weighs the pair's two
// taps right. The program reads the offsets of its pass from the vertex constant
// "blurOffsets" and the weights from the pixel constant "blurWeights". Main thread only.

#include "core/container/IntrusivePtr.h"
#include "graphics/SamplerState.h"
#include "graphics/ShaderProgram.h"
#include "graphics/VertexArray.h"
#include "graphics/util/effects/MultiPassRenderTarget.h"

namespace kel
{

class GaussianBlur_c
{
public:
    enum Pass_e
    {
        kHorizontal = 0,
        kVertical = 1,
        kPassCount = 2,
    };
    // Radii below this are taken as it: a zero radius has no kernel.
    static constexpr float kMinimumRadius = 0.01f;

    // Radius 2 with five taps.
    GaussianBlur_c();

    // Keeps program; without one, the device's program of "Shaders/vs_GaussianBlur.hlsl" and
    // "Shaders/ps_GaussianBlur.hlsl".
    void InitShader( const IntrusivePtr_c<ShaderProgram_c>& program );
    // Keeps the regions and builds each pass's quad and sampler; again whenever they change.
    void InitPasses( const RenderTargetRegion_c& source, const RenderTargetRegion_c& intermediate,
                     const RenderTargetRegion_c& destination );
    // The kernel of standard deviation sigma (texels), over five taps or, with threeTaps, three.
    void SetRadius( float sigma, bool threeTaps );
    // Each pass's texel offsets from the regions' texture sizes; nothing without a source texture.
    void UpdateOffsets();
    // Both passes on the calling thread's graphics context; nothing without a program or quads.
    void Render();

    // {outer pair, inner pair, centre, 0}: the centre plus twice both pairs is 1.
    const float* GetWeights() const { return m_weights; }
    // The pass's {x, y} of the outer pair, then of the inner pair, in texture coordinates.
    const float* GetOffsets( Pass_e pass ) const { return m_offsets[pass]; }
    // Texels from the centre.
    float GetOuterOffset() const { return m_outerOffset; }
    float GetInnerOffset() const { return m_innerOffset; }
    const IntrusivePtr_c<ShaderProgram_c>& GetShaderProgram() const { return m_program; }
    const IntrusivePtr_c<VertexArray_c>& GetQuads() const { return m_quads; }

private:
    void RenderPass( Pass_e pass );

    float m_outerOffset = 0.0f;
    float m_innerOffset = 0.0f;
    float m_weights[4] = {};
    float m_offsets[kPassCount][4] = {};
    IntrusivePtr_c<VertexArray_c> m_quads; // the horizontal pass's four vertices, then the vertical's
    IntrusivePtr_c<SamplerState_c> m_samplers[kPassCount]; // over each pass's input
    IntrusivePtr_c<ShaderProgram_c> m_program;
    RenderTargetRegion_c m_source;
    RenderTargetRegion_c m_intermediate;
    RenderTargetRegion_c m_destination;
};

} // namespace kel
