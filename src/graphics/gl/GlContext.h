#pragma once
// The OpenGL device context. It keeps a shadow of the fixed-function state (blend per colour
// target, raster, depth, blend colour) and sends the driver only what differs from it, so
// every change of that state must go through this class. It holds the constant buffers of the
// bound blocks in 34 places for the program's uniform upload before each draw, and keeps the
// CPU at most one frame ahead of the GPU with a fence per frame.

#include "core/common/Types.h"
#include "graphics/GfxDeviceContext.h"
#include "graphics/gl/GlBlendState.h"
#include "graphics/gl/GlShaderProgram.h"

namespace kel
{

class GlBuffer_c;

class GlContext_c : public GfxDeviceContext_c
{
public:
    // Needs the OpenGL context current; sets the driver to match the shadows.
    GlContext_c();
    ~GlContext_c() override;

    bool BeginFrame() override;
    void EndFrame() override;

    void Clear( const Colour_c& colour, float depth, int stencil, int modes ) override;
    void SetViewport( const Viewport_s& viewport ) override;
    void SetScissor( const Scissor_s& scissor ) override;
    // Null binds the window's frame buffer (0).
    bool BindFrameBuffer( const IntrusivePtr_c<FrameBuffer_c>& frameBuffer ) override;

    void BindShaderProgram( const IntrusivePtr_c<ShaderProgram_c>& program ) override;
    // Vertex block i goes to place i + 1 (the default block, -1, to place 0); with uniform
    // buffers, blocks other than the default ones bind at binding point i instead.
    void BindVertexConstants( int blockIndex, const IntrusivePtr_c<GfxBuffer_c>& buffer,
                              const ConstantLayout_c* layout ) override;
    // Pixel block i goes to place i + 18 (the default block to place 17), or with uniform
    // buffers to binding point i + 16.
    void BindPixelConstants( int blockIndex, const IntrusivePtr_c<GfxBuffer_c>& buffer,
                             const ConstantLayout_c* layout ) override;

    void BindVertexArray( const IntrusivePtr_c<VertexArray_c>& vertexArray ) override;
    void BindIndexBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer ) override;
    // Vertex and pixel samplers share the driver's texture units.
    void BindVertexSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler ) override;
    void BindPixelSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler ) override;

    // Null states select the defaults: no blending with every channel written; fill, no
    // culling, no scissor, no line smoothing; depth writes on with the test "less".
    void BindBlendState( const IntrusivePtr_c<BlendState_c>& state ) override;
    void BindRasterState( const IntrusivePtr_c<RasterState_c>& state ) override;
    void BindDepthStencilState( const IntrusivePtr_c<DepthStencilState_c>& state ) override;

    // Points and the primitives OpenGL draws directly go to the driver as they are; quads go
    // through the shared index buffers.
    void Draw( int primitive, int firstVertex, int vertexCount ) override;
    using GfxDeviceContext_c::Draw;
    // 16-bit indices from byte firstIndex x 2 of the bound index buffer; a non-zero base vertex
    // draws nothing on a driver without base-vertex draws.
    void DrawIndexed( int primitive, int firstVertex, int vertexCount, int firstIndex, int indexCount,
                      int baseVertex ) override;
    void DrawInstanced( int primitive, int firstVertex, int vertexCount, int firstInstance,
                        int instanceCount ) override;
    void DrawIndexedInstanced( int primitive, int firstVertex, int vertexCount, int firstIndex,
                               int indexCount, int firstInstance, int instanceCount ) override;

    // Binds a read-back buffer as the pixel pack buffer, another pixel buffer as the unpack
    // buffer; null unbinds both.
    void BindPixelBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer ) override;
    // Reads into the bound read-back buffer from offset 0. A read is refused when no read-back
    // buffer is bound or the rectangle does not fit it; the depth read first grows a buffer
    // that is not pinned to the rectangle's size, and reads depth and stencil of kFormatD24S8
    // or depth of kFormatD16 only.
    void ReadColour( int x, int y, int width, int height, SurfaceFormat_e format, int target ) override;
    void ReadDepthStencil( int x, int y, int width, int height, SurfaceFormat_e format ) override;

    // Debug groups of EXT_debug_marker, else of KHR_debug; nothing without either.
    void PushMarker( const char* name, u32 colour ) override;
    void PopMarker() override;

    // Fixed-function state groups sent to the driver since construction (a blend enable, the
    // factors, a polygon mode, ...), for checking that equal states cost no driver calls.
    int GetStateChangeCount() const { return m_stateChangeCount; }
    // The fence of the last frame, null when none.
    const void* GetFrameFence() const { return m_frameFence; }
    const GlBlendDesc_c& GetBlendShadow( int target ) const { return m_blendShadow[target]; }

private:
    struct RasterShadow_s
    {
        u32 frontFace; // GL_CW or GL_CCW names the culled winding; 0 for no culling
        u32 polygonMode;
        bool scissorTest;
        bool lineSmooth;
    };
    struct DepthShadow_s
    {
        bool depthWrite;
        u32 depthFunction; // GL_ALWAYS stands for a disabled test
    };

    // Sends one target's blending where it differs from the shadow; perTarget uses the indexed
    // calls, else the global ones.
    void ApplyBlendTarget( int target, const GlBlendDesc_c& desc, bool perTarget );
    void ApplyRaster( const RasterShadow_s& raster );
    // Switches the capability when its shadow differs, and records it there.
    void UpdateCapability( u32 capability, bool on, bool& shadow );
    void ApplyDepth( const DepthShadow_s& depth );
    // Uploads the bound program's uniforms from the places.
    void UploadConstants();
    // The bound read-back buffer when it holds bytes at offset 0, else null.
    GlBuffer_c* GetReadBackBuffer( s64 bytes ) const;

    u32 m_enabledAttributes = 0; // attribute locations enabled, without vertex array objects
    IntrusivePtr_c<GlShaderProgram_c> m_program;
    IntrusivePtr_c<GfxBuffer_c> m_places[GlShaderProgram_c::kConstantPlaceCount];
    float m_blendColour[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    GlBlendDesc_c m_blendShadow[GlBlendState_c::kMaxTargets];
    RasterShadow_s m_rasterShadow;
    DepthShadow_s m_depthShadow;
    IntrusivePtr_c<GfxBuffer_c> m_pixelBuffer;
    void* m_frameFence = nullptr; // GLsync of the last frame
    int m_markerDepth = 0;        // debug groups open
    int m_stateChangeCount = 0;
};

} // namespace kel
