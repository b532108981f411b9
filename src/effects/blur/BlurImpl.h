#pragma once
// The screen blur's GPU side. Begin sends drawing into a full-size frame buffer; End
// downsamples it to half size, blurs it with the separable Gaussian blur and draws it over the
// window's back buffer, leaving the bottom 64 of every 1080 rows as they were. The set-up
// follows the size Begin asks for, held to the window's back buffer. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "graphics/DepthStencilState.h"
#include "graphics/FrameBuffer.h"
#include "graphics/SamplerState.h"
#include "graphics/ShaderProgram.h"
#include "graphics/VertexArray.h"
#include "graphics/util/effects/GaussianBlur.h"
#include "graphics/util/effects/MultiPassRenderTarget.h"

namespace lumo2d
{

class BlurImpl
{
public:
    // The region count of the half-size target: source, intermediate and destination.
    static constexpr int kRegionCount = 3;
    // Kernel standard deviations above this are taken as it.
    static constexpr float kMaxRadius = 1000.0f;

    // Loads the blur and blit programs and makes the no-depth state; no size yet.
    BlurImpl();

    // Builds the frame buffer, regions and quads for width × height; with a side below 2, or
    // when the device makes no frame buffer, nothing is set up.
    void Init( int width, int height );
    // The size held to the window's back buffer; Init when it differs from the set-up. Once set
    // up, drawing goes into the frame buffer until End.
    void Begin( int width, int height );
    // Only after a Begin that redirected drawing. An amount above 0 blurs with a standard
    // deviation of (width / 1920)² × 8 × amount half-size texels; any other amount, NaN too,
    // draws the picture unblurred. Either way the back buffer is bound again.
    void End( float amount );

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsSetUp() const { return m_quads != nullptr; }
    // Between a Begin that redirected drawing and its End.
    bool IsOpen() const { return m_open; }
    const kel::GaussianBlur_c& GetGaussianBlur() const { return m_blur; }
    const kel::MultiPassRenderTarget_c& GetTarget() const { return m_target; }

private:
    void Release();
    // Draws the full-size picture into region 0.
    void Downsample();
    // Binds the back buffer and draws quad of the vertex array over it with sampler.
    void Composite( const kel::IntrusivePtr_c<kel::SamplerState_c>& sampler, int quad );

    kel::MultiPassRenderTarget_c m_target;
    kel::GaussianBlur_c m_blur;
    int m_width = 0;
    int m_height = 0;
    bool m_open = false;
    kel::IntrusivePtr_c<kel::FrameBuffer_c> m_frameBuffer; // full size, with depth and stencil
    kel::IntrusivePtr_c<kel::SamplerState_c> m_frameSampler;
    kel::IntrusivePtr_c<kel::ShaderProgram_c> m_blitProgram;
    // The downsample quad, then the composites of the blurred and the full-size picture.
    kel::IntrusivePtr_c<kel::VertexArray_c> m_quads;
    kel::IntrusivePtr_c<kel::SamplerState_c> m_resultSampler; // over region 2
    kel::IntrusivePtr_c<kel::DepthStencilState_c> m_noDepth;
};

} // namespace lumo2d
